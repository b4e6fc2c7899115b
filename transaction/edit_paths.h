// Shared steps of the editing operations: checked addressing and byte totals along a path.
#pragma once

#include "transaction/model.h"

#include <cstdlib>

namespace lathmere {

inline record* record_at(const transaction* t, int r) {
    return r >= 0 && r < t->record_count ? t->records[r] : nullptr;
}
inline field* field_at(const record* rec, int f) { return f >= 0 && f < rec->field_count ? rec->fields[f] : nullptr; }
inline subfield* subfield_at(const field* fld, int s) {
    return s >= 0 && s < fld->subfield_count ? fld->subfields[s] : nullptr;
}
inline item* item_at(const subfield* sf, int i) { return i >= 0 && i < sf->item_count ? sf->items[i] : nullptr; }

// The item at a path of indexes, or null when any index is out of range.
inline item* item_path(const transaction* t, int r, int f, int s, int i) {
    record* rec = record_at(t, r);
    field* fld = rec ? field_at(rec, f) : nullptr;
    subfield* sf = fld ? subfield_at(fld, s) : nullptr;
    return sf ? item_at(sf, i) : nullptr;
}

// Adds delta to every total above a changed element (any of the pointers may be null).
inline void add_to_totals(transaction* t, record* rec, field* fld, subfield* sf, int32_t delta) {
    if (sf) sf->byte_count += delta;
    if (fld) fld->byte_count += delta;
    if (rec) rec->byte_count += delta;
    t->byte_count += delta;
}

// Makes room for one more pointer in a child array, growing by 100: true on success.
template <typename Child>
bool reserve_one(Child*** array, int32_t count, int32_t* capacity) {
    if (count < *capacity) return true;
    int32_t grown = *capacity + initial_capacity;
    auto* bigger = static_cast<Child**>(std::realloc(*array, sizeof(Child*) * static_cast<size_t>(grown)));
    if (!bigger) return false;
    *array = bigger;
    *capacity = grown;
    return true;
}

// Inserts at position `at`, moving later entries up; room must have been reserved.
template <typename Child>
void insert_at(Child** array, int32_t* count, int32_t at, Child* child) {
    for (int32_t k = *count; k > at; --k) array[k] = array[k - 1];
    array[at] = child;
    ++*count;
}

// Removes the entry at position `at`, moving later entries down.
template <typename Child>
void remove_at(Child** array, int32_t* count, int32_t at) {
    for (int32_t k = at; k + 1 < *count; ++k) array[k] = array[k + 1];
    --*count;
}

// Index of the first record of the type from `from` on counting `index` matches, or -1.
int find_record_index(const transaction* t, int type, int index);

}  // namespace lathmere
