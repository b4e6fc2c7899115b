// Removing subfields and fields, inserting fields, and setting a field's value by number.
#include "transaction/edit_paths.h"
#include "transaction/editing.h"
#include "transaction/owned.h"

#include <cstdio>

namespace lathmere {

// Counts only records of the requested type, in record order. `seen++ == index` compares before it
// increments, so index 0 gives the first match. For types [1, 2, 14, 14], type 14 with index 1
// gives 3.
int find_record_index(const transaction* t, int type, int index) {
    int seen = 0;
    for (int32_t k = 0; k < t->record_count; ++k) {
        if (t->records[k]->type == type && seen++ == index) return k;
    }
    return -1;
}

// The checks run in a fixed order, so a binary record with no such field reports -3, not -4.
// Removing a field's only subfield removes the whole field instead, which can in turn remove the
// record.
int delete_subfield(transaction* t, int r, int f, int s) {
    record* rec = record_at(t, r);
    if (!rec) return -2;
    field* fld = field_at(rec, f);
    if (!fld) return -3;
    if (is_binary_type(rec->type)) return -4;
    subfield* sf = subfield_at(fld, s);
    if (!sf) return -5;
    if (fld->subfield_count == 1) return delete_field(t, r, f);
    // The subfield's own byte count already includes its RS, if it had one.
    int32_t removed = sf->byte_count;
    remove_at(fld->subfields, &fld->subfield_count, s);
    // At least one subfield remains, because the only-subfield case returned earlier.
    subfield* last = fld->subfields[fld->subfield_count - 1];
    // When the removed subfield was the last one, the new last subfield would keep an RS directly
    // before the field's GS, so it is dropped. For "A<RS>" (2 bytes) and "B" (1 byte), removing
    // s=1 takes off 1 byte, then 1 more for A's RS: 2 in all.
    if (s == fld->subfield_count && last->ends_with_rs) {
        last->ends_with_rs = 0;
        last->byte_count -= 1;
        removed += 1;
    }
    // The subfield is already out of the array, so only its field, record and transaction totals
    // change. LEN is rewritten afterwards because it counts its own digits.
    add_to_totals(t, rec, fld, nullptr, -removed);
    free_subfield(sf);
    return update_len(t, r);
}

int delete_field(transaction* t, int r, int f) {
    record* rec = record_at(t, r);
    if (!rec) return -2;
    field* fld = field_at(rec, f);
    if (!fld) return -3;
    if (is_binary_type(rec->type)) return -4;
    // A record with a single field is removed entirely, together with its content-field entry.
    if (rec->field_count == 1) return delete_record(t, r);
    int32_t removed = fld->byte_count;
    remove_at(rec->fields, &rec->field_count, f);
    field* last = rec->fields[rec->field_count - 1];
    if (f == rec->field_count && last->ends_with_gs) {
        last->ends_with_gs = 0;  // the record's FS ends the new last field
        last->byte_count -= 1;
        removed += 1;
    }
    // The transaction total falls too, and `update_len` may then shrink LEN by a digit.
    add_to_totals(t, rec, nullptr, nullptr, -removed);
    free_field(fld);
    return update_len(t, r);
}

// Field numbers stay ascending: the new field goes before the first higher number, or at the end.
// Space is reserved before anything moves, so -8 or -9 leaves the record untouched and the caller
// still owning `fld`.
int insert_field(transaction* t, int r, field* fld) {
    record* rec = record_at(t, r);
    if (!rec) return -2;
    if (find_field(rec, fld->field_number, nullptr, nullptr)) return -8;
    int32_t at = rec->field_count;
    for (int32_t k = 0; k < rec->field_count; ++k) {
        if (rec->fields[k]->field_number > fld->field_number) {
            at = k;
            break;
        }
    }
    if (!reserve_one(&rec->fields, rec->field_count, &rec->field_capacity)) return -9;
    insert_at(rec->fields, &rec->field_count, at, fld);
    int32_t added = fld->byte_count;
    // Binary records carry no separators. A field appended at the end makes the previous field
    // need a GS. A field inserted earlier needs one itself. Inserting 3 among 1, 2, 5 gives at=2,
    // so the new field gets the GS.
    if (is_tagged_type(rec->type) && rec->field_count > 1) {
        field* gets_gs = at == rec->field_count - 1 ? rec->fields[at - 1] : fld;
        if (!gets_gs->ends_with_gs) {
            gets_gs->ends_with_gs = 1;
            gets_gs->byte_count += 1;
            added += 1;
        }
    }
    add_to_totals(t, rec, nullptr, nullptr, added);
    return update_len(t, r);
}

namespace {

// Puts a new field where the field of the same number stands, keeping its separator.
int replace_field(transaction* t, int r, int f, field* fresh) {
    // Callers pass indexes already found valid, so nothing is checked here.
    record* rec = t->records[r];
    field* old = rec->fields[f];
    // The fresh field takes over the old one's GS, so the following field stays separated. An old
    // 12-byte field with GS, replaced by "14.005:ab" (9 + 1 = 10 bytes), gives delta -2.
    if (old->ends_with_gs) {
        fresh->ends_with_gs = 1;
        fresh->byte_count += 1;
    }
    int32_t delta = fresh->byte_count - old->byte_count;
    rec->fields[f] = fresh;
    free_field(old);
    add_to_totals(t, rec, nullptr, nullptr, delta);
    return update_len(t, r);
}

int append_text_field(record* rec, int field_number, const char* text) {
    owned<field> f;
    // On any failure, `owned` frees the field. It is released only after the record holds it.
    if (int rc = new_text_field(f.out(), rec->type, field_number, text); rc) return rc;
    if (int rc = append_field_sep(rec, f.get()); rc) return rc;
    f.release();
    return 0;
}

// A new tagged record at the end of the transaction with LEN and, but for Type 1, an IDC field,
// listed in the content field. Gives its index.
int create_record(transaction* t, int type, int* index) {
    owned<record> rec;
    if (int rc = new_record(rec.out(), type); rc) return rc;
    // The IDC text is always "01", two digits.
    char idc[8];
    std::snprintf(idc, sizeof idc, "%02d", 1);
    // "00" stands in field 1 until `update_len` below writes the record's real size. Type-1
    // records get no field 2.
    if (int rc = append_text_field(rec.get(), 1, "00"); rc) return rc;
    if (type != 1) {
        if (int rc = append_text_field(rec.get(), 2, idc); rc) return rc;
    }
    if (int rc = append_record(t, rec.get()); rc) return rc;
    rec.release();
    *index = t->record_count - 1;
    // Fails harmlessly while the Type-1 record has no content field yet.
    cnt_after_insert(t, *index, true);
    // This rewrites the "00" LEN with the byte count, which includes the LEN digits themselves.
    return update_len(t, *index);
}

int set_field_at(transaction* t, int r, int field_number, const char* text) {
    record* rec = t->records[r];
    int f = -1;
    field* existing = nullptr;
    bool exists = find_field(rec, field_number, &existing, &f);
    // `f` is the index found by `find_field`. The value goes to the existing field's first
    // subfield, first item.
    if (is_binary_type(rec->type)) {
        // Binary records keep their fixed layout: only a value can change.
        return exists ? set_item_value(t, r, f, 0, 0, text) : -3;
    }
    owned<field> fresh;
    if (int rc = new_text_field(fresh.out(), rec->type, field_number, text); rc) return rc;
    // `replace_field` always takes ownership of `fresh`, even when its LEN update fails.
    if (exists) return replace_field(t, r, f, fresh.release());
    // If insertion fails, `fresh` is still owned here and is freed on return.
    if (int rc = insert_field(t, r, fresh.get()); rc) return rc;
    fresh.release();
    return 0;
}

int set_field_of(transaction* t, int type, int field_number, const char* text, int index, bool create_any) {
    int r = find_record_index(t, type, index);
    if (r < 0) {
        // Types 1 and 2 are always created. Other tagged types are created only through
        // `set_field`. Anything else gives -8.
        bool creatable = type == 1 || type == 2 || (create_any && is_tagged_type(type));
        if (!creatable) return -8;
        if (int rc = create_record(t, type, &r); rc) return rc;
    }
    return set_field_at(t, r, field_number, text);
}

}  // namespace

int set_field(transaction* t, int type, int field_number, const char* text) {
    return set_field_of(t, type, field_number, text, 0, true);
}

int set_indexed_field(transaction* t, int type, int field_number, const char* text, int index) {
    return set_field_of(t, type, field_number, text, index, false);
}

}  // namespace lathmere
