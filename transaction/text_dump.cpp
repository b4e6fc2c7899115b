/*
 * Walks every record, field, subfield and item of a transaction and prints one line per item. Each
 * line carries the item's 1-based record.field.subfield.item position, the record type and a
 * three-digit field number. Fields that is_image_data_field selects are written as raw bytes to a
 * side file, and that file's name is printed in place of the value. The walk stops at the first
 * field that fails, and the dump's own write and close errors are checked last.
 */
#include "transaction/text_dump.h"

#include <cstdio>
#include <string>

namespace lathmere {

namespace {

void print_line(std::FILE* out, int r, int f, int s, int i, const record* rec, const field* fld, const char* value) {
    std::fprintf(out, "%d.%d.%d.%d [%u.%03u]%c%s%c\n", r, f, s, i, static_cast<unsigned>(rec->type),
                 static_cast<unsigned>(fld->field_number), '=', value, US);
}

int dump_side_file(std::FILE* out, const record* rec, int r, int f, const field* fld, const char* side_folder) {
    char name[64];
    // r and f are 1-based positions, so record 2, field 5 gives "fld_2_5.tmp", and "wb" truncates
    // any earlier file of that name.
    std::snprintf(name, sizeof name, "fld_%d_%d.tmp", r, f);
    std::string path = side_folder ? std::string(side_folder) + "/" + name : std::string(name);
    std::FILE* side = std::fopen(path.c_str(), "wb");
    if (!side) return -3;
    // Only the first item of the first subfield is saved; without one, an empty side file is still
    // created.
    const item* data = fld->subfield_count > 0 && fld->subfields[0]->item_count > 0 ? fld->subfields[0]->items[0] : nullptr;
    size_t n = data && data->length > 0 ? static_cast<size_t>(data->length) : 0;
    if (n > 0 && std::fwrite(data->value, 1, n, side) != n) {
        std::fclose(side);
        return -4;
    }
    if (std::fclose(side) != 0) return -5;
    // The printed value is the bare file name without the folder, always at position 1.1.
    print_line(out, r, f, 1, 1, rec, fld, name);
    return 0;
}

int dump_field(std::FILE* out, const record* rec, int r, int f, const field* fld, const char* side_folder) {
    if (is_image_data_field(rec, fld)) return dump_side_file(out, rec, r, f, fld, side_folder);
    for (int32_t s = 0; s < fld->subfield_count; ++s) {
        const subfield* sf = fld->subfields[s];
        for (int32_t i = 0; i < sf->item_count; ++i) {
            print_line(out, r, f, s + 1, i + 1, rec, fld, reinterpret_cast<const char*>(sf->items[i]->value));
        }
    }
    return 0;
}

}  // namespace

int write_text_dump(const char* path, const transaction* t, const char* side_folder) {
    std::FILE* out = std::fopen(path, "wb");
    if (!out) return -2;
    int rc = 0;
    // The rc == 0 test in both loops stops the walk at the first non-zero result.
    for (int32_t r = 0; r < t->record_count && rc == 0; ++r) {
        const record* rec = t->records[r];
        for (int32_t f = 0; f < rec->field_count && rc == 0; ++f) rc = dump_field(out, rec, r + 1, f + 1, rec->fields[f], side_folder);
    }
    // print_line does not check fprintf, so a failed write surfaces only through the stream's
    // error flag here.
    if (std::ferror(out) && rc == 0) rc = -4;
    bool closed = std::fclose(out) == 0;
    // A failed close after an earlier error turns that error into -3.
    if (rc) return closed ? rc : -3;
    return closed ? 0 : -4;
}

}  // namespace lathmere
