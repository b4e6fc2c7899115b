// Which fields of a record hold its image, the compression vocabulary and its format codes, and
// the signature test of JPEG data.
#pragma once

#include <cstddef>

namespace lathmere {

struct record;
struct item;

// Format codes of the compression vocabulary.
constexpr int format_raw = 0;
constexpr int format_wsq = 1;
constexpr int format_jpegb = 2;
constexpr int format_jpegl = 3;
constexpr int format_jp2 = 4;
constexpr int format_jp2l = 5;
constexpr int format_png = 6;

// Format code of a compression value ("0"/"NONE", "1"/"WSQ20"/"WSQ", "2"/"JPEGB", "3"/"JPEGL",
// "4"/"JP2", "5"/"JP2L", "6"/"PNG"; whole and case-sensitive), or -1 outside the vocabulary.
int compression_format(const char* value);

// True when the data opens with a start-of-image marker followed by an APP0, APP1 or APP14 marker.
bool passes_jpeg_signature(const unsigned char* data, size_t length);

// Numbers of the fields that hold a record's width, height, compression and image bytes: Types 3 to 7
// 6, 7, 8, 9 (a Type-7 record of the 33-byte layout, which has a field 10: 7, 8, 9, 10); Type 8
// 6, 7, 4, 8; every other type 6, 7, 11, 999.
struct image_field_numbers {
    int width;
    int height;
    int compression;
    int data;
};
image_field_numbers image_fields_of(const record* r);

// The value item of a field (first item of its first subfield), or null when the field is missing.
const item* field_value(const record* r, int field_number);

// The item's value as zero-terminated text, or null when it holds no terminated text.
const char* item_text(const item* it);

// The leading decimal number of a field's text (0 when it has no digits); false when the field is
// missing.
bool field_number_value(const record* r, int field_number, int* value);

// Image bytes of a data item: its byte count, never more than its buffer holds.
struct image_bytes {
    const unsigned char* data;
    size_t length;
};
image_bytes item_bytes(const item* it);

}  // namespace lathmere
