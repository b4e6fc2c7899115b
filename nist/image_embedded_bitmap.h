// Reading a Windows bitmap file held in memory (an image record's bytes, or a file to be added).
#pragma once

#include <cstddef>

namespace lathmere {

// Codes of read_embedded_bitmap.
constexpr int bmp_err_unsupported = -1;  // bit count not 1, 4, 8 or 24, or compression other than none and RLE8
constexpr int bmp_err_layout = -6;       // not a bitmap file, or a header, offset, colour table or rows not within the data
constexpr int bmp_err_memory = -9;       // the samples cannot be allocated (or would exceed 2^26 pixels)

// Decodes the bitmap file in data[0, length) into rows from the top down without padding (malloc'd,
// the caller frees): one byte per pixel for 1-, 4- and 8-bit files, three (B, G, R) for 24-bit files.
// 8-bit files give their palette indices; 1- and 4-bit files give the grey level of each pixel's
// colour-table entry. Top-down and bottom-up files both come out upright. Returns 0 with the samples,
// width, height and bytes per pixel, or a negative code above with nothing handed out.
int read_embedded_bitmap(const unsigned char* data, size_t length, unsigned char** samples, int* width,
                         int* height, int* bytes_per_pixel);

}  // namespace lathmere
