/*
 * Turns a platform bitmap into a QImage. dib_to_image first checks that the row data is there,
 * then picks a converter by bit count. 1- and 8-bit images go through a 256-entry copy of the
 * colour table and become grey when every entry is grey, else RGB. 24- and 32-bit images have
 * their B, G, R bytes swapped into RGB888. Every converter reads rows through dib_row and relies
 * on the pitch check done in well_formed.
 */
#include "app/dib_image.h"

#include "platform/dib.h"

#include <array>
#include <cstring>

namespace lathmere::app {

namespace {

struct rgb {
    uchar red, green, blue;
};

// The colour table as 256 entries; values past the table's count show black.
std::array<rgb, 256> palette_of(const dib* bitmap) {
    // The array is zero-initialised, so entries past colour_count are black, and black is also
    // grey to palette_is_grey.
    std::array<rgb, 256> palette{};
    for (int i = 0; i < bitmap->colour_count && i < 256; ++i)
        palette[static_cast<size_t>(i)] = {bitmap->colours[i].red, bitmap->colours[i].green, bitmap->colours[i].blue};
    return palette;
}

// All 256 entries are checked, padding included. For example, a 1-bit bitmap with a black and a
// white colour passes and becomes Grayscale8.
bool palette_is_grey(const std::array<rgb, 256>& palette) {
    for (const rgb& c : palette) {
        if (c.red != c.green || c.green != c.blue) return false;
    }
    return true;
}

// Only red is compared because this runs after palette_is_grey has made all three channels equal.
// A ramp means entry i holds grey value i, so an index already is its grey value.
bool palette_is_ramp(const std::array<rgb, 256>& palette) {
    for (size_t i = 0; i < palette.size(); ++i) {
        if (palette[i].red != i) return false;
    }
    return true;
}

// Index of the pixel at column x of a 1- or 8-bit row.
template <int bits>
uchar index_at(const uchar* row, int x) {
    if constexpr (bits == 8)
        return row[x];
    else
        return static_cast<uchar>((row[x >> 3] >> (7 - (x & 7))) & 1);
}

template <int bits>
void indexed_rows(const dib* bitmap, const std::array<rgb, 256>& palette, bool grey, QImage& image) {
    const int width = bitmap->header.width;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* src = dib_row(bitmap, y);
        uchar* dst = image.scanLine(y);
        if (grey) {
            // For a grey palette one output byte per pixel is enough, and red stands for all three
            // channels.
            for (int x = 0; x < width; ++x) dst[x] = palette[index_at<bits>(src, x)].red;
        } else {
            for (int x = 0; x < width; ++x) {
                const rgb& c = palette[index_at<bits>(src, x)];
                dst[3 * x] = c.red;
                dst[3 * x + 1] = c.green;
                dst[3 * x + 2] = c.blue;
            }
        }
    }
}

template <int bits>
QImage indexed_image(const dib* bitmap) {
    const std::array<rgb, 256> palette = palette_of(bitmap);
    const bool grey = palette_is_grey(palette);
    QImage image(bitmap->header.width, bitmap->header.height, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    // QImage construction yields a null image when it cannot allocate or the size is not positive;
    // that null image is returned as the failure.
    if (image.isNull()) return image;
    if (bits == 8 && grey && palette_is_ramp(palette)) {
        // Fast path: with a ramp palette the 8-bit indices are the grey values, so each row is
        // copied whole, width bytes at a time.
        for (int y = 0; y < image.height(); ++y) std::memcpy(image.scanLine(y), dib_row(bitmap, y), static_cast<size_t>(image.width()));
    } else {
        indexed_rows<bits>(bitmap, palette, grey, image);
    }
    return image;
}

// 24- and 32-bit rows hold B, G, R (and one unused byte).
template <int bytes_per_pixel>
QImage colour_image(const dib* bitmap) {
    QImage image(bitmap->header.width, bitmap->header.height, QImage::Format_RGB888);
    if (image.isNull()) return image;
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const uchar* src = dib_row(bitmap, y);
        uchar* dst = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            // The byte order is reversed into R, G, B; with 4 bytes per pixel the stride skips the
            // fourth, unused byte.
            dst[3 * x] = src[bytes_per_pixel * x + 2];
            dst[3 * x + 1] = src[bytes_per_pixel * x + 1];
            dst[3 * x + 2] = src[bytes_per_pixel * x];
        }
    }
    return image;
}

// The rows must be there, as long as the width and bit count need.
bool well_formed(const dib* bitmap) {
    int32_t pitch = 0;
    // dib_row_pitch gives the smallest row length for the width and bit count and returns nonzero
    // when it cannot. The stored pitch must be at least that long, so no row read runs past its
    // data.
    return bitmap && bitmap->bits && bitmap->header.height >= 1 &&
           dib_row_pitch(bitmap->header.width, bitmap->header.bit_count, &pitch) == 0 && bitmap->pitch >= pitch;
}

}  // namespace

QImage dib_to_image(const dib* bitmap) {
    if (!well_formed(bitmap)) return {};
    switch (bitmap->header.bit_count) {
    case 1:
        return indexed_image<1>(bitmap);
    case 8:
        return indexed_image<8>(bitmap);
    case 24:
        return colour_image<3>(bitmap);
    case 32:
        return colour_image<4>(bitmap);
    // Any other bit count, such as 4 or 16, gives a null image.
    default:
        return {};
    }
}

}  // namespace lathmere::app
