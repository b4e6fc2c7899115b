// Fuzz target: a transaction read from memory, tagged and binary records alike.
#include "NIST.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<unsigned char> copy(data, data + size);
    NIST nist;
    nist.LoadNISTFileFromMemory(copy.data(), static_cast<long>(copy.size()));
    int total = nist.GetTotalRecordCount();
    for (int pos = 0; pos < total; ++pos) {
        int type = nist.GetRecordTypeByIndex(pos);
        char* value = nullptr;
        nist.GetIndexedFieldValue(type, 2, 0, &value);
    }
    return 0;
}
