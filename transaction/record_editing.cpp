// Removing and inserting whole records, with the content field (1.003) and IDCs kept in step.
#include "transaction/edit_paths.h"
#include "transaction/editing.h"
#include "transaction/numbers.h"
#include "transaction/owned.h"

#include <cstdio>

namespace lathmere {

namespace {

// Holds 1.003 both as a pointer and as a field index in record 0, because the edit helpers address
// values by record, field, subfield and item index.
struct content_field {
    record* type1;
    field* cnt;
    int index;  // field index of 1.003 in record 0
};

// Record 0 must be the Type-1 record (missing_type1) holding 1.003 (missing_cnt).
int find_content_field(const transaction* t, content_field* out, int missing_type1, int missing_cnt) {
    record* type1 = record_at(t, 0);
    if (!type1 || type1->type != 1) return missing_type1;
    field* cnt = nullptr;
    int index = -1;
    if (!find_field(type1, 3, &cnt, &index)) return missing_cnt;
    *out = {type1, cnt, index};
    return 0;
}

// IDC of content-field entry k, or -1 when it has no second item.
int entry_idc(const field* cnt, int k) {
    const subfield* sf = cnt->subfields[k];
    if (sf->item_count < 2) return -1;
    // Text that is not a number parses as 0 here, not -1.
    return text_to_int(reinterpret_cast<const char*>(sf->items[1]->value));
}

// Steps the IDC of entry k and of record k's field 2 by delta.
int step_idc(transaction* t, const content_field& c, int k, int delta) {
    // Entry k of 1.003 describes record k, so both copies of the IDC move together. The content
    // entry is stepped first, so -10 (record or field 2 missing) and -11 (field 2 is not one
    // subfield of one item) are found after that entry has already changed.
    if (int rc = step_item_value(t, 0, c.index, k, 1, delta, "%02d"); rc) return rc;
    record* rec = record_at(t, k);
    int f = -1;
    field* idc = nullptr;
    if (!rec || !find_field(rec, 2, &idc, &f)) return -10;
    if (idc->subfield_count != 1 || idc->subfields[0]->item_count != 1) return -11;
    return step_item_value(t, k, f, 0, 0, delta, "%02d");
}

int add_entry_subfield(transaction* t, const content_field& c, int r) {
    field* cnt = c.cnt;
    if (!reserve_one(&cnt->subfields, cnt->subfield_count, &cnt->subfield_capacity)) return -6;
    owned<subfield> sf;
    if (alloc_subfield(sf.out())) return -6;
    insert_at(cnt->subfields, &cnt->subfield_count, r, sf.release());
    // Entries are joined by RS. If the new entry is last, the entry before it gains the RS;
    // otherwise the new entry does. With 3 entries, inserting at 3 marks entry 2, while inserting
    // at 1 marks the new entry 1. Either way, one byte is added to the totals.
    if (cnt->subfield_count > 1) {
        subfield* gets_rs = r == cnt->subfield_count - 1 ? cnt->subfields[r - 1] : cnt->subfields[r];
        gets_rs->ends_with_rs = 1;
        gets_rs->byte_count += 1;
        add_to_totals(t, c.type1, cnt, nullptr, 1);
    }
    return 0;
}

// Writes the new IDC into record r's field 2, then moves every later entry whose IDC is at or
// above it up by one. For example, later IDCs 1 and 2 with a new IDC of 1 become 2 and 3.
int renumber_after_insert(transaction* t, const content_field& c, int r, int idc) {
    record* rec = record_at(t, r);
    int f = -1;
    field* idc_field = nullptr;
    if (!rec || !find_field(rec, 2, &idc_field, &f)) return -8;
    char text[16];
    std::snprintf(text, sizeof text, "%02d", idc);
    if (int rc = set_item_value(t, r, f, 0, 0, text); rc) return rc;
    for (int k = r + 1; k < c.cnt->subfield_count; ++k) {
        int other = entry_idc(c.cnt, k);
        if (other < 0) return -9;
        if (other >= idc) {
            if (int rc = step_idc(t, c, k, +1); rc) return rc;
        }
    }
    return 0;
}

}  // namespace

// Runs after record r has left the records array. Removes entry r and lowers item 1 of entry 0 by
// one. If no entry from 1 on still uses the deleted IDC, it closes the gap by lowering every
// larger IDC. Deleting the 1 from IDCs 1, 2, 2, 3 turns them into 1, 1, 2; deleting one of the 2s
// leaves them unchanged.
int cnt_after_delete(transaction* t, int r) {
    content_field c{};
    if (int rc = find_content_field(t, &c, -2, -3); rc) return rc;
    if (r < 0 || r >= c.cnt->subfield_count) return -4;
    int deleted = entry_idc(c.cnt, r);
    if (deleted < 0) return -5;
    if (int rc = delete_subfield(t, 0, c.index, r); rc) return rc;
    if (c.cnt->subfield_count < 1) return -6;
    if (c.cnt->subfields[0]->item_count < 2) return -7;
    if (int rc = step_item_value(t, 0, c.index, 0, 1, -1, "%d"); rc) return rc;
    for (int k = 1; k < c.cnt->subfield_count; ++k) {
        if (entry_idc(c.cnt, k) == deleted) return 0;  // the IDC is still in use
    }
    for (int k = 1; k < c.cnt->subfield_count; ++k) {
        int idc = entry_idc(c.cnt, k);
        if (idc < 0) return -9;
        if (idc > deleted) {
            if (int rc = step_idc(t, c, k, -1); rc) return rc;
        }
    }
    return 0;
}

int delete_record(transaction* t, int r) {
    record* rec = record_at(t, r);
    if (!rec) return -2;
    remove_at(t->records, &t->record_count, r);
    // The record leaves the array before the 1.003 update, so the record indexes used there
    // already refer to the shifted array. The record is freed whatever the update returns.
    t->byte_count -= rec->byte_count;
    int rc = cnt_after_delete(t, r);
    free_record(rec);
    return rc;
}

int cnt_after_insert(transaction* t, int r, bool renumber) {
    content_field c{};
    if (int rc = find_content_field(t, &c, -2, -3); rc) return rc;
    if (r < 0 || r > c.cnt->subfield_count) return -4;
    int idc = 0;
    // With renumbering, the IDC is one more than the largest IDC among entries 1 to r-1, or 0 when
    // there are none; IDCs 0, 1, 1 give 2. Without it, the record's own field 2 supplies the IDC.
    if (renumber) {
        for (int k = 1; k < r; ++k) {
            int other = entry_idc(c.cnt, k);
            if (other < 0) return -5;
            if (other + 1 > idc) idc = other + 1;
        }
    } else {
        record* rec = record_at(t, r);
        field* idc_field = nullptr;
        if (!rec || !find_field(rec, 2, &idc_field, nullptr) || idc_field->subfield_count < 1 ||
            idc_field->subfields[0]->item_count < 1)
            return -6;
        idc = text_to_int(reinterpret_cast<const char*>(idc_field->subfields[0]->items[0]->value));
    }
    if (int rc = add_entry_subfield(t, c, r); rc) return rc;
    char type_text[16], idc_text[16];
    std::snprintf(type_text, sizeof type_text, "%u", static_cast<unsigned>(t->records[r]->type));
    std::snprintf(idc_text, sizeof idc_text, "%02d", idc);
    if (int rc = insert_item(t, 0, c.index, r, 0, type_text); rc) return rc;
    if (int rc = insert_item(t, 0, c.index, r, 1, idc_text); rc) return rc;
    // Entry 0 must hold exactly two items before its item 1 is raised for the added record.
    if (c.cnt->subfields[0]->item_count != 2) return -7;
    if (int rc = step_item_value(t, 0, c.index, 0, 1, +1, "%d"); rc) return rc;
    return renumber ? renumber_after_insert(t, c, r, idc) : 0;
}

int insert_record(transaction* t, int pos, record* rec, bool renumber) {
    // Type-1 records are refused because record 0 is the Type-1 record that holds 1.003. A pos
    // equal to record_count appends. Once inserted, rec stays in the transaction even when the
    // 1.003 update returns a code.
    if (rec->type == 1) return -3;
    if (pos < 0 || pos > t->record_count) return -4;
    if (!reserve_one(&t->records, t->record_count, &t->record_capacity)) return -5;
    insert_at(t->records, &t->record_count, pos, rec);
    t->byte_count += rec->byte_count;
    return cnt_after_insert(t, pos, renumber);
}

}  // namespace lathmere
