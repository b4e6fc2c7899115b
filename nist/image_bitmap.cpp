// Building the upright bitmap from a decoded raster.
#include "image_paths.h"

#include "NIST.h"

#include <cstdint>
#include <cstring>

namespace lathmere {

namespace {

// Source bytes per row for a depth, or 0 when the depth is not accepted.
size_t source_row_bytes(int width, int depth) {
    // Example: width 10 at depth 1 packs into (10 + 7) / 8 = 2 bytes, and at depth 24 it takes 30.
    // Any other depth yields 0, which build_bitmap rejects.
    switch (depth) {
    case 1: return (static_cast<size_t>(width) + 7) / 8;
    case 8: return static_cast<size_t>(width);
    case 24: return 3 * static_cast<size_t>(width);
    default: return 0;
    }
}

// The bitmap's pixels come uninitialised: each row is written whole, its padding zeroed.
void copy_rows(const unsigned char* src, size_t row_bytes, dib* d) {
    const size_t pitch = static_cast<size_t>(d->pitch);
    const int h = d->header.height;
    const size_t padding = pitch - row_bytes;
    // The source is read top row first, while dst starts at the bitmap's last row and steps back
    // one pitch per row. So the first source row lands in the bottom stored row.
    unsigned char* dst = d->bits + static_cast<size_t>(h - 1) * pitch;
    if (padding == 0) {
        for (int y = 0; y < h; ++y, src += row_bytes, dst -= pitch) std::memcpy(dst, src, row_bytes);
        return;
    }
    for (int y = 0; y < h; ++y, src += row_bytes, dst -= pitch) {
        std::memcpy(dst, src, row_bytes);
        std::memset(dst + row_bytes, 0, padding);
    }
}

// Rows follow the same order as copy_rows, but each 3-byte pixel has its first and third bytes
// exchanged; for example, source 10 20 30 becomes 30 20 10. Each row's padding is zeroed
// afterwards.
void copy_rows_swapped(const unsigned char* src, int width, dib* d) {
    const size_t pitch = static_cast<size_t>(d->pitch);
    const size_t row_bytes = 3 * static_cast<size_t>(width);
    const int h = d->header.height;
    unsigned char* row = d->bits + static_cast<size_t>(h - 1) * pitch;
    for (int y = 0; y < h; ++y, src += row_bytes, row -= pitch) {
        const unsigned char* s = src;
        unsigned char* t = row;
        for (int x = 0; x < width; ++x, s += 3, t += 3) {
            t[0] = s[2];
            t[1] = s[1];
            t[2] = s[0];
        }
        std::memset(row + row_bytes, 0, pitch - row_bytes);
    }
}

}  // namespace

int build_bitmap(const decoded_raster& raster, HBITMAP* out) {
    const size_t row_bytes = source_row_bytes(raster.width, raster.depth);
    if (row_bytes == 0 || raster.width < 1 || raster.height < 1 || !raster.samples)
        return NISTCodes::ImageUnreadable;
    // Dividing instead of multiplying row_bytes by height keeps this check from overflowing. The
    // samples must hold at least height whole rows, and any extra bytes are ignored.
    if (raster.length / row_bytes < static_cast<size_t>(raster.height)) return NISTCodes::ImageUnreadable;

    HBITMAP d = nullptr;
    if (create_dib(raster.width, raster.height, raster.depth, &d, false) != 0) return NISTCodes::ImageUnreadable;
    if (raster.depth == 24 && raster.swap)
        copy_rows_swapped(raster.samples, raster.width, d);
    else
        copy_rows(raster.samples, row_bytes, d);
    *out = d;
    return 0;
}

}  // namespace lathmere
