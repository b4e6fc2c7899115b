// Colour planes (all red, then all green, then all blue) turned into pixels.
#include "image_paths.h"

#include "NIST.h"

#include <cstdlib>

namespace lathmere {

int interleave_planes(const unsigned char* planes, int width, int height, decoded_raster* out) {
    const size_t plane = static_cast<size_t>(width) * static_cast<size_t>(height);
    auto* pixels = static_cast<unsigned char*>(std::malloc(3 * plane));
    if (!pixels) return NISTCodes::ImageUnreadable;
    const unsigned char* red = planes;
    const unsigned char* green = planes + plane;
    const unsigned char* blue = planes + 2 * plane;
    unsigned char* p = pixels;
    // Written blue first, the order of the bitmap's own pixels, so that building it is a plain copy.
    for (size_t i = 0; i < plane; ++i, p += 3) {
        p[0] = blue[i];
        p[1] = green[i];
        p[2] = red[i];
    }
    out->take(pixels, 3 * plane);
    out->width = width;
    out->height = height;
    out->depth = 24;
    out->swap = false;
    return 0;
}

}  // namespace lathmere
