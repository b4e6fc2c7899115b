// libFuzzer target: any bytes through the WSQ decoder must fail cleanly or decode, never crash,
// hang, leak or touch memory out of bounds.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "codecs/wsq.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > INT_MAX) return 0;
    unsigned char* raster = nullptr;
    int width = 0, height = 0, depth = 0, ppi = 0, lossy = 0;
    if (lathmere::wsq_decode_mem(&raster, &width, &height, &depth, &ppi, &lossy, data, static_cast<int>(size)) == 0) {
        // Touch the whole raster so that a short allocation shows up.
        volatile unsigned sum = 0;
        for (std::size_t i = 0; i < static_cast<std::size_t>(width) * static_cast<std::size_t>(height); ++i) sum = sum + raster[i];
        std::free(raster);
    }
    return 0;
}
