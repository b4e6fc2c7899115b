// Lossless JPEG decoding of arbitrary bytes: any outcome but a crash, hang or leak is fine.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "codecs/jpegl.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > INT_MAX) return 0;
    lathmere::IMG_DAT* img = nullptr;
    int lossy = 0;
    if (lathmere::jpegl_decode_mem(&img, &lossy, data, static_cast<int>(size)) != 0) return 0;
    unsigned char* samples = nullptr;
    int length = 0, width = 0, height = 0, depth = 0, ppi = 0;
    if (lathmere::get_IMG_DAT_image(&samples, &length, &width, &height, &depth, &ppi, img) == 0) std::free(samples);
    lathmere::free_IMG_DAT(img, 1);
    return 0;
}
