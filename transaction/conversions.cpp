/*
 * Converts image records between tagged Types 13 and 14 and binary Types 4 and 6 inside a
 * transaction. nist_to_iafis and iafis_to_nist hand a type test and a converter to convert_all,
 * which walks the records after index 0 and swaps each converted one in place. A converter returns
 * 1 with a new record, 0 to leave the record as it is, or a negative code that stops the walk.
 * Shared values such as agency, date and nominal density come from the fields of record 0.
 */
#include "transaction/conversions.h"

#include "transaction/editing.h"
#include "transaction/numbers.h"
#include "transaction/owned.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace lathmere {

namespace {

// Bounds of the accepted density as tagged_density gives it: units 1 divide the count by 25.4 and
// units 2 by 10, so 500 with units 1 gives 19.685, inside the band.
constexpr double lowest_density = 19.490000000000002;  // the double just above 19.49
constexpr double highest_density = 19.89;

// Text of the first item of the first subfield, or null when the field is absent or either list is
// empty.
const char* first_value(const record* rec, int number) {
    field* f = nullptr;
    if (!find_field(rec, number, &f, nullptr) || f->subfield_count < 1 || f->subfields[0]->item_count < 1) return nullptr;
    return reinterpret_cast<const char*>(f->subfields[0]->items[0]->value);
}

// A field of a binary record: its width on the field, its subfield and each item.
void set_width(field* f, int32_t width) {
    f->byte_count = width;
    // Binary fields carry no separators, so every end flag is cleared.
    f->ends_with_gs = 0;
    for (int32_t s = 0; s < f->subfield_count; ++s) {
        subfield* sf = f->subfields[s];
        sf->byte_count = width;
        sf->ends_with_rs = 0;
        for (int32_t k = 0; k < sf->item_count; ++k) {
            // A lone item takes the whole width; several items are one byte each, as for the six
            // FGP bytes.
            sf->items[k]->byte_count = sf->item_count == 1 ? width : 1;
            sf->items[k]->ends_with_us = 0;
        }
    }
}

// Copies field number into out as new_number with the given width; an absent source field returns
// the caller's code missing.
int append_copy(record* out, const record* src, int number, int new_number, int32_t width, int missing) {
    field* source = nullptr;
    if (!find_field(src, number, &source, nullptr)) return missing;
    owned<field> copy;
    if (int rc = copy_field(copy.out(), source); rc) return rc;
    if (int rc = set_field_ids(copy.get(), out->type, new_number); rc) return rc;
    set_width(copy.get(), width);
    if (int rc = append_field(out, copy.get()); rc) return rc;
    copy.release();
    return 0;
}

int append_number_field(record* out, int number, const char* text) {
    owned<field> f;
    if (int rc = new_text_field(f.out(), out->type, number, text); rc) return rc;
    set_width(f.get(), 1);
    if (int rc = append_field(out, f.get()); rc) return rc;
    f.release();
    return 0;
}

// FGP of a binary record: the first item of each of the first six subfields of the tagged
// finger-position field, then 255 until there are six.
int append_fgp(record* out, const record* src) {
    field* fgp = nullptr;
    if (!find_field(src, 13, &fgp, nullptr)) return -9;
    owned<field> f;
    if (int rc = new_field(f.out(), out->type, 4); rc) return rc;
    owned<subfield> sf;
    if (int rc = alloc_subfield(sf.out()); rc) return rc;
    // A source field with subfields 2 and 3 yields items 2, 3, 255, 255, 255, 255.
    for (int k = 0; k < 6; ++k) {
        const char* text = "255";
        if (k < fgp->subfield_count && fgp->subfields[k]->item_count > 0)
            text = reinterpret_cast<const char*>(fgp->subfields[k]->items[0]->value);
        owned<item> it;
        if (int rc = new_text_item(it.out(), text); rc) return rc;
        if (int rc = append_item(sf.get(), it.get()); rc) return rc;
        it.release();
    }
    if (int rc = append_subfield(f.get(), sf.get()); rc) return rc;
    sf.release();
    set_width(f.get(), 6);
    if (int rc = append_field(out, f.get()); rc) return rc;
    f.release();
    return 0;
}

int append_data_copy(record* out, const record* src, int number, int new_number, int missing) {
    field* source = nullptr;
    if (!find_field(src, number, &source, nullptr) || source->subfield_count < 1 || source->subfields[0]->item_count < 1)
        return missing;
    const item* data = source->subfields[0]->items[0];
    owned<field> f;
    if (int rc = new_bytes_field(f.out(), out->type, new_number, data->value, data->length); rc) return rc;
    // The image field's width is its own byte length, as binary records have no separators.
    set_width(f.get(), data->length);
    if (int rc = append_field(out, f.get()); rc) return rc;
    f.release();
    return 0;
}

int build_binary(record** out, const record* src, int type, double density, const char* gca) {
    owned<record> rec;
    if (int rc = alloc_record(rec.out()); rc) return rc;
    rec->type = type;
    // Fields go in layout A order with widths 4, 1, 1, 6, 1, 2, 2, 1, then the image, each failing
    // with its own code when the source lacks it.
    if (int rc = append_copy(rec.get(), src, 1, 1, 4, -6); rc) return rc;
    if (int rc = append_copy(rec.get(), src, 2, 2, 1, -7); rc) return rc;
    if (int rc = append_copy(rec.get(), src, 3, 3, 1, -8); rc) return rc;
    if (int rc = append_fgp(rec.get(), src); rc) return rc;
    // ISR is 0 only when density is exactly 19.7, as from units 2 with 197; every other accepted
    // density gives 1.
    if (int rc = append_number_field(rec.get(), 5, density == 19.7 ? "0" : "1"); rc) return rc;
    if (int rc = append_copy(rec.get(), src, 6, 6, 2, -10); rc) return rc;
    if (int rc = append_copy(rec.get(), src, 7, 7, 2, -11); rc) return rc;
    if (int rc = append_number_field(rec.get(), 8, gca); rc) return rc;
    if (int rc = append_data_copy(rec.get(), src, 999, 9, -12); rc) return rc;
    // LEN is the image width plus the 18-byte header, so a 2-byte image gives 20; the copied field
    // 1 still holds the tagged record's length, so its items are freed and replaced.
    int32_t total = rec->fields[8]->byte_count + 18;
    char text[16];
    std::snprintf(text, sizeof text, "%d", total);
    owned<item> len;
    if (int rc = new_text_item(len.out(), text); rc) return rc;
    len->byte_count = 4;
    subfield* len_sf = rec->fields[0]->subfields[0];
    for (int32_t k = 0; k < len_sf->item_count; ++k) free_item(len_sf->items[k]);
    len_sf->items[0] = len.release();
    len_sf->item_count = 1;
    rec->byte_count = rec->declared_length = total;
    *out = rec.release();
    // Returning 1 tells convert_all that *out holds a new record.
    return 1;
}

int append_tagged(record* rec, int number, const char* text) {
    owned<field> f;
    if (int rc = new_text_field(f.out(), rec->type, number, text); rc) return rc;
    if (int rc = append_field_sep(rec, f.get()); rc) return rc;
    f.release();
    return 0;
}

// Finger positions of a binary record as subfields: the first item, then each further one up to
// the first 255.
int append_finger_positions(record* rec, const record* src) {
    field* fgp = nullptr;
    // Reads the single FGP subfield of a binary record; items 2, 3, 255, 255, 255, 255 give
    // subfields 2 and 3, and a leading 255 is kept.
    if (!find_field(src, 4, &fgp, nullptr) || fgp->subfield_count < 1 || fgp->subfields[0]->item_count < 1) return -12;
    const subfield* items = fgp->subfields[0];
    owned<field> f;
    if (int rc = new_field(f.out(), rec->type, 13); rc) return rc;
    for (int32_t k = 0; k < items->item_count; ++k) {
        const char* text = reinterpret_cast<const char*>(items->items[k]->value);
        if (k > 0 && std::strcmp(text, "255") == 0) break;
        owned<subfield> sf;
        if (int rc = new_text_subfield(sf.out(), text); rc) return rc;
        if (int rc = append_subfield_sep(f.get(), sf.get()); rc) return rc;
        sf.release();
    }
    if (int rc = append_field_sep(rec, f.get()); rc) return rc;
    f.release();
    return 0;
}

int build_tagged(record** out, const transaction* t, const record* src, int type, int bits, double density,
                 const char* compression) {
    // Agency and date come from record 0; each missing required value returns its own code.
    const char* idc = first_value(src, 2);
    if (!idc) return -7;
    const char* agency = first_value(t->records[0], 8);
    if (!agency) return -8;
    const char* date = first_value(t->records[0], 5);
    if (!date) return -9;
    const char* width = first_value(src, 6);
    if (!width) return -10;
    const char* height = first_value(src, 7);
    if (!height) return -11;
    char idc_text[16], scale[32], bits_text[8];
    // IDC is zero-padded to two digits, so 3 becomes 03.
    std::snprintf(idc_text, sizeof idc_text, "%02d", text_to_int(idc));
    // Density times ten, rounded: 19.685 gives 197, matching units code 2 in field 8, which
    // tagged_density divides by 10.
    std::snprintf(scale, sizeof scale, "%d", static_cast<int>(std::floor(density * 10 + 0.5)));
    std::snprintf(bits_text, sizeof bits_text, "%d", bits);

    owned<record> rec;
    if (int rc = new_record(rec.out(), type); rc) return rc;
    const std::pair<int, const char*> fields[] = {{1, "0"},      {2, idc_text}, {3, first_value(src, 3)}, {4, agency},
                                                  {5, date},     {6, width},    {7, height},             {8, "2"},
                                                  {9, scale},    {10, scale},   {11, compression},       {12, bits_text}};
    for (const auto& [number, text] : fields) {
        if (int rc = append_tagged(rec.get(), number, text); rc) return rc;
    }
    if (int rc = append_finger_positions(rec.get(), src); rc) return rc;
    field* data = nullptr;
    if (!find_field(src, 9, &data, nullptr) || data->subfield_count < 1 || data->subfields[0]->item_count < 1) return -13;
    const item* image = data->subfields[0]->items[0];
    owned<field> image_field;
    if (int rc = new_bytes_field(image_field.out(), type, 999, image->value, image->length); rc) return rc;
    if (int rc = append_field_sep(rec.get(), image_field.get()); rc) return rc;
    image_field.release();
    // The record's length field is updated once all fields are in place.
    int32_t change = 0;
    if (int rc = update_record_len(rec.get(), &change); rc) return rc;
    *out = rec.release();
    return 1;
}

using converter = int (*)(record**, const transaction*, int);

// Adapts convert_tagged_to_binary to the converter signature, which also passes the transaction
// and index.
int tagged_converter(record** out, const transaction* t, int index) {
    return convert_tagged_to_binary(out, t->records[index]);
}

// Replaces each record of the source types, found from index 1 on, by its conversion.
int convert_all(transaction* t, bool (*is_source)(int), converter convert) {
    for (int32_t i = 1; i < t->record_count;) {
        int found = -1;
        for (int32_t k = i; k < t->record_count; ++k) {
            if (is_source(t->records[k]->type)) {
                found = k;
                break;
            }
        }
        if (found < 0) return 0;
        record* fresh = nullptr;
        int rc = convert(&fresh, t, found);
        if (rc < 0) return rc;
        if (rc == 1) {
            // Inserting at found shifts the old record to found + 1, which is then deleted.
            if (int ins = insert_record(t, found, fresh, false); ins) {
                if (ins == -3 || ins == -4 || ins == -5) free_record(fresh);
                return ins;
            }
            if (int del = delete_record(t, found + 1); del) return del;
        }
        // The search resumes after the new or unchanged record, so a converted record is never
        // converted again.
        i = found + 1;
    }
    return 0;
}

}  // namespace

// Returns 1 without setting density when units are 0, and -5 for units other than 0, 1 and 2;
// field 9 must exist though the vertical count comes from field 10.
int tagged_density(const record* rec, double* density) {
    if (!find_field(rec, 9, nullptr, nullptr)) return -2;
    const char* vertical = first_value(rec, 10);
    if (!vertical) return -3;
    const char* units = first_value(rec, 8);
    if (!units) return -4;
    double v = text_to_int(vertical);
    switch (text_to_int(units)) {
    case 0: return 1;
    case 1: *density = v / 25.4; return 0;
    case 2: *density = v / 10.0; return 0;
    default: return -5;
    }
}

// Reads the nominal density from field 12 of record 0; unparsable text gives 0, and Types 3 and 5
// take half, so 19.69 becomes 9.845.
int binary_density(const transaction* t, int index, double* density) {
    if (index < 0 || index >= t->record_count) return -2;
    const record* rec = t->records[index];
    if (rec->type < 3 || rec->type > 7) return -3;
    const char* nominal = first_value(t->records[0], 12);
    if (!nominal) return -4;
    float value = 0;
    if (std::sscanf(nominal, "%f", &value) != 1) value = 0;
    *density = (rec->type == 3 || rec->type == 5) ? value / 2.0f : value;
    return 0;
}

// Only NONE or WSQ20 compression, a density inside the band and 8 or 1 bits convert, to Type 4 or
// 6; anything else returns 0 and the record stays.
int convert_tagged_to_binary(record** out, const record* rec) {
    if (rec->type != 13 && rec->type != 14) return -3;
    const char* compression = first_value(rec, 11);
    if (!compression) return -4;
    const char* gca = nullptr;
    if (std::strcmp(compression, "NONE") == 0) gca = "0";
    if (std::strcmp(compression, "WSQ20") == 0) gca = "1";
    if (!gca) return 0;
    double density = 0;
    int rc = tagged_density(rec, &density);
    if (rc < 0) return rc;
    if (rc == 1 || density < lowest_density || density > highest_density) return 0;
    const char* bits = first_value(rec, 12);
    if (!bits) return -5;
    int bpp = text_to_int(bits);
    if (bpp != 8 && bpp != 1) return 0;
    return build_binary(out, rec, bpp == 8 ? 4 : 6, density, gca);
}

// Types 3 and 5 return 0 and stay as they are; GCA 0 or 1 selects NONE or WSQ20.
int convert_binary_to_tagged(record** out, const transaction* t, int index) {
    if (index < 1 || index >= t->record_count) return -2;
    const record* rec = t->records[index];
    if (rec->type == 3 || rec->type == 5) return 0;
    if (rec->type != 4 && rec->type != 6) return -3;
    int bits = rec->type == 4 ? 8 : 1;
    const char* gca = first_value(rec, 8);
    if (!gca) return -4;
    const char* compression = nullptr;
    if (std::strcmp(gca, "0") == 0) compression = "NONE";
    if (std::strcmp(gca, "1") == 0) compression = "WSQ20";
    if (!compression) return 0;
    double density = 0;
    if (int rc = binary_density(t, index, &density); rc) return rc;
    // Only the lower density bound is checked in this direction.
    if (density < lowest_density) return 0;
    const char* imp = first_value(rec, 3);
    if (!imp) return -5;
    int impression = text_to_int(imp);
    if (impression > 7) return -6;
    // Impressions up to 3 give Type 14 and 4 to 7 give Type 13; above 7 returns -6 earlier.
    return build_tagged(out, t, rec, impression <= 3 ? 14 : 13, bits, density, compression);
}

int nist_to_iafis(transaction* t) {
    // convert_all skips record 0, so with fewer than two records there is nothing to convert.
    if (t->record_count < 2) return 0;
    return convert_all(t, [](int type) { return type == 13 || type == 14; }, tagged_converter);
}

int iafis_to_nist(transaction* t) {
    if (t->record_count < 2) return 0;
    // Type-6 records are selected too: the binary-to-tagged step handles them, and the other
    // direction produces them from 1-bit Type-13/14 records.
    return convert_all(t, [](int type) { return type == 3 || type == 4 || type == 6; }, convert_binary_to_tagged);
}

}  // namespace lathmere
