// Rows of a bitmap in the forms the file writers store.
#include "image_writers.h"

#include <cstring>

namespace lathmere {

namespace {

// True only when all three channels equal v, so 255 means pure white and 0 pure black.
bool is_colour(const dib_colour& c, uint8_t v) { return c.red == v && c.green == v && c.blue == v; }

}  // namespace

// Bi-level is chosen only for a 1-bit bitmap whose two-entry table is exactly white and black, in
// either order; a 1-bit table with any other colours falls through to the grey or colour test on
// its table.
stored_pixels stored_pixels_of(const dib* bitmap) {
    if (bitmap->header.bit_count == 1 && bitmap->colour_count == 2) {
        if (is_colour(bitmap->colours[0], 255) && is_colour(bitmap->colours[1], 0)) return stored_pixels::bilevel_white_zero;
        if (is_colour(bitmap->colours[0], 0) && is_colour(bitmap->colours[1], 255)) return stored_pixels::bilevel_black_zero;
    }
    return dib_is_grey(bitmap) ? stored_pixels::grey : stored_pixels::colour;
}

void grey_row(const dib* bitmap, int y, unsigned char* out) {
    const unsigned char* row = dib_row(bitmap, y);
    const int width = bitmap->header.width;
    uint8_t level[256];
    // The grey level for each pixel value comes from the red channel, which equals green and blue
    // in a grey table; values past colour_count map to 0, so every pixel byte indexes inside the
    // array.
    for (int i = 0; i < 256; ++i) level[i] = i < bitmap->colour_count ? bitmap->colours[i].red : 0;
    if (bitmap->header.bit_count == 1) {
        // Bits are read most significant first: x = 10 reads byte 1, shifted right by 7 - 2 = 5.
        for (int x = 0; x < width; ++x) out[x] = level[(row[x >> 3] >> (7 - (x & 7))) & 1];
    } else {
        for (int x = 0; x < width; ++x) out[x] = level[row[x]];
    }
}

void bgr_row(const dib* bitmap, int y, unsigned char* out) {
    const unsigned char* row = dib_row(bitmap, y);
    const int width = bitmap->header.width;
    const dib_colour* table = bitmap->colours;
    switch (bitmap->header.bit_count) {
    case 24:
        std::memcpy(out, row, 3 * static_cast<size_t>(width));
        return;
    case 32:
        // The B, G, R of each 32-bit pixel are kept and its fourth byte is dropped.
        for (int x = 0; x < width; ++x, out += 3, row += 4) {
            out[0] = row[0];
            out[1] = row[1];
            out[2] = row[2];
        }
        return;
    case 8:
        for (int x = 0; x < width; ++x, out += 3) {
            const dib_colour& c = table[row[x]];
            out[0] = c.blue;
            out[1] = c.green;
            out[2] = c.red;
        }
        return;
    default:
        for (int x = 0; x < width; ++x, out += 3) {
            const dib_colour& c = table[(row[x >> 3] >> (7 - (x & 7))) & 1];
            out[0] = c.blue;
            out[1] = c.green;
            out[2] = c.red;
        }
        return;
    }
}

}  // namespace lathmere
