// Uncompressed image records: raw rows, three colour planes, a 95-byte "IIR" header before the
// samples, or a whole Windows bitmap file.
#include "image_paths.h"

#include "NIST.h"
#include "image_embedded_bitmap.h"

#include <cstring>

namespace lathmere {

namespace {

constexpr size_t iir_header_size = 95;

bool has_iir_header(image_bytes bytes) {
    return bytes.length >= 20 && bytes.data[0] == '_' && std::memcmp(bytes.data + 16, "IIR", 4) == 0;
}

bool is_bitmap_file(image_bytes bytes) { return bytes.length >= 2 && bytes.data[0] == 'B' && bytes.data[1] == 'M'; }

int decode_bitmap_file(image_bytes bytes, decoded_raster* out) {
    unsigned char* samples = nullptr;
    int width = 0, height = 0, pixel_bytes = 0;
    if (read_embedded_bitmap(bytes.data, bytes.length, &samples, &width, &height, &pixel_bytes) != 0)
        return NISTCodes::ImageUnreadable;
    out->take(samples, static_cast<size_t>(width) * static_cast<size_t>(height) * pixel_bytes);
    out->width = width;
    out->height = height;
    // Bitmap files store colour pixels as B, G, R already.
    out->depth = 8 * pixel_bytes;
    out->swap = false;
    return 0;
}

bool field_text_is(const record* r, int field_number, const char* text) {
    const char* value = item_text(field_value(r, field_number));
    return value && std::strcmp(value, text) == 0;
}

}  // namespace

int decode_uncompressed(const record* r, image_bytes bytes, int width, int height, int bits_per_pixel,
                        decoded_raster* out) {
    if (has_iir_header(bytes)) {
        if (bytes.length < iir_header_size) return NISTCodes::ImageUnreadable;
        bytes.data += iir_header_size;
        bytes.length -= iir_header_size;
    } else if (is_bitmap_file(bytes)) {
        return decode_bitmap_file(bytes, out);
    }
    if (width < 1 || height < 1) return NISTCodes::ImageUnreadable;

    if (field_text_is(r, 12, "RGB")) {
        const size_t plane = static_cast<size_t>(width) * static_cast<size_t>(height);
        if (bytes.length / 3 < plane) return NISTCodes::ImageUnreadable;
        return interleave_planes(bytes.data, width, height, out);
    }
    if (bits_per_pixel != 1 && bits_per_pixel != 8 && bits_per_pixel != 24) return NISTCodes::ImageUnreadable;
    // The samples stay in the record; the bitmap builder refuses them when they are too few.
    out->samples = bytes.data;
    out->length = bytes.length;
    out->width = width;
    out->height = height;
    out->depth = bits_per_pixel;
    out->swap = bits_per_pixel == 24;
    return 0;
}

}  // namespace lathmere
