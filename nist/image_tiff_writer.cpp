// TIFF files through libtiff, LZW-compressed. Library messages are not printed.
#include "image_writers.h"

#include "codecs/malloc_ptr.h"

#include <cstdarg>
#include <cstring>
#include <memory>

#include <tiffio.h>

namespace lathmere {

namespace {

// Returning 1 marks the message as handled, so libtiff prints nothing.
int stay_silent(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct tiff_closer {
    void operator()(TIFF* t) const { TIFFClose(t); }
};
struct options_deleter {
    void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};

// The result is null when the options cannot be allocated or the file cannot be opened. The
// options are freed on return, after the open has used them.
std::unique_ptr<TIFF, tiff_closer> open_quietly(const char* path) {
    std::unique_ptr<TIFFOpenOptions, options_deleter> options(TIFFOpenOptionsAlloc());
    if (!options) return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), stay_silent, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), stay_silent, nullptr);
    return std::unique_ptr<TIFF, tiff_closer>(TIFFOpenExt(path, "w", options.get()));
}

// Stops at the first field libtiff rejects and returns false, so the later fields are left unset.
bool set_fields(TIFF* t, const dib* bitmap, stored_pixels layout) {
    const bool bilevel = layout == stored_pixels::bilevel_white_zero || layout == stored_pixels::bilevel_black_zero;
    const bool colour = layout == stored_pixels::colour;
    // Colour maps to RGB and white-zero bi-level to MINISWHITE. Grey and black-zero bi-level both
    // map to MINISBLACK.
    const uint16_t photometric = colour                                        ? PHOTOMETRIC_RGB
                                 : layout == stored_pixels::bilevel_white_zero ? PHOTOMETRIC_MINISWHITE
                                                                               : PHOTOMETRIC_MINISBLACK;
    return TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(bitmap->header.width)) &&
           TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(bitmap->header.height)) &&
           TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bilevel ? 1 : 8) &&
           TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, colour ? 3 : 1) &&
           TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric) &&
           TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
           TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
           TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW) &&
           TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
}

// B, G, R rows turned into the R, G, B order TIFF stores.
void swap_to_rgb(unsigned char* row, int width) {
    // Swaps bytes 0 and 2 of each pixel in place and leaves green untouched.
    for (int x = 0; x < width; ++x, row += 3) {
        const unsigned char b = row[0];
        row[0] = row[2];
        row[2] = b;
    }
}

}  // namespace

int write_tiff_file(const dib* bitmap, const char* path) {
    if (!bitmap || !path) return writer_err_write;
    const int width = bitmap->header.width, height = bitmap->header.height;
    const stored_pixels layout = stored_pixels_of(bitmap);
    // One zero-filled scratch row of three bytes per pixel serves every layout.
    malloc_ptr<unsigned char> row(calloc_array<unsigned char>(3 * static_cast<size_t>(width)));
    if (!row) return writer_err_write;
    auto tiff = open_quietly(path);
    if (!tiff) return writer_err_open;
    if (!set_fields(tiff.get(), bitmap, layout)) return writer_err_write;
    // Packed length of one bi-level row. Example: width 10 gives (10 + 7) / 8 = 2 bytes.
    const size_t bilevel_bytes = (static_cast<size_t>(width) + 7) / 8;
    for (int y = 0; y < height; ++y) {
        if (layout == stored_pixels::grey) {
            grey_row(bitmap, y, row.get());
        } else if (layout == stored_pixels::colour) {
            bgr_row(bitmap, y, row.get());
            swap_to_rgb(row.get(), width);
        } else {
            std::memcpy(row.get(), dib_row(bitmap, y), bilevel_bytes);
        }
        // Rows are written in order from row 0, one scanline per call. A negative result stops the
        // write.
        if (TIFFWriteScanline(tiff.get(), row.get(), static_cast<uint32_t>(y), 0) < 0) return writer_err_write;
    }
    // Closing flushes the last strip and the directory.
    if (!TIFFFlush(tiff.get())) return writer_err_write;
    // The owner closes the file on this and every earlier return.
    return 0;
}

}  // namespace lathmere
