/*
 * Builds a complete example transaction in memory and writes it to a file. build adds records in
 * order. First comes the Type-1 header through set_field. Then come tagged records, which
 * build_tagged makes (LEN, IDC, text fields and an optional image in field 999) and append_to
 * appends. One Type-4 record is made by converting a tagged Type-14. Images come from the drawing
 * functions and are stored raw or encoded by the sample encoders. Every step returns 0 or a
 * library code, and the first non-zero code stops the work and becomes write_sample_transaction's
 * result.
 */
#include "sample_transaction.h"

#include "sample_encoders.h"
#include "sample_images.h"
#include "transaction/conversions.h"
#include "transaction/editing.h"
#include "transaction/owned.h"
#include "transaction/writer.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using namespace lathmere;

namespace sample {

namespace {

using text_fields = std::vector<std::pair<int, std::string>>;

constexpr int ppi = 500;
// At 19.7 pixels per millimetre, one pixel is 100/19.7 ≈ 5.076 units of 0.01 mm, so 100 pixels
// round to 508 units.
constexpr double units_per_pixel = 5.0761423;  // minutiae positions are in 0.01 mm

std::string two_digits(int n) {
    char text[16];
    // %02d pads to two digits, so IDC 5 becomes "05"; a three-digit value prints in full.
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

// A tagged record with LEN, IDC, the given fields and, when not empty, image bytes in field 999.
int build_tagged(record** out, int type, int idc, const text_fields& fields, const std::string& image) {
    // owned frees the record on every early return, and release hands it to *out only once
    // everything has succeeded.
    owned<record> rec;
    if (int rc = new_record(rec.out(), type); rc) return rc;
    // LEN starts as "0" until update_record_len sets it. The caller's fields follow LEN and IDC in
    // the order they were given.
    text_fields all = {{1, "0"}, {2, two_digits(idc)}};
    all.insert(all.end(), fields.begin(), fields.end());
    for (const auto& [number, text] : all) {
        owned<field> f;
        if (int rc = new_text_field(f.out(), type, number, text.c_str()); rc) return rc;
        if (int rc = append_field_sep(rec.get(), f.get()); rc) return rc;
        // The owner lets go only after the append succeeds; on a failed append it still frees the
        // field.
        f.release();
    }
    if (!image.empty()) {
        owned<field> f;
        int rc = new_bytes_field(f.out(), type, 999, reinterpret_cast<const unsigned char*>(image.data()),
                                 static_cast<int32_t>(image.size()));
        // rc is assigned inside the condition, so a failure of either the creation or the append
        // returns its own code.
        if (rc || (rc = append_field_sep(rec.get(), f.get()))) return rc;
        f.release();
    }
    int32_t change = 0;
    // change receives the length difference, which is not needed here.
    if (int rc = update_record_len(rec.get(), &change); rc) return rc;
    *out = rec.release();
    return 0;
}

int append_to(transaction* t, record* rec) {
    owned<record> hold(rec);
    // Inserting at record_count places the record after every existing record.
    if (int rc = insert_record(t, t->record_count, rec, false); rc) {
        // For codes -3, -4 and -5, hold keeps the record and frees it. For any other failure, hold
        // lets go without freeing it.
        if (rc != -3 && rc != -4 && rc != -5) hold.release();  // the transaction took it
        return rc;
    }
    hold.release();
    return 0;
}

int add_tagged(transaction* t, int type, int idc, const text_fields& fields, const std::string& image = {}) {
    record* rec = nullptr;
    if (int rc = build_tagged(&rec, type, idc, fields, image); rc) return rc;
    return append_to(t, rec);
}

text_fields image_header(const picture& p, const std::string& compression, int position_field, int position) {
    // Fields 6 and 7 take the picture's width and height, 9 and 10 both take ppi, and 12 is 8 bits
    // per channel: 8 for grey and 24 for RGB.
    text_fields f = {{3, "0"}, {4, "LATHMERE"}, {5, "20261212"}, {6, std::to_string(p.width)},
                     {7, std::to_string(p.height)}, {8, "1"}, {9, std::to_string(ppi)}, {10, std::to_string(ppi)},
                     {11, compression}, {12, std::to_string(8 * p.channels)}};
    // A position_field of 0 adds no position field; the face and iris records use this.
    if (position_field) f.push_back({position_field, std::to_string(position)});
    return f;
}

// The first field with this number is replaced; if none matches, a new field is appended at the
// end.
void set_value(text_fields& fields, int number, const std::string& text) {
    for (auto& f : fields) {
        if (f.first == number) {
            f.second = text;
            return;
        }
    }
    fields.push_back({number, text});
}

std::string raw_bytes(const picture& p) { return std::string(p.pixels.begin(), p.pixels.end()); }

int add_type1(transaction* t) {
    const text_fields fields = {{2, "0502"}, {3, "1"}, {4, "CAR"}, {5, "20261212"}, {6, "4"},
                                {7, "LATHMERE00"}, {8, "LATHMERE00"}, {9, "SAMPLE-0001"}, {11, "19.69"}, {12, "19.69"}};
    for (const auto& [number, text] : fields) {
        if (int rc = set_field(t, 1, number, text.c_str()); rc) return rc;
    }
    field* cnt = nullptr;
    int index = -1;
    // Field 3 is looked up in the first record, which is the Type-1 record. If it is missing, the
    // code -3 is returned.
    if (!find_field(t->records[0], 3, &cnt, &index)) return -3;
    return insert_item(t, 0, index, 0, 1, "0");
}

// Minutiae of the first fingerprint, with its core and a delta, in the classic Type-9 fields.
int add_minutiae(transaction* t, int idc, const picture& finger) {
    auto units = [](double pixels) { return static_cast<int>(std::lround(pixels * units_per_pixel)); };
    auto position = [&](double x, double y, int theta) {
        char text[32];
        // x and y become 0.01 mm units and y is counted up from the bottom edge (height - y),
        // followed by the three-digit angle. For example, x = 100 pixels gives 0508.
        std::snprintf(text, sizeof text, "%04d%04d%03d", units(x), units(finger.height - y), theta);
        return std::string(text);
    };
    std::string minutiae;
    const int count = 14;
    for (int k = 0; k < count; ++k) {
        // The points lie on a spiral around (0.47 width, 0.45 height). Each step turns by 2.4
        // radians and moves 9 pixels outward from a starting radius of 40.
        double a = k * 2.4, r = 40 + 9 * k;
        double x = finger.width * 0.47 + r * std::cos(a), y = finger.height * 0.45 + r * 1.1 * std::sin(a);
        char index[8];
        std::snprintf(index, sizeof index, "%03d", k + 1);
        // Byte 0x1E separates minutiae, and 0x1F separates the subfields within one minutia.
        if (k) minutiae += '\x1E';
        // Each minutia holds its three-digit index, its position and angle, "60", and a letter: A
        // for odd k, B for even k.
        minutiae += std::string(index) + '\x1F' + position(x, y, (k * 47) % 360) + '\x1F' + "60" + '\x1F' + (k % 2 ? "A" : "B");
    }
    char core[16], delta[16];
    std::snprintf(core, sizeof core, "%04d%04d", units(finger.width * 0.47), units(finger.height * 0.58));
    std::snprintf(delta, sizeof delta, "%04d%04d", units(finger.width * 0.25), units(finger.height * 0.2));
    // Field 10 takes the same count that the loop used, so it always matches the number of
    // minutiae written.
    return add_tagged(t, 9, idc, {{3, "0"}, {4, "S"}, {5, "N"}, {6, "1"}, {7, "U"}, {8, core}, {9, delta},
                                  {10, std::to_string(count)}, {11, "0"}, {12, minutiae}});
}

// A binary Type-4 record: built as a tagged record, then converted.
int add_type4(transaction* t, int idc, const picture& p, int finger) {
    text_fields fields = image_header(p, "NONE", 13, finger);
    // 19.7 pixels per millimetre, the density binary fingerprint records carry.
    set_value(fields, 8, "2");
    set_value(fields, 9, "197");
    set_value(fields, 10, "197");
    record* tagged = nullptr;
    // The record is first built as a Type-14 holding the raw, uncompressed pixels.
    if (int rc = build_tagged(&tagged, 14, idc, fields, raw_bytes(p)); rc) return rc;
    // hold frees the tagged record when this function returns, whether or not the conversion
    // succeeds.
    owned<record> hold(tagged);
    record* binary = nullptr;
    int rc = convert_tagged_to_binary(&binary, tagged);
    // A result of 1 means success. Negative codes are passed on, and 0 or any other positive
    // result becomes -1.
    if (rc != 1) return rc < 0 ? rc : -1;
    return append_to(t, binary);
}

int build(transaction* t) {
    if (int rc = add_type1(t); rc) return rc;
    if (int rc = add_tagged(t, 2, 0, {{18, "DOE,JANE"}, {20, "LATHMERE SAMPLE"}, {22, "19850317"}, {24, "F"},
                                      {25, "W"}, {27, "507"}, {29, "130"}, {31, "BRO"}, {32, "BRO"},
                                      {37, "SAMPLE TRANSACTION"}});
        rc)
        return rc;
    // Fingers 1, 2, 3, 6 and 7 differ through finger % 5 and finger % 3, which move each core.
    picture thumb = fingerprint(400, 440, 1), index = fingerprint(400, 440, 2), middle = fingerprint(400, 440, 3);
    picture left_thumb = fingerprint(400, 440, 6), left_index = fingerprint(360, 400, 7);
    // The four Type-14 records store the thumb raw, then use PNG, lossless JP2 and JPEG at quality
    // 90. Field 13 holds each finger's position number.
    if (int rc = add_tagged(t, 14, 1, image_header(thumb, "NONE", 13, 1), raw_bytes(thumb)); rc) return rc;
    if (int rc = add_tagged(t, 14, 2, image_header(index, "PNG", 13, 2), encode_png(index)); rc) return rc;
    if (int rc = add_tagged(t, 14, 3, image_header(middle, "JP2L", 13, 3), encode_jp2(middle, true, 1)); rc) return rc;
    if (int rc = add_tagged(t, 14, 4, image_header(left_thumb, "JPEGB", 13, 6), encode_jpeg(left_thumb, 90, ppi)); rc)
        return rc;
    if (int rc = add_type4(t, 5, left_index, 7); rc) return rc;
    // IDC 1 is the same IDC as the thumb's Type-14, and the minutiae come from that same picture.
    if (int rc = add_minutiae(t, 1, thumb); rc) return rc;
    picture portrait = face(480, 600);
    // Position field 0 leaves field 13 free, and it is then set to "SRGB".
    text_fields face_fields = image_header(portrait, "JPEGB", 0, 0);
    set_value(face_fields, 3, "FACE");
    face_fields.push_back({13, "SRGB"});
    face_fields.push_back({20, "F"});
    if (int rc = add_tagged(t, 10, 6, face_fields, encode_jpeg(portrait, 88, 300)); rc) return rc;
    picture hand = palm(600, 700);
    // The palm is stored as lossy JP2 at about 12:1, with 21 in field 13.
    if (int rc = add_tagged(t, 15, 7, image_header(hand, "JP2", 13, 21), encode_jp2(hand, false, 12)); rc) return rc;
    picture eye = iris(320, 240);
    text_fields eye_fields = image_header(eye, "PNG", 0, 0);
    set_value(eye_fields, 3, "1");
    // The result of the last append is build's result.
    return add_tagged(t, 17, 8, eye_fields, encode_png(eye));
}

}  // namespace

int write_sample_transaction(const char* path) {
    owned<transaction> t;
    // owned frees the transaction on every path, including after the file has been written.
    if (int rc = alloc_transaction(t.out()); rc) return rc;
    if (int rc = build(t.get()); rc) return rc;
    // LEN fields are refreshed only after every record is in place, so they match the final sizes
    // before writing.
    if (int rc = update_all_lens(t.get()); rc) return rc;
    return write_transaction_file(path, t.get());
}

}  // namespace sample
