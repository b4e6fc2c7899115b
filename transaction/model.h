// In-memory tree of an ANSI/NIST-ITL transaction: transaction > record > field > subfield > item.
// Every level keeps the exact number of bytes it occupies when written, separators included.
// Plain structures allocated with malloc; a parent owns its children.
#pragma once

#include <cstdint>

namespace lathmere {

constexpr int FS = 0x1C;  // ends a record
constexpr int GS = 0x1D;  // ends a field
constexpr int RS = 0x1E;  // ends a subfield
constexpr int US = 0x1F;  // ends an information item

constexpr int32_t initial_capacity = 100;  // arrays and value buffers grow by this much
constexpr int tag_buffer_size = 21;        // zero-filled tag buffer; tags are at most 20 characters

struct item {
    int32_t byte_count;     // bytes written: text length (+1 for US), integer width, or data length
    int32_t length;         // meaningful bytes in value
    int32_t capacity;       // bytes allocated for value
    unsigned char* value;   // text (zero-terminated) or raw bytes
    int32_t ends_with_us;
    int32_t is_data;        // raw data bytes: written as they are whatever their count
};

struct subfield {
    int32_t byte_count;
    int32_t item_count;
    int32_t item_capacity;
    item** items;
    int32_t ends_with_rs;
};

struct field {
    char* tag;              // tag text as written ("14.999:"), or null for fields of binary records read from file
    int32_t record_type;
    int32_t field_number;
    int32_t byte_count;
    int32_t subfield_count;
    int32_t subfield_capacity;
    subfield** subfields;
    int32_t ends_with_gs;
};

struct record {
    int32_t type;
    int32_t declared_length;  // LEN as read; -1 for a new record
    int32_t byte_count;
    int32_t field_count;
    int32_t field_capacity;
    field** fields;
    int32_t ends_with_fs;
};

struct transaction {
    int32_t version;          // atoi of field 1.002; -1 when not read
    int32_t byte_count;
    int32_t record_count;
    int32_t record_capacity;
    record** records;
};

// Allocation: 0, -2 when the structure, -3 when its array or buffer cannot be allocated.
int alloc_transaction(transaction** out);
int alloc_record(record** out);
int alloc_field(field** out);
int alloc_subfield(subfield** out);
int alloc_item(item** out);

// Release an element with everything below it; null is allowed.
void free_transaction(transaction* t);
void free_record(record* r);
void free_field(field* f);
void free_subfield(subfield* s);
void free_item(item* i);

// Creation helpers: 0, -2 / -3 on allocation failure (new_field: -3 also when the tag would not fit).
int new_record(record** out, int type);
int new_field(field** out, int type, int field_number);
int set_field_ids(field* f, int type, int field_number);
int new_text_item(item** out, const char* text);
int new_bytes_item(item** out, const unsigned char* bytes, int32_t n);
int new_text_subfield(subfield** out, const char* text);
int new_bytes_subfield(subfield** out, const unsigned char* bytes, int32_t n);
int new_text_field(field** out, int type, int field_number, const char* text);
int new_bytes_field(field** out, int type, int field_number, const unsigned char* bytes, int32_t n);

// Appending: 0, or -2 when the array cannot grow (nothing changes then). The parent's
// byte_count grows by the child's; the _sep variants first give the previous sibling its separator.
int append_record(transaction* t, record* r);
int append_field(record* r, field* f);
int append_subfield(field* f, subfield* s);
int append_item(subfield* s, item* i);
int append_field_sep(record* r, field* f);
int append_subfield_sep(field* f, subfield* s);
int append_item_sep(subfield* s, item* i);

// One byte onto a text item, kept zero-terminated: 0 or -2.
int append_char(item* i, unsigned char c);
// n bytes onto a text item with the same buffer growth as n calls of append_char: 0 or -2.
int append_chars(item* i, const unsigned char* bytes, int32_t n);

// Deep copies: 0, -2 (structure), -3 (tag or value buffer), -4 (subfield array of a field).
int copy_field(field** out, const field* src);
int copy_subfield(subfield** out, const subfield* src);
int copy_item(item** out, const item* src);

// Lookups: 1 when found (element and index written), 0 when not.
int find_field(const record* r, int field_number, field** out, int* index);
int get_subfield(const field* f, int i, subfield** out);
int get_item(const subfield* s, int i, item** out);
int find_image_record(const transaction* t, int start, record** out, int* index);

// Record-type classes.
bool is_tagged_type(int type);
bool is_binary_type(int type);           // 3 to 8
bool is_field9_image_type(int type);     // 3 to 7: image bytes in field 9
bool is_type8(int type);
bool is_field999_image_type(int type);   // 10, 13 to 17, 99
bool is_image_record_type(int type);     // 3 to 7 and the field-999 class; not 8
bool is_image_field(const field* f);
// Number of the field that holds a record's image bytes: 999, 9, 8, or 10 for a Type-7 record of
// the 33-byte layout (which has ten fields); 0 for a record without image data.
int image_field_number(const record* r);
// True for the field of the record that holds its image bytes.
bool is_image_data_field(const record* r, const field* f);
bool is_separator(int c);

}  // namespace lathmere
