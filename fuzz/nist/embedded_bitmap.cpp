// Fuzz target: the embedded bitmap reader on arbitrary bytes.
#include "image_embedded_bitmap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly `size` bytes, so that any read past the end is seen.
    std::vector<unsigned char> copy(data, data + size);
    unsigned char* samples = nullptr;
    int width = 0, height = 0, bytes_per_pixel = 0;
    if (lathmere::read_embedded_bitmap(copy.data(), copy.size(), &samples, &width, &height, &bytes_per_pixel) == 0)
        std::free(samples);
    return 0;
}
