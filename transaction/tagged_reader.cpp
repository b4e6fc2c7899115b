// Tagged records: fields of the form "type.number:" with US, RS, GS and FS separators.
#include "transaction/numbers.h"
#include "transaction/owned.h"
#include "transaction/reader_steps.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace lathmere {

namespace {

struct free_deleter {
    void operator()(void* p) const { std::free(p); }
};
using owned_text = std::unique_ptr<char, free_deleter>;

// Matches 0x1C through 0x1F, the four separator bytes.
bool is_separator_byte(unsigned char b) { return (b & 0xFC) == 0x1C; }

// Appends bytes up to the next separator to the item; returns the separator or -2 at the end.
int read_item_bytes(byte_source* src, item* it) {
    // A memory source is scanned in place, and its cursor moves past the separator. At the end of
    // input the bytes seen are still appended, and -2 is returned.
    if (memory_source* m = src->memory) {
        const unsigned char* p = m->cursor;
        while (p < m->end && !is_separator_byte(*p)) ++p;
        if (append_chars(it, m->cursor, static_cast<int32_t>(p - m->cursor))) return -2;
        if (p == m->end) {
            m->cursor = p;
            return -2;
        }
        m->cursor = p + 1;
        return *p;
    }
    // A stream is read byte by byte into a 512-byte chunk, which is appended when it fills, at a
    // separator, or at the end of input.
    unsigned char chunk[512];
    int32_t used = 0;
    for (;;) {
        int c = src_getc(src);
        // When the chunk is full and the byte is ordinary, the chunk is flushed first and the byte
        // is then stored at its start.
        if (c < 0 || is_separator_byte(static_cast<unsigned char>(c)) || used == static_cast<int32_t>(sizeof chunk)) {
            if (append_chars(it, chunk, used)) return -2;
            used = 0;
            if (c < 0) return -2;
            if (is_separator_byte(static_cast<unsigned char>(c))) return c;
        }
        chunk[used++] = static_cast<unsigned char>(c);
    }
}

// One part of a tag: digits ended by `terminator`, at most 9 of them.
int read_tag_part(byte_source* src, char terminator, char* text, int* length, int* number, int eof_code,
                  int non_digit_code, int too_long_code) {
    // Up to 9 digits are kept, and a tenth byte that is not the terminator gives too_long_code.
    // The terminator is stored too, so text_to_int stops on it: "13." yields 13, and a bare "."
    // yields 0.
    int start = *length;
    for (int count = 1; count <= 10; ++count) {
        int c = src_getc(src);
        if (c < 0) return eof_code;
        if (c == terminator) {
            text[(*length)++] = static_cast<char>(c);
            *number = text_to_int(text + start);
            return 0;
        }
        if (c < '0' || c > '9') return non_digit_code;
        if (count == 10) return too_long_code;
        text[(*length)++] = static_cast<char>(c);
    }
    return too_long_code;
}

}  // namespace

int read_tag(byte_source* src, char** tag, int* type, int* field_number) {
    // The type part reports -3, -4 or -5 and the number part -6, -7 or -8, so the code shows which
    // half failed. The caller owns the tag text only on success.
    owned_text text(static_cast<char*>(std::calloc(tag_buffer_size, 1)));
    if (!text) return -2;
    int length = 0;
    if (int rc = read_tag_part(src, '.', text.get(), &length, type, -3, -4, -5); rc) return rc;
    if (int rc = read_tag_part(src, ':', text.get(), &length, field_number, -6, -7, -8); rc) return rc;
    *tag = text.release();
    return 0;
}

int read_item(byte_source* src, item** out) {
    owned<item> it;
    if (int rc = alloc_item(it.out()); rc) return -2;
    int sep = read_item_bytes(src, it.get());
    if (sep < 0) return sep;
    // A US belongs to the item and counts in its bytes. RS, GS and FS are left for the enclosing
    // subfield, field or record to count.
    if (sep == US) {
        it->ends_with_us = 1;
        it->byte_count += 1;
    }
    *out = it.release();
    return sep;
}

int read_subfield(byte_source* src, subfield** out) {
    owned<subfield> sf;
    if (int rc = alloc_subfield(sf.out()); rc) return -2;
    int sep;
    do {
        owned<item> it;
        sep = read_item(src, it.out());
        if (sep < 0) return sep;
        if (append_item(sf.get(), it.get())) return -2;
        it.release();
    } while (sep == US);
    if (sep == RS) {
        sf->ends_with_rs = 1;
        sf->byte_count += 1;
    }
    *out = sf.release();
    return sep;
}

int read_text_field(byte_source* src, char* tag, int type, int field_number, field** out) {
    // The field takes the tag at once, so the tag is freed on every early return. byte_count
    // starts at the tag's length, which is 6 for "2.001:".
    owned_text tag_text(tag);
    owned<field> f;
    if (int rc = alloc_field(f.out()); rc) return -2;
    f->tag = tag_text.release();
    f->record_type = type;
    f->field_number = field_number;
    f->byte_count = static_cast<int32_t>(std::strlen(f->tag));
    int sep;
    do {
        owned<subfield> sf;
        sep = read_subfield(src, sf.out());
        if (sep < 0) return sep;
        if (append_subfield(f.get(), sf.get())) return -2;
        sf.release();
    } while (sep == RS);
    if (sep == GS) {
        f->ends_with_gs = 1;
        f->byte_count += 1;
    }
    *out = f.release();
    return sep;
}

int read_image_field(byte_source* src, char* tag, int type, int field_number, int remaining, field** out) {
    owned_text tag_text(tag);
    // A value of -1 means no declared length is known, as when a LEN field is read, so the image
    // size cannot be worked out.
    if (remaining == -1) return -2;
    int32_t tag_length = static_cast<int32_t>(std::strlen(tag));
    // The image takes all of the remaining length except the tag and the closing FS. With 1000
    // remaining and the 7-byte tag "10.999:", n is 992.
    int32_t n = remaining - tag_length - 1;
    if (n < 0) return -21;
    // A length beyond the bytes that are there is short data, found before allocating.
    long long left = src_bytes_left(src);
    // A negative left means the size cannot be told; in that case a short read reports -4 instead.
    if (left >= 0 && n > left) return -4;

    owned<item> it;
    if (alloc_item(it.out())) return -3;
    if (n > it->capacity) {
        auto* bigger = static_cast<unsigned char*>(std::realloc(it->value, static_cast<size_t>(n)));
        if (!bigger) return -3;
        it->value = bigger;
        it->capacity = n;
    }
    if (n > 0 && src_read(src, it->value, static_cast<size_t>(n), 1) != 1) return -4;
    it->length = it->byte_count = n;
    it->is_data = 1;
    // The image must be followed directly by FS. End of input gives -5, and any other byte gives
    // -6.
    int next = src_getc(src);
    if (next < 0) return -5;
    if (next != FS) return -6;

    owned<subfield> sf;
    if (alloc_subfield(sf.out()) || append_item(sf.get(), it.get())) return -2;
    it.release();
    owned<field> f;
    if (alloc_field(f.out())) return -2;
    f->tag = tag_text.release();
    f->record_type = type;
    f->field_number = field_number;
    // Only the tag counts in the field's bytes here; the item carries the n image bytes.
    f->byte_count = tag_length;
    if (append_subfield(f.get(), sf.get())) return -2;
    sf.release();
    *out = f.release();
    return FS;
}

int read_field(byte_source* src, int remaining, field** out) {
    // A value below -1 comes from a declared length smaller than the bytes already counted.
    if (remaining < -1) return -1;
    char* tag = nullptr;
    int type = 0;
    int number = 0;
    if (int rc = read_tag(src, &tag, &type, &number); rc) return rc;
    // Only field 999 of a 999-image type is read as raw bytes. Every other field, including 999 of
    // other types, is parsed as text.
    if (is_field999_image_type(type) && number == 999) return read_image_field(src, tag, type, number, remaining, out);
    return read_text_field(src, tag, type, number, out);
}

int read_len_field(byte_source* src, int expected_number, field** out, int* value) {
    owned<field> f;
    // Reading with -1 makes a LEN tagged as an image field 999 fail with -2.
    int sep = read_field(src, -1, f.out());
    if (sep < 0) return sep;
    if (f->subfield_count != 1) return -1;
    if (f->subfields[0]->item_count != 1) return -2;
    if (f->field_number != expected_number) return -2;
    *value = text_to_int(reinterpret_cast<const char*>(f->subfields[0]->items[0]->value));
    *out = f.release();
    return sep;
}

int read_remaining_fields(byte_source* src, record* r) {
    int sep;
    do {
        // The subtraction is done in 64 bits and clamped to int, so a saturated LEN such as
        // INT32_MIN cannot overflow it.
        int64_t left = static_cast<int64_t>(r->declared_length) - r->byte_count;
        int remaining = left < INT32_MIN ? INT32_MIN : (left > INT32_MAX ? INT32_MAX : static_cast<int>(left));
        owned<field> f;
        sep = read_field(src, remaining, f.out());
        if (sep < 0) return sep;
        if (append_field(r, f.get())) return -2;
        f.release();
    } while (sep == GS);
    if (sep == FS) {
        r->ends_with_fs = 1;
        r->byte_count += 1;
    }
    return sep;
}

int start_tagged_record(byte_source* src, int type, owned<record>& r, owned<field>& len) {
    if (int rc = alloc_record(r.out()); rc) return rc;
    int len_value = 0;
    int sep = read_len_field(src, 1, len.out(), &len_value);
    if (sep < 0) return sep;
    // The LEN tag's type must match the type asked for, or -2 is returned; read_len_field has
    // already checked that it is field 1.
    if (len->record_type != type) return -2;
    r->type = type;
    r->declared_length = len_value;
    return sep;
}

int read_tagged_record(byte_source* src, int type, record** out) {
    owned<record> r;
    owned<field> len;
    int sep = start_tagged_record(src, type, r, len);
    if (sep < 0) return sep;
    // A LEN ended by FS makes a one-field record, while a GS means more fields follow.
    if (sep == FS) {
        r->ends_with_fs = 1;
        r->byte_count += 1;
    }
    if (append_field(r.get(), len.get())) return -2;
    len.release();
    if (sep == GS) {
        sep = read_remaining_fields(src, r.get());
        if (sep < 0) return sep;
    }
    if (sep != FS) return -3;
    // A declared length of -1 skips this check. Any other value must equal the bytes counted, or
    // -4 is returned.
    if (r->declared_length != -1 && r->declared_length != r->byte_count) return -4;
    *out = r.release();
    return 0;
}

}  // namespace lathmere
