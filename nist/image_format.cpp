/*
 * Maps compression values to format codes and reads a record's image fields within bounds.
 * image_fields_of picks the field numbers for width, height, compression and data by record type.
 * field_value returns a field's first item. item_text and item_bytes bound every read of that item
 * by its capacity.
 */
#include "image_format.h"

#include "transaction/model.h"
#include "transaction/numbers.h"

#include <cstring>

namespace lathmere {

namespace {

struct vocabulary_entry {
    const char* value;
    int format;
};

// Numeric and named values are both accepted, matched exactly and case-sensitively by strcmp.
// WSQ20 and WSQ give the same code.
constexpr vocabulary_entry vocabulary[] = {
    {"0", format_raw},   {"NONE", format_raw},    {"1", format_wsq},   {"WSQ20", format_wsq},
    {"WSQ", format_wsq}, {"2", format_jpegb},     {"JPEGB", format_jpegb}, {"3", format_jpegl},
    {"JPEGL", format_jpegl}, {"4", format_jp2},   {"JP2", format_jp2}, {"5", format_jp2l},
    {"JP2L", format_jp2l},   {"6", format_png},   {"PNG", format_png},
};

}  // namespace

int compression_format(const char* value) {
    if (!value) return -1;
    for (const auto& entry : vocabulary) {
        if (std::strcmp(value, entry.value) == 0) return entry.format;
    }
    return -1;
}

bool passes_jpeg_signature(const unsigned char* data, size_t length) {
    return length >= 4 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF &&
           (data[3] == 0xE0 || data[3] == 0xE1 || data[3] == 0xEE);
}

image_field_numbers image_fields_of(const record* r) {
    // A Type-7 record uses fields 7 to 10 only when field 10 is present; otherwise it falls
    // through to the tests below.
    if (r->type == 7 && find_field(r, 10, nullptr, nullptr)) return {7, 8, 9, 10};
    if (is_field9_image_type(r->type)) return {6, 7, 8, 9};
    if (is_type8(r->type)) return {6, 7, 4, 8};
    return {6, 7, 11, 999};
}

const item* field_value(const record* r, int field_number) {
    field* f = nullptr;
    if (!find_field(r, field_number, &f, nullptr)) return nullptr;
    if (f->subfield_count < 1 || f->subfields[0]->item_count < 1) return nullptr;
    return f->subfields[0]->items[0];
}

const char* item_text(const item* it) {
    if (!it || !it->value || it->capacity < 1) return nullptr;
    // Text is returned only when a NUL lies within capacity, so strcmp and number parsing cannot
    // read past the value.
    const void* end = std::memchr(it->value, 0, static_cast<size_t>(it->capacity));
    return end ? reinterpret_cast<const char*>(it->value) : nullptr;
}

bool field_number_value(const record* r, int field_number, int* value) {
    const item* it = field_value(r, field_number);
    if (!it) return false;
    const char* text = item_text(it);
    *value = text ? text_to_int(text) : 0;
    return true;
}

image_bytes item_bytes(const item* it) {
    if (!it || !it->value || it->byte_count < 1) return {it && it->value ? it->value : nullptr, 0};
    // The length is byte_count capped at capacity. A byte_count below 1 gives length 0, with the
    // pointer kept when one exists.
    int32_t n = it->byte_count < it->capacity ? it->byte_count : it->capacity;
    return {it->value, static_cast<size_t>(n)};
}

}  // namespace lathmere
