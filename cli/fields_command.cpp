// lathmere-cli fields: every field of every record.
#include "commands.h"

#include "NIST.h"

#include <cstdio>
#include <string>

namespace cli {

namespace {

// Item text with non-printable bytes shown as \xHH.
std::string printable(const char* value) {
    std::string out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(value); *p; ++p) {
        // Control bytes below 0x20 and DEL are shown as escapes, so the item separator 0x1F prints
        // as \x1F; bytes from 0x80 up are copied unchanged.
        if (*p < 0x20 || *p == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", *p);
            out += hex;
        } else {
            out += static_cast<char>(*p);
        }
    }
    return out;
}

// A record with no tags holds its image in its last field; a tagged record holds it in field 999,
// and only for types 10, 13 to 17 and 99.
bool is_image_data(int type, int field_number, bool binary, bool last_field) {
    if (binary) return last_field;
    return field_number == 999 && (type == 10 || (type >= 13 && type <= 17) || type == 99);
}

void print_field(NIST& nist, int type, int index, int field_number, const char* tag, bool data) {
    // An untagged field is labelled by type and number, so field 3 of a Type-4 record prints as
    // 4.3 (binary).
    std::string label = tag ? tag : std::to_string(type) + "." + std::to_string(field_number) + " (binary)";
    if (data) {
        int size = 0;
        nist.GetIndexedFieldSize(type, field_number, index, &size);
        std::printf("  %s <%d bytes of image data>\n", label.c_str(), size);
        return;
    }
    int subfields = nist.GetIndexedItemCount(type, field_number, index);
    std::printf("  %s", label.c_str());
    for (int s = 0; s < subfields; ++s) {
        // A subfield number is printed only when the field has more than one subfield.
        if (subfields > 1) std::printf("\n    [%d]", s);
        int items = nist.GetIndexedSubItemCount(type, field_number, index, s);
        for (int k = 0; k < items; ++k) {
            char* value = nullptr;
            // Items that cannot be read are skipped and the rest are still printed.
            if (nist.GetIndexedItemValue(type, field_number, index, &value, s, k) != 0) continue;
            // Items are joined with " | " after a single leading space.
            std::printf("%s%s", k ? " | " : " ", printable(value).c_str());
        }
    }
    std::printf("\n");
}

}  // namespace

int run_fields(const args& a) {
    if (a.size() != 1) {
        report("usage: lathmere-cli fields FILE");
        return 2;
    }
    NIST nist;
    if (int status = load_or_report(nist, a[0]); status) return status;
    int total = nist.GetTotalRecordCount();
    for (int pos = 0; pos < total; ++pos) {
        int type = nist.GetRecordTypeByIndex(pos);
        // Positions run over the whole file, while field queries need the record's index among
        // records of its type.
        int index = index_within_type(nist, pos);
        int count = nist.GetIndexedFieldCount(type, index);
        std::printf("record %d: type %d\n", pos, type);
        for (int k = 0; k < count; ++k) {
            int number = 0;
            const char* tag = nullptr;
            if (nist.GetIndexedFieldAt(type, index, k, &number, &tag) != 0) continue;
            print_field(nist, type, index, number, tag, is_image_data(type, number, tag == nullptr, k == count - 1));
        }
    }
    return 0;
}

}  // namespace cli
