// The decoding paths of GetHBITMAP: each turns a record's stored image bytes into a decoded raster,
// which build_bitmap turns into a bitmap.
#pragma once

#include "codecs/malloc_ptr.h"
#include "image_format.h"
#include "platform/dib.h"

#include <cstddef>

namespace lathmere {

struct record;

// Samples handed from a decoding path to the bitmap builder: rows from the top down without
// padding, one byte per pixel (depth 8), three (depth 24) or ceil(width / 8) bytes per row of
// bits, most significant first, 1 = black (depth 1).
struct decoded_raster {
    malloc_ptr<unsigned char> owned;   // the samples when the facade owns them; null when they are stored bytes
    const unsigned char* samples = nullptr;
    size_t length = 0;                 // bytes readable at samples
    int width = 0;
    int height = 0;
    int depth = 0;
    int ppi = -1;
    int lossy = 0;
    bool swap = false;                 // 24-bit samples are R, G, B (else B, G, R)

    void take(unsigned char* buffer, size_t bytes) {
        owned.reset(buffer);
        samples = buffer;
        length = bytes;
    }
};

// Largest image a decoding path accepts from a header's dimensions, refused before allocating.
constexpr long long max_decoded_pixels = 1LL << 26;

// A path result besides 0 and the facade's codes: the data could not be decoded, and GetHBITMAP
// returns 0 with no bitmap (WSQ and JPEG 2000).
constexpr int path_no_bitmap = 1;

// Uncompressed samples: a 95-byte "IIR" header, an embedded bitmap file, three colour planes
// (field 12 "RGB") or rows of the given bits per pixel; the dimensions come from the record.
int decode_uncompressed(const record* r, image_bytes bytes, int width, int height, int bits_per_pixel,
                        decoded_raster* out);
int decode_wsq(image_bytes bytes, decoded_raster* out);
int decode_jpegb(image_bytes bytes, decoded_raster* out);
int decode_jpegl(image_bytes bytes, decoded_raster* out);
int decode_jp2(image_bytes bytes, decoded_raster* out);
int decode_png(image_bytes bytes, decoded_raster* out);

// Interleaves three planes (red, green, blue) of width x height bytes into B, G, R pixels (a new
// malloc'd buffer) and sets the raster to depth 24: 0, or -303 when a buffer cannot be allocated.
int interleave_planes(const unsigned char* planes, int width, int height, decoded_raster* out);

// A bitmap of the raster's width, height and depth, upright: 0, or -303 for a depth other than 1, 8
// or 24, samples shorter than the dimensions need, or a bitmap that cannot be made.
int build_bitmap(const decoded_raster& raster, HBITMAP* out);

}  // namespace lathmere
