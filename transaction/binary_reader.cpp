// Binary image records (Types 3 to 8): a fixed header of big-endian integers, then the image bytes.
#include "transaction/owned.h"
#include "transaction/reader_steps.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace lathmere {

namespace {

// One header field of a layout: its width on file and the code its failure gives.
struct header_field {
    // Bytes this field occupies in the header; read_binary_field rejects 0, negatives and 3.
    int width;
    // Returned when reading or appending this field fails; several fields of layout B share one
    // code.
    int failure_code;
};

// Layout A (Types 3 to 6, and Type 7 by default): LEN IDC IMP FGP ISR HLL VLL GCA.
constexpr header_field layout_a[] = {{4, -2}, {1, -3}, {1, -4}, {6, -5}, {1, -6}, {2, -7}, {2, -8}, {1, -9}};
// Layout B (Type 7 only): LEN IDC, four fields of bytes, width, height, compression.
constexpr header_field layout_b[] = {{4, -2}, {1, -3}, {1, -4}, {1, -4}, {10, -4}, {11, -4}, {2, -7}, {2, -8}, {1, -9}};
// Layout C (Type 8): LEN IDC SIG SRT ISR HLL VLL.
constexpr header_field layout_c[] = {{4, -2}, {1, -3}, {1, -4}, {1, -5}, {1, -6}, {2, -7}, {2, -8}};

// Reads width bytes big-endian, e.g. 01 F4 gives 500; a short read gives -2. Callers pass widths
// of at most 4.
int read_uint(byte_source* src, int width, uint32_t* value) {
    unsigned char bytes[4];
    if (src_read(src, bytes, 1, static_cast<size_t>(width)) != static_cast<size_t>(width)) return -2;
    uint32_t v = 0;
    for (int k = 0; k < width; ++k) v = (v << 8) | bytes[k];
    *value = v;
    return 0;
}

// Turns a value into a decimal text item; length counts the terminating NUL only when asked, and
// byte_count keeps the width on file.
int number_item(uint32_t value, int32_t byte_count, bool counts_terminator, item** out) {
    char text[12];
    int n = std::snprintf(text, sizeof text, "%u", value);
    owned<item> it;
    if (alloc_item(it.out())) return -2;
    std::memcpy(it->value, text, static_cast<size_t>(n) + 1);
    it->length = counts_terminator ? n + 1 : n;
    it->byte_count = byte_count;
    *out = it.release();
    return 0;
}

// Header integers of width 1, 2 or 4 become one item whose length includes the NUL.
int fill_integer_field(byte_source* src, int width, subfield* sf) {
    uint32_t value = 0;
    if (int rc = read_uint(src, width, &value); rc) return rc;
    owned<item> it;
    if (number_item(value, width, true, it.out()) || append_item(sf, it.get())) return -2;
    it.release();
    return 0;
}

// Wider header fields are read byte by byte, one item of byte_count 1 per byte, so a 6-byte field
// gives six items.
int fill_byte_list_field(byte_source* src, int width, subfield* sf) {
    for (int k = 0; k < width; ++k) {
        uint32_t value = 0;
        if (int rc = read_uint(src, 1, &value); rc) return rc;
        owned<item> it;
        if (number_item(value, 1, false, it.out()) || append_item(sf, it.get())) return -2;
        it.release();
    }
    return 0;
}

// Reads the n image bytes into one data item inside a new subfield and a field numbered after the
// record's last field.
int append_data_field(byte_source* src, record* r, int32_t n) {
    long long left = src_bytes_left(src);
    // When the remaining byte count is known, a too-large n is rejected with -3 before any buffer
    // is grown.
    if (left >= 0 && n > left) return -3;
    owned<item> it;
    if (alloc_item(it.out())) return -2;
    if (n > it->capacity) {
        auto* bigger = static_cast<unsigned char*>(std::realloc(it->value, static_cast<size_t>(n)));
        if (!bigger) return -2;
        it->value = bigger;
        it->capacity = n;
    }
    // An n of 0 reads nothing and leaves an empty data item.
    if (n > 0 && src_read(src, it->value, static_cast<size_t>(n), 1) != 1) return -3;
    it->length = it->byte_count = n;
    it->is_data = 1;
    owned<subfield> sf;
    if (alloc_subfield(sf.out()) || append_item(sf.get(), it.get())) return -2;
    it.release();
    owned<field> f;
    if (alloc_field(f.out())) return -2;
    f->record_type = r->type;
    f->field_number = r->field_count + 1;
    if (append_subfield(f.get(), sf.get()) || append_field(r, f.get())) return -2;
    sf.release();
    f.release();
    return 0;
}

template <size_t N>
int read_layout(byte_source* src, int type, const header_field (&layout)[N], record** out) {
    // Header sizes are 18 bytes for layout A, 33 for B and 12 for C.
    int header_size = 0;
    for (const auto& hf : layout) header_size += hf.width;
    owned<record> r;
    if (alloc_record(r.out())) return -2;
    r->type = type;
    for (size_t k = 0; k < N; ++k) {
        owned<field> f;
        if (read_binary_field(src, layout[k].width, type, r->field_count + 1, f.out())) return layout[k].failure_code;
        // LEN, the first field, is parsed back from the item text just built.
        if (k == 0) {
            uint32_t len = static_cast<uint32_t>(std::strtoul(
                reinterpret_cast<const char*>(f->subfields[0]->items[0]->value), nullptr, 10));
            // LEN must cover the header so the image size LEN - header_size is not negative; LEN
            // 20 in layout A leaves 2 image bytes.
            if (len < static_cast<uint32_t>(header_size)) return -17;
            // A LEN beyond what an int holds cannot be backed by data we could hold.
            if (len > static_cast<uint32_t>(INT32_MAX)) return -3;
            r->declared_length = static_cast<int32_t>(len);
        }
        if (append_field(r.get(), f.get())) return layout[k].failure_code;
        f.release();
    }
    if (int rc = append_data_field(src, r.get(), r->declared_length - header_size); rc) return rc;
    // After the image field, the record's byte count must match LEN, else -4.
    if (r->byte_count != r->declared_length) return -4;
    *out = r.release();
    return 0;
}

}  // namespace

int read_binary_field(byte_source* src, int width, int type, int field_number, field** out) {
    // Widths up to 4 are one big-endian integer and wider ones a byte list; 3 has no integer form
    // here.
    if (width <= 0 || width == 3) return -5;
    owned<subfield> sf;
    if (alloc_subfield(sf.out())) return -2;
    int rc = width <= 4 ? fill_integer_field(src, width, sf.get()) : fill_byte_list_field(src, width, sf.get());
    if (rc) return rc;
    owned<field> f;
    if (alloc_field(f.out())) return -2;
    f->record_type = type;
    f->field_number = field_number;
    if (append_subfield(f.get(), sf.get())) return -2;
    sf.release();
    *out = f.release();
    return 0;
}

int read_binary_record_a(byte_source* src, int type, record** out) { return read_layout(src, type, layout_a, out); }
int read_binary_record_b(byte_source* src, int type, record** out) { return read_layout(src, type, layout_b, out); }
int read_type8_record(byte_source* src, record** out) { return read_layout(src, 8, layout_c, out); }

// Chooses layout A or B for a Type-7 record and returns with the stream back at the record's
// start.
int probe_type7_layout(byte_source* src, bool* layout_b) {
    long start = src_tell(src);
    if (start < 0) return -2;
    uint32_t len = 0, a = 0, b = 0, c = 0, d = 0;
    // After LEN the stream skips to offset 13 and reads the 2-byte values at 13 and 15, layout A's
    // width and height.
    if (read_uint(src, 4, &len) || src_seek(src, 9, SEEK_CUR) || read_uint(src, 2, &a) || read_uint(src, 2, &b))
        return -2;
    // LEN under 18, layout A's header size, fits neither layout.
    if (len < 18) return -17;
    bool b_possible = a == 0 && b == 0 && len >= 33;
    // A record too short for layout B is layout A even when it ends the file before offset 32.
    if (b_possible && (src_seek(src, 11, SEEK_CUR) || read_uint(src, 2, &c) || read_uint(src, 2, &d))) return -2;
    if (src_seek(src, start, SEEK_SET)) return -2;
    *layout_b = b_possible && c >= 1 && d >= 1;
    return 0;
}

}  // namespace lathmere
