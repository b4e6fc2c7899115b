// Creation of tagged elements and appending with byte-count bookkeeping.
#include "transaction/model.h"
#include "transaction/owned.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace lathmere {

namespace {

// Makes room for one more pointer, growing by the initial capacity: 0 or -2.
template <typename Child>
int reserve_slot(Child*** array, int32_t count, int32_t* capacity) {
    if (count < *capacity) return 0;
    // Growth of 100 that would pass INT32_MAX is refused, not wrapped.
    if (*capacity > INT32_MAX - initial_capacity) return -2;
    int32_t grown = *capacity + initial_capacity;
    auto* bigger = static_cast<Child**>(std::realloc(*array, sizeof(Child*) * static_cast<size_t>(grown)));
    if (!bigger) return -2;
    *array = bigger;
    *capacity = grown;
    return 0;
}

// A negative or zero `more` cannot push the sum past the maximum.
bool add_would_overflow(int32_t total, int32_t more) { return more > 0 && total > INT32_MAX - more; }

template <typename Parent, typename Child>
int append_child(Parent* parent, Child*** array, int32_t* count, int32_t* capacity, Child* child) {
    // Both checks come before any change, so on failure the parent is as before and the caller
    // still owns the child.
    if (add_would_overflow(parent->byte_count, child->byte_count)) return -2;
    if (reserve_slot(array, *count, capacity)) return -2;
    (*array)[(*count)++] = child;
    parent->byte_count += child->byte_count;
    return 0;
}

// Ensures value can hold n bytes plus a terminator, keeping its contents: 0 or -3.
int reserve_value(item* i, int32_t needed) {
    // `needed` already counts the terminator. The buffer grows to exactly that size.
    if (needed <= i->capacity) return 0;
    auto* bigger = static_cast<unsigned char*>(std::realloc(i->value, static_cast<size_t>(needed)));
    if (!bigger) return -3;
    i->value = bigger;
    i->capacity = needed;
    return 0;
}

int fill_item(item** out, const unsigned char* bytes, int32_t n) {
    // INT32_MAX is refused because n + 1 for the terminator would overflow.
    if (n < 0 || n == INT32_MAX) return -3;
    owned<item> it;
    if (int rc = alloc_item(it.out()); rc) return rc;
    // A new item has 100 bytes, so n = 99 fits. n = 100 grows the buffer to 101.
    if (n >= it->capacity && reserve_value(it.get(), n + 1)) return -3;
    if (n > 0) std::memcpy(it->value, bytes, static_cast<size_t>(n));
    // Data items are terminated too. `byte_count` equals `length` because no separator exists yet.
    it->value[n] = 0;
    it->length = it->byte_count = n;
    *out = it.release();
    return 0;
}

template <typename Make>
int wrap_in_subfield(subfield** out, Make make_item) {
    owned<subfield> sf;
    if (int rc = alloc_subfield(sf.out()); rc) return rc;
    owned<item> it;
    // If the item cannot be made, `sf` frees the empty subfield.
    if (int rc = make_item(it.out()); rc) return rc;
    if (int rc = append_item(sf.get(), it.get()); rc) return rc;
    it.release();
    *out = sf.release();
    return 0;
}

template <typename Make>
int wrap_in_field(field** out, int type, int field_number, Make make_subfield) {
    owned<field> f;
    if (int rc = new_field(f.out(), type, field_number); rc) return rc;
    owned<subfield> sf;
    if (int rc = make_subfield(sf.out()); rc) return rc;
    if (int rc = append_subfield(f.get(), sf.get()); rc) return rc;
    sf.release();
    *out = f.release();
    return 0;
}

}  // namespace

int new_record(record** out, int type) {
    record* r = nullptr;
    if (int rc = alloc_record(&r); rc) return rc;
    r->type = type;
    r->ends_with_fs = 1;
    // A new record has no fields yet, only its FS byte.
    r->byte_count = 1;
    *out = r;
    return 0;
}

int new_field(field** out, int type, int field_number) {
    char text[64];
    // Type 14, field 999 gives "14.999:", 7 bytes, which is the field's whole byte count before
    // its content is appended.
    int n = std::snprintf(text, sizeof text, "%d.%03d:", type, field_number);
    // The tag must fit in 20 characters, leaving the zero-filled buffer's last byte as terminator.
    if (n < 0 || n >= tag_buffer_size) return -3;
    owned<field> f;
    if (int rc = alloc_field(f.out()); rc) return rc;
    f->tag = static_cast<char*>(std::calloc(tag_buffer_size, 1));
    if (!f->tag) return -2;
    std::memcpy(f->tag, text, static_cast<size_t>(n));
    f->record_type = type;
    f->field_number = field_number;
    f->byte_count = n;
    *out = f.release();
    return 0;
}

int set_field_ids(field* f, int type, int field_number) {
    f->record_type = type;
    f->field_number = field_number;
    // Fields without a tag change only their numbers.
    if (!f->tag) return 0;
    char text[64];
    int n = std::snprintf(text, sizeof text, "%d.%03d:", type, field_number);
    if (n < 0 || n >= tag_buffer_size) return -3;
    // The buffer is cleared first so a shorter tag leaves no old characters behind.
    std::memset(f->tag, 0, tag_buffer_size);
    std::memcpy(f->tag, text, static_cast<size_t>(n));
    return 0;
}

int new_text_item(item** out, const char* text) {
    size_t n = std::strlen(text);
    if (n >= INT32_MAX) return -3;
    return fill_item(out, reinterpret_cast<const unsigned char*>(text), static_cast<int32_t>(n));
}

int new_bytes_item(item** out, const unsigned char* bytes, int32_t n) {
    if (int rc = fill_item(out, bytes, n); rc) return rc;
    (*out)->is_data = 1;
    return 0;
}

int new_text_subfield(subfield** out, const char* text) {
    return wrap_in_subfield(out, [&](item** it) { return new_text_item(it, text); });
}

int new_bytes_subfield(subfield** out, const unsigned char* bytes, int32_t n) {
    return wrap_in_subfield(out, [&](item** it) { return new_bytes_item(it, bytes, n); });
}

int new_text_field(field** out, int type, int field_number, const char* text) {
    return wrap_in_field(out, type, field_number, [&](subfield** sf) { return new_text_subfield(sf, text); });
}

int new_bytes_field(field** out, int type, int field_number, const unsigned char* bytes, int32_t n) {
    return wrap_in_field(out, type, field_number,
                         [&](subfield** sf) { return new_bytes_subfield(sf, bytes, n); });
}

int append_record(transaction* t, record* r) {
    return append_child(t, &t->records, &t->record_count, &t->record_capacity, r);
}

int append_field(record* r, field* f) {
    return append_child(r, &r->fields, &r->field_count, &r->field_capacity, f);
}

int append_subfield(field* f, subfield* s) {
    return append_child(f, &f->subfields, &f->subfield_count, &f->subfield_capacity, s);
}

int append_item(subfield* s, item* i) {
    return append_child(s, &s->items, &s->item_count, &s->item_capacity, i);
}

int append_field_sep(record* r, field* f) {
    // Separators are added only once the append is certain to succeed, so a failure changes nothing.
    int32_t extra = (r->ends_with_fs ? 0 : 1);
    field* last = r->field_count > 0 ? r->fields[r->field_count - 1] : nullptr;
    bool add_gs = last && !last->ends_with_gs;
    // Example: `new_record` (1 byte) plus "1.001:00" (8 bytes) gives 9. A second 8-byte field adds
    // a GS to the first, giving 18.
    extra += add_gs ? 1 : 0;
    if (add_would_overflow(r->byte_count, f->byte_count) ||
        add_would_overflow(r->byte_count + f->byte_count, extra))
        return -2;
    if (reserve_slot(&r->fields, r->field_count, &r->field_capacity)) return -2;
    if (!r->ends_with_fs) {
        r->ends_with_fs = 1;
        r->byte_count += 1;
    }
    if (add_gs) {
        last->ends_with_gs = 1;
        last->byte_count += 1;
        r->byte_count += 1;
    }
    // `append_field` repeats the checks, which now pass, so the separators added above are never
    // left without the field.
    return append_field(r, f);
}

int append_subfield_sep(field* f, subfield* s) {
    subfield* last = f->subfield_count > 0 ? f->subfields[f->subfield_count - 1] : nullptr;
    bool add_rs = last && !last->ends_with_rs;
    // The RS is counted in the overflow check before it is added.
    if (add_would_overflow(f->byte_count, s->byte_count + (add_rs ? 1 : 0))) return -2;
    if (reserve_slot(&f->subfields, f->subfield_count, &f->subfield_capacity)) return -2;
    if (add_rs) {
        last->ends_with_rs = 1;
        last->byte_count += 1;
        f->byte_count += 1;
    }
    return append_subfield(f, s);
}

int append_item_sep(subfield* s, item* i) {
    item* last = s->item_count > 0 ? s->items[s->item_count - 1] : nullptr;
    bool add_us = last && !last->ends_with_us;
    // The same order as for subfields: first check, then reserve, then mark the US.
    if (add_would_overflow(s->byte_count, i->byte_count + (add_us ? 1 : 0))) return -2;
    if (reserve_slot(&s->items, s->item_count, &s->item_capacity)) return -2;
    if (add_us) {
        last->ends_with_us = 1;
        last->byte_count += 1;
        s->byte_count += 1;
    }
    return append_item(s, i);
}

int append_chars(item* i, const unsigned char* bytes, int32_t n) {
    if (n <= 0) return 0;
    // Leaves room for the final growth step of 100 without overflow.
    if (i->length > INT32_MAX - n - initial_capacity) return -2;
    int32_t final_length = i->length + n;
    // Uses `>=` because the terminator needs one byte past the length. Capacity 100, length 99, n
    // = 5 gives final 104 and steps (104 - 100) / 100 + 1 = 1, so capacity becomes 200.
    if (final_length >= i->capacity) {
        // The same capacity that growing one byte at a time reaches: whole steps until it exceeds the length.
        int32_t steps = (final_length - i->capacity) / initial_capacity + 1;
        if (reserve_value(i, i->capacity + steps * initial_capacity)) return -2;
    }
    std::memcpy(i->value + i->length, bytes, static_cast<size_t>(n));
    i->length = final_length;
    // `byte_count` grows by the same n, so the item's separator byte, if any, stays counted.
    i->byte_count += n;
    i->value[final_length] = 0;
    return 0;
}

int append_char(item* i, unsigned char c) { return append_chars(i, &c, 1); }

}  // namespace lathmere
