// Lookups and record-type classes.
#include "transaction/model.h"

namespace lathmere {

// Scans in field order, and the first field with the number wins. Returns 1 and fills whichever of
// out and index are non-null, or returns 0 and leaves them untouched.
int find_field(const record* r, int field_number, field** out, int* index) {
    for (int32_t k = 0; k < r->field_count; ++k) {
        if (r->fields[k]->field_number == field_number) {
            if (out) *out = r->fields[k];
            if (index) *index = k;
            return 1;
        }
    }
    return 0;
}

// An index outside 0..subfield_count-1 returns 0 and leaves *out unchanged.
int get_subfield(const field* f, int i, subfield** out) {
    if (i < 0 || i >= f->subfield_count) return 0;
    *out = f->subfields[i];
    return 1;
}

int get_item(const subfield* s, int i, item** out) {
    if (i < 0 || i >= s->item_count) return 0;
    *out = s->items[i];
    return 1;
}

int find_image_record(const transaction* t, int start, record** out, int* index) {
    // A negative start is treated as 0. Passing a previous hit's index plus one resumes the search
    // after it.
    for (int32_t k = start < 0 ? 0 : start; k < t->record_count; ++k) {
        int type = t->records[k]->type;
        if (is_field9_image_type(type) || is_field999_image_type(type)) {
            if (out) *out = t->records[k];
            if (index) *index = k;
            return 1;
        }
    }
    return 0;
}

bool is_tagged_type(int type) {
    return type == 1 || type == 2 || type == 9 || type == 10 || (type >= 13 && type <= 21) || type == 98 ||
           type == 99;
}

bool is_binary_type(int type) { return type >= 3 && type <= 8; }
bool is_field9_image_type(int type) { return type >= 3 && type <= 7; }
bool is_type8(int type) { return type == 8; }

bool is_field999_image_type(int type) { return type == 10 || (type >= 13 && type <= 17) || type == 99; }

bool is_image_record_type(int type) { return is_field9_image_type(type) || is_field999_image_type(type); }

bool is_image_field(const field* f) {
    return (is_field9_image_type(f->record_type) && f->field_number == 9) ||
           (is_type8(f->record_type) && f->field_number == 8) ||
           (is_field999_image_type(f->record_type) && f->field_number == 999);
}

// The Type-7 check for exactly 10 fields comes before the general 3–7 rule, which would otherwise
// answer 9. So a Type-7 record with 10 fields gives 10, and one with 9 fields gives 9. Types
// without image data give 0.
int image_field_number(const record* r) {
    if (is_field999_image_type(r->type)) return 999;
    if (is_type8(r->type)) return 8;
    if (r->type == 7 && r->field_count == 10) return 10;
    if (is_field9_image_type(r->type)) return 9;
    return 0;
}

bool is_image_data_field(const record* r, const field* f) {
    int number = image_field_number(r);
    // Zero is ruled out first, so a field numbered 0 is not taken as image data.
    return number != 0 && f->field_number == number;
}

bool is_separator(int c) { return c >= 28 && c < 32; }

}  // namespace lathmere
