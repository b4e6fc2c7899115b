/*
 * Allocates and inspects the bottom-up bitmaps declared in the header. create_dib checks the size
 * through dib_row_pitch, allocates the struct and its pixel buffer separately, and fills in the
 * header and a standard colour table. dib_row maps top-down row numbers onto the stored order, and
 * dib_pixel builds on it. copy_dib duplicates both allocations and delete_dib frees both, so each
 * bitmap made here owns its own bits buffer.
 */
#include "platform/dib.h"

#include <cstdlib>
#include <cstring>

namespace lathmere {

namespace {

bool allowed_bit_count(int bit_count) { return bit_count == 1 || bit_count == 8 || bit_count == 24 || bit_count == 32; }

// 8-bit bitmaps get a 256-step grey ramp and 1-bit ones white at 0 and black at 1; 24 and 32 bits
// get no table.
void set_standard_colours(dib* d) {
    if (d->header.bit_count == 8) {
        d->colour_count = 256;
        for (int i = 0; i < 256; ++i) {
            auto v = static_cast<uint8_t>(i);
            d->colours[i] = {v, v, v, 0};
        }
    } else if (d->header.bit_count == 1) {
        d->colour_count = 2;
        d->colours[0] = {255, 255, 255, 0};
        d->colours[1] = {0, 0, 0, 0};
    } else {
        d->colour_count = 0;
    }
}

}  // namespace

int dib_row_pitch(int width, int bit_count, int32_t* pitch) {
    if (width < 1 || !allowed_bit_count(bit_count)) return -1;
    // Rows round up to whole 32-bit words: width 10 at 24 bits is 240 bits, (240 + 31) / 32 = 8
    // words, so 32 bytes; at 1 bit it is 4 bytes.
    int64_t bytes = ((static_cast<int64_t>(width) * bit_count + 31) / 32) * 4;
    if (bytes > dib_max_bytes) return -1;
    *pitch = static_cast<int32_t>(bytes);
    return 0;
}

int create_dib(int width, int height, int bit_count, HBITMAP* out, bool zero_pixels) {
    if (width < 1 || height < 1 || !allowed_bit_count(bit_count)) return -1;
    int32_t pitch = 0;
    if (dib_row_pitch(width, bit_count, &pitch) != 0) return -2;
    // The product is computed in 64 bits so pitch times height cannot overflow before the limit
    // test.
    int64_t bytes = static_cast<int64_t>(pitch) * height;
    if (bytes > dib_max_bytes) return -2;

    // calloc zeroes the header fields not set below, such as the pixels-per-meter values.
    auto* d = static_cast<dib*>(std::calloc(1, sizeof(dib)));
    if (!d) return -3;
    const auto size = static_cast<size_t>(bytes);
    d->bits = static_cast<unsigned char*>(zero_pixels ? std::calloc(size, 1) : std::malloc(size));
    if (!d->bits) {
        std::free(d);
        return -3;
    }
    d->header.size = 40;
    d->header.width = width;
    d->header.height = height;
    d->header.planes = 1;
    d->header.bit_count = static_cast<uint16_t>(bit_count);
    d->header.compression = 0;
    d->header.image_size = static_cast<uint32_t>(bytes);
    d->pitch = pitch;
    // The colour table follows the bit count, so it is set only after header.bit_count.
    set_standard_colours(d);
    *out = d;
    return 0;
}

int query_dib(const dib* bitmap, int* width, int* height, int* bit_count) {
    if (!bitmap) return -1;
    if (width) *width = bitmap->header.width;
    if (height) *height = bitmap->header.height;
    if (bit_count) *bit_count = bitmap->header.bit_count;
    return 0;
}

unsigned char* dib_row(const dib* bitmap, int y) {
    if (!bitmap || y < 0 || y >= bitmap->header.height) return nullptr;
    // Row 0 from the top is the last stored row: with height 30, y = 0 starts 29 pitches into
    // bits.
    return bitmap->bits + static_cast<size_t>(bitmap->header.height - 1 - y) * static_cast<size_t>(bitmap->pitch);
}

int dib_pixel(const dib* bitmap, int x, int y, dib_colour* colour) {
    const unsigned char* row = dib_row(bitmap, y);
    if (!row || x < 0 || x >= bitmap->header.width) return -1;
    switch (bitmap->header.bit_count) {
    case 1:
        *colour = bitmap->colours[(row[x / 8] >> (7 - x % 8)) & 1];
        return 0;
    case 8:
        *colour = bitmap->colours[row[x]];
        return 0;
    case 24:
        *colour = {row[3 * x], row[3 * x + 1], row[3 * x + 2], 0};
        return 0;
    default:
        *colour = {row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]};
        return 0;
    }
}

bool dib_is_grey(const dib* bitmap) {
    if (!bitmap || bitmap->colour_count < 1) return false;
    for (int i = 0; i < bitmap->colour_count; ++i) {
        const dib_colour& c = bitmap->colours[i];
        if (c.red != c.green || c.green != c.blue) return false;
    }
    return true;
}

int copy_dib(const dib* source, HBITMAP* out) {
    if (!source) return -1;
    auto* d = static_cast<dib*>(std::malloc(sizeof(dib)));
    if (!d) return -3;
    // The struct copy duplicates the header and colour table but shares the pixel pointer until it
    // is replaced just below.
    std::memcpy(d, source, sizeof(dib));
    size_t bytes = static_cast<size_t>(source->pitch) * static_cast<size_t>(source->header.height);
    // At least one byte is requested, so a zero-size buffer never makes the result look like a
    // failed allocation.
    d->bits = static_cast<unsigned char*>(std::malloc(bytes ? bytes : 1));
    if (!d->bits) {
        std::free(d);
        return -3;
    }
    std::memcpy(d->bits, source->bits, bytes);
    *out = d;
    return 0;
}

void delete_dib(HBITMAP bitmap) {
    if (!bitmap) return;
    std::free(bitmap->bits);
    std::free(bitmap);
}

}  // namespace lathmere
