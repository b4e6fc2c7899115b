// GetHBITMAP: a record's image decoded into a bitmap.
#include "NIST.h"

#include "image_paths.h"
#include "transaction/model.h"

using namespace lathmere;

namespace {

// Bits per pixel of uncompressed samples: 1 for the bi-level Types 5, 6 and 8, else field 12 when
// the record has one, else 8.
int bits_per_pixel(const record* r) {
    if (r->type == 5 || r->type == 6 || r->type == 8) return 1;
    int bits = 8;
    // field_number_value leaves bits at 8 when field 12 is absent, and sets it to 0 when the field
    // has no readable text.
    field_number_value(r, 12, &bits);
    return bits;
}

// Only uncompressed samples use the record's width, height and bit depth; the other decoders take
// what they need from the stream. Both JPEG 2000 format codes share one decoder.
int decode_by_format(int format, const record* r, image_bytes bytes, int width, int height, decoded_raster* out) {
    switch (format) {
    case format_raw: return decode_uncompressed(r, bytes, width, height, bits_per_pixel(r), out);
    case format_wsq: return decode_wsq(bytes, out);
    case format_jpegb: return decode_jpegb(bytes, out);
    case format_jpegl: return decode_jpegl(bytes, out);
    case format_jp2:
    case format_jp2l: return decode_jp2(bytes, out);
    case format_png: return decode_png(bytes, out);
    default: return NISTCodes::UnknownCompression;
    }
}

}  // namespace

int NIST::GetHBITMAP(int recordType, int recordIndex, HBITMAP* bitmap) {
    if (!transaction_) return NISTCodes::NoTransaction;
    if (!bitmap) return NISTCodes::NullArgument;
    *bitmap = nullptr;
    const record* r = FindRecord(recordType, recordIndex);
    if (!r) return NISTCodes::WidthMissing;
    const image_field_numbers fields = image_fields_of(r);
    int width = 0, height = 0;
    if (!field_number_value(r, fields.width, &width)) return NISTCodes::WidthMissing;
    if (!field_number_value(r, fields.height, &height)) return NISTCodes::HeightMissing;
    const item* data = field_value(r, fields.data);
    if (!data) return NISTCodes::ImageUnreadable;
    // item_text yields null when the value has no terminating NUL within its capacity, and that is
    // reported as an unknown compression.
    const char* compression = item_text(field_value(r, fields.compression));
    if (!compression) return NISTCodes::UnknownCompression;
    const int format = compression_format(compression);
    if (format < 0) return NISTCodes::UnknownCompression;

    decoded_raster raster;
    const int rc = decode_by_format(format, r, item_bytes(data), width, height, &raster);
    // A WSQ or JPEG 2000 stream that cannot be decoded is a failure, not a success without a picture.
    if (rc == path_no_bitmap) return NISTCodes::ImageUnreadable;
    // Any other decoder code is passed to the caller unchanged. On 0, build_bitmap copies the
    // raster into a new bitmap and stores it in *bitmap.
    if (rc) return rc;
    return build_bitmap(raster, bitmap);
}

// Each output pointer may be null and is then left alone. rows receives a pointer into the
// bitmap's own pixels, not a copy.
int NIST::GetHBITMAPInfo(HBITMAP bitmap, int* width, int* height, int* bitsPerPixel, int* bytesPerRow,
                         const unsigned char** rows) {
    if (!bitmap) return NISTCodes::NullArgument;
    if (width) *width = bitmap->header.width;
    if (height) *height = bitmap->header.height;
    if (bitsPerPixel) *bitsPerPixel = bitmap->header.bit_count;
    if (bytesPerRow) *bytesPerRow = bitmap->pitch;
    if (rows) *rows = bitmap->bits;
    return 0;
}

// Releases a bitmap returned by GetHBITMAP through delete_dib.
void NIST::DeleteHBITMAP(HBITMAP bitmap) { delete_dib(bitmap); }
