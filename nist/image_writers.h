// Writing a bitmap as a BMP, PNG or TIFF file.
#pragma once

#include "platform/dib.h"

namespace lathmere {

// Codes of the writers.
constexpr int writer_err_open = -6;   // the file could not be created
constexpr int writer_err_write = -10; // no bitmap, or the file could not be written whole

// 24-bit BMP, or 8-bit with a grey colour table when every pixel is grey: 0 or a code above.
int write_bmp_file(const dib* bitmap, const char* path);
// PNG through libpng: bi-level images as 1-bit, grey as 8-bit grey, others as 8-bit RGB.
int write_png_file(const dib* bitmap, const char* path);
// TIFF through libtiff (LZW): bi-level images as 1-bit, grey as 8-bit grey, others as 8-bit RGB.
int write_tiff_file(const dib* bitmap, const char* path);

// How the writers store a bitmap's pixels.
enum class stored_pixels {
    bilevel_white_zero,  // 1 bit, index 0 white and 1 black: the bits as they are
    bilevel_black_zero,  // 1 bit, index 0 black and 1 white
    grey,                // one grey byte per pixel
    colour,              // B, G, R per pixel
};
stored_pixels stored_pixels_of(const dib* bitmap);

// Row y from the top as one grey byte per pixel (for a grey bitmap) or as B, G, R per pixel.
void grey_row(const dib* bitmap, int y, unsigned char* out);
void bgr_row(const dib* bitmap, int y, unsigned char* out);

}  // namespace lathmere
