// Keeping each record's LEN equal to its byte count.
#include "transaction/editing.h"

#include "transaction/numbers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace lathmere {

namespace {

// Stores text in an item's value buffer, growing it when needed: 0 or -2.
int store_text(item* it, const char* text, int32_t n) {
    if (n + 1 > it->capacity) {
        auto* bigger = static_cast<unsigned char*>(std::realloc(it->value, static_cast<size_t>(n) + 1));
        if (!bigger) return -2;
        it->value = bigger;
        it->capacity = n + 1;
    }
    std::memcpy(it->value, text, static_cast<size_t>(n) + 1);
    return 0;
}

// The LEN counts its own digits, so setting it can change the size it must state. The digit count
// comes from the text as held, so a LEN read with leading zeros also ends equal to the written size.
int update_tagged_len(record* rec, field* len_field, subfield* sf, item* it, int32_t* change) {
    int32_t digits = it->length;
    int32_t start = rec->byte_count;
    int32_t target;
    do {
        target = rec->byte_count;
        char text[16];
        int32_t n = std::snprintf(text, sizeof text, "%d", target);
        int32_t d = n - digits;
        digits = n;
        if (d != 0) {
            sf->byte_count += d;
            len_field->byte_count += d;
            rec->byte_count += d;
        }
        if (store_text(it, text, n)) return -2;
        it->length = n;
        it->byte_count = n + (it->ends_with_us ? 1 : 0);
    } while (target != rec->byte_count);
    *change = rec->byte_count - start;
    return 0;
}

}  // namespace

int update_record_len(record* rec, int32_t* change) {
    *change = 0;
    field* len_field = nullptr;
    if (!find_field(rec, 1, &len_field, nullptr)) return 0;
    if (len_field->subfield_count != 1 || len_field->subfields[0]->item_count != 1) return -4;
    subfield* sf = len_field->subfields[0];
    item* it = sf->items[0];
    int32_t old = text_to_int(reinterpret_cast<const char*>(it->value));
    if (old == rec->byte_count) return 0;
    if (is_binary_type(rec->type)) {
        char text[16];
        int32_t n = std::snprintf(text, sizeof text, "%d", rec->byte_count);
        if (store_text(it, text, n)) return -2;
        it->length = n + 1;  // integer items of binary records count their terminator
        return 0;
    }
    return update_tagged_len(rec, len_field, sf, it, change);
}

int update_len(transaction* t, int r) {
    if (r < 0 || r >= t->record_count) return -2;
    int32_t change = 0;
    int rc = update_record_len(t->records[r], &change);
    t->byte_count += change;
    return rc;
}

int update_all_lens(transaction* t) {
    for (int32_t r = 0; r < t->record_count; ++r) {
        if (int rc = update_len(t, r); rc) return rc;
    }
    return 0;
}

}  // namespace lathmere
