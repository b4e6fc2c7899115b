// Our device-independent bitmap: the header fields of a BITMAPINFOHEADER, a colour table, and rows
// stored bottom-up, each padded to a multiple of 4 bytes. HBITMAP is a pointer to one; whoever
// receives it releases it with delete_dib.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lathmere {

// The fields of a BITMAPINFOHEADER, as a bitmap file stores them.
struct dib_info_header {
    uint32_t size;               // 40
    int32_t width;
    int32_t height;              // positive: rows stored bottom-up
    uint16_t planes;             // 1
    uint16_t bit_count;          // 1, 8, 24 or 32
    uint32_t compression;        // 0, uncompressed
    uint32_t image_size;         // pitch x height
    int32_t x_pels_per_meter;
    int32_t y_pels_per_meter;
    uint32_t colours_used;
    uint32_t colours_important;
};

struct dib_colour {
    uint8_t blue;
    uint8_t green;
    uint8_t red;
    uint8_t reserved;
};

struct dib {
    dib_info_header header;
    int32_t colour_count;        // 256 for 8 bits (a grey ramp), 2 for 1 bit (white, black), else 0
    dib_colour colours[256];
    int32_t pitch;               // bytes per stored row
    unsigned char* bits;         // pitch x height bytes, bottom row first; pixels B, G, R(, 0)
};

// Largest bitmap accepted: its pixel bytes must fit the 32-bit image size of the header.
constexpr int64_t dib_max_bytes = INT32_MAX;

// Bytes per stored row of a bitmap: 0, or -1 when the width or bit count is not allowed or the row
// would not fit.
int dib_row_pitch(int width, int bit_count, int32_t* pitch);

}  // namespace lathmere

// A bitmap handed from the library to its caller.
typedef lathmere::dib* HBITMAP;

namespace lathmere {

// A new bitmap with the standard colour table for its bit count and zeroed pixels (left as they come
// when `zero_pixels` is false, for a caller that writes every byte of every row, padding included):
// 0; -1 width or height below 1 or bit count not 1, 8, 24 or 32; -2 too large; -3 no memory.
int create_dib(int width, int height, int bit_count, HBITMAP* out, bool zero_pixels = true);

// Width, height and bit count: 0, or -1 for a null bitmap (the outputs are then untouched).
int query_dib(const dib* bitmap, int* width, int* height, int* bit_count);

// First byte of row y counted from the top (the image's upright order); null when y is out of range.
unsigned char* dib_row(const dib* bitmap, int y);

// Colour of the pixel at column x of row y from the top, through the colour table for 1 and 8 bits:
// 0, or -1 when the bitmap is null or the position is outside it.
int dib_pixel(const dib* bitmap, int x, int y, dib_colour* colour);

// True when every pixel value of a 1- or 8-bit bitmap shows a grey (red = green = blue); 24- and
// 32-bit bitmaps are not grey.
bool dib_is_grey(const dib* bitmap);

// A deep copy: 0, -1 for a null source, -3 no memory.
int copy_dib(const dib* source, HBITMAP* out);

// Releases a bitmap; null is allowed.
void delete_dib(HBITMAP bitmap);

}  // namespace lathmere
