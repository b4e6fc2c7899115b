// Fuzz target: a transaction read from memory, and every record's bitmap asked for.
#include "NIST.h"
#include "platform/dib.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<unsigned char> copy(data, data + size);
    NIST nist;
    // The result is ignored: on failure the records read so far stay and are still walked.
    nist.LoadNISTFileFromMemory(copy.data(), static_cast<long>(copy.size()));
    const int total = nist.GetTotalRecordCount();
    for (int position = 0; position < total; ++position) {
        const int type = nist.GetRecordTypeByIndex(position);
        int index = 0;
        // Counting earlier records of the same type turns the file position into the per-type
        // index the facade methods take.
        for (int k = 0; k < position; ++k) index += nist.GetRecordTypeByIndex(k) == type;
        HBITMAP bitmap = nullptr;
        nist.GetHBITMAP(type, index, &bitmap);
        // Released on every pass, including the null left by a failed GetHBITMAP.
        lathmere::delete_dib(bitmap);
        nist.GetBinaryImageFormat(type, index);
    }
    return 0;
}
