// Editing a transaction while keeping it writable as it stands: every byte total, separator, LEN
// field and the Type-1 content field (1.003) stay right. Records, fields, subfields and items are
// addressed by their index in their parent, from 0. Every operation returns 0 or a negative code.
#pragma once

#include "transaction/model.h"

namespace lathmere {

// Makes the record's LEN equal to its byte count (LEN counts its own digits): -2 no such record,
// -4 LEN not one subfield with one item. A record without field 1 is left alone.
int update_len(transaction* t, int r);
int update_all_lens(transaction* t);
// The same for a record outside any transaction; *change receives how much its size changed.
int update_record_len(record* rec, int32_t* change);

// Inserts a text item: -2 record, -3 binary record, -4 field, -5 image data field, -6 subfield,
// -7 item position, -8 no room, -9 no memory.
int insert_item(transaction* t, int r, int f, int s, int i, const char* text);
// Replaces an item's value; for an image data field `text` names a file whose bytes become the
// value (-2 to -7 from reading it): -2 record, -3 field, -5 subfield, -6 item, -8 no memory.
int set_item_value(transaction* t, int r, int f, int s, int i, const char* text);
// Adds delta to a numeric item, written with `format` ("%d" when null).
int step_item_value(transaction* t, int r, int f, int s, int i, int delta, const char* format);

// Removes a subfield (-2 record, -3 field, -4 binary, -5 subfield); the only one removes its field.
int delete_subfield(transaction* t, int r, int f, int s);
// Removes a field (-2 record, -3 field, -4 binary); the only one removes its record.
int delete_field(transaction* t, int r, int f);
// Removes a record and its content-field entry, renumbering IDCs when its IDC is no longer used.
int delete_record(transaction* t, int r);

// Inserts a built field in field-number order: -8 the number exists, -9 no room. On success the
// record owns the field.
int insert_field(transaction* t, int r, field* f);
// Gives the first record of the type a field with that value, replacing one of the same number
// in place, creating the record (with LEN, IDC and a content-field entry) when there is none.
// A binary record only has the first item of an existing field replaced (-3 otherwise).
int set_field(transaction* t, int type, int field_number, const char* text);
// The same on the index-th record of the type; only Types 1 and 2 are created when it is
// missing (-8 for others).
int set_indexed_field(transaction* t, int type, int field_number, const char* text, int index);

// Inserts a built record at a position and its content-field entry: -3 Type-1 record,
// -4 position, -5 no room, or a content-field code. With renumber the record gets the next IDC
// and later IDCs move up. After -3, -4 or -5 the caller still owns the record; otherwise (success
// or a failure of the content-field walk) the transaction does.
int insert_record(transaction* t, int pos, record* rec, bool renumber);

// Content-field walks after a record was removed from or inserted at index r.
int cnt_after_delete(transaction* t, int r);
int cnt_after_insert(transaction* t, int r, bool renumber);

}  // namespace lathmere
