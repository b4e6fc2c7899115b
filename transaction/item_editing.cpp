// Inserting, replacing and stepping information items.
#include "transaction/edit_paths.h"
#include "transaction/editing.h"
#include "transaction/numbers.h"
#include "transaction/owned.h"
#include "platform/whole_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace lathmere {

// Position `i` may equal `item_count` to append at the end, hence the check below is `>` rather
// than `>=`.
int insert_item(transaction* t, int r, int f, int s, int i, const char* text) {
    record* rec = record_at(t, r);
    if (!rec) return -2;
    if (is_binary_type(rec->type)) return -3;
    field* fld = field_at(rec, f);
    if (!fld) return -4;
    if (is_image_field(fld)) return -5;
    subfield* sf = subfield_at(fld, s);
    if (!sf) return -6;
    if (i < 0 || i > sf->item_count) return -7;
    // Space is reserved before the item is made, so -8 and -9 leave the subfield unchanged.
    if (!reserve_one(&sf->items, sf->item_count, &sf->item_capacity)) return -8;
    owned<item> it;
    if (new_text_item(it.out(), text)) return -9;
    int32_t added = it->byte_count;
    insert_at(sf->items, &sf->item_count, i, it.release());
    // When the item is inserted before others, it takes the US itself. When it is appended, the
    // previous item takes it. Inserting at 2 into "a","b" gives "b" the US; inserting at 0 gives
    // the new item the US.
    if (sf->item_count > 1) {
        // The separator goes after every item but the last one of the subfield.
        item* gets_us = i < sf->item_count - 1 ? sf->items[i] : sf->items[i - 1];
        gets_us->ends_with_us = 1;
        gets_us->byte_count += 1;
        added += 1;
    }
    add_to_totals(t, rec, fld, sf, added);
    return update_len(t, r);
}

namespace {

// The file's buffer becomes the value as it is, and the old buffer is freed. A 1000-byte value
// replaced by a 1200-byte file gives delta 200 at every level.
int replace_with_file(transaction* t, int r, record* rec, field* fld, subfield* sf, item* it, const char* path) {
    unsigned char* data = nullptr;
    size_t size = 0;
    if (int rc = read_whole_file(path, &data, &size); rc) return rc;
    int32_t n = static_cast<int32_t>(size);
    int32_t delta = n - it->byte_count;
    std::free(it->value);
    it->value = data;
    it->capacity = it->length = it->byte_count = n;
    add_to_totals(t, rec, fld, sf, delta);
    return update_len(t, r);
}

}  // namespace

int set_item_value(transaction* t, int r, int f, int s, int i, const char* text) {
    record* rec = record_at(t, r);
    if (!rec) return -2;
    field* fld = field_at(rec, f);
    if (!fld) return -3;
    subfield* sf = subfield_at(fld, s);
    if (!sf) return -5;
    item* it = item_at(sf, i);
    if (!it) return -6;
    if (is_image_data_field(rec, fld)) return replace_with_file(t, r, rec, fld, sf, it, text);

    // Integer items of binary records read from a file count their terminator in length.
    bool counts_terminator = it->length > 0 && it->value[it->length - 1] == 0;
    size_t length = std::strlen(text);
    if (length >= static_cast<size_t>(INT32_MAX)) return -8;
    int32_t n = static_cast<int32_t>(length);
    // The buffer grows only to the exact size, with room for the terminator.
    if (n + 1 > it->capacity) {
        auto* bigger = static_cast<unsigned char*>(std::realloc(it->value, static_cast<size_t>(n) + 1));
        if (!bigger) return -8;
        it->value = bigger;
        it->capacity = n + 1;
    }
    std::memcpy(it->value, text, static_cast<size_t>(n) + 1);
    // Binary records keep `byte_count`, so no totals or LEN change.
    if (is_binary_type(rec->type)) {
        it->length = n + (counts_terminator ? 1 : 0);
        return 0;  // the width on file stays
    }
    it->length = n;
    // Old "12" with US has byte_count 3. New "123" gives 3 + 1 - 3 = 1.
    int32_t delta = n + (it->ends_with_us ? 1 : 0) - it->byte_count;
    it->byte_count += delta;
    if (delta == 0) return 0;
    add_to_totals(t, rec, fld, sf, delta);
    return update_len(t, r);
}

int step_item_value(transaction* t, int r, int f, int s, int i, int delta, const char* format) {
    item* it = item_path(t, r, f, s, i);
    if (!it) return -6;
    // The value must be zero-terminated text. With "0007", delta 1 and format "%04d", the result
    // is "0008". Going through `set_item_value` keeps the totals and LEN right.
    int value = text_to_int(reinterpret_cast<const char*>(it->value)) + delta;
    char text[16];
    std::snprintf(text, sizeof text, format ? format : "%d", value);
    return set_item_value(t, r, f, s, i, text);
}

}  // namespace lathmere
