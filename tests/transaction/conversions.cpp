// Fingerprint records between the tagged Types 13/14 and the binary Types 4/6.
#include "support/load_transaction.h"
#include "support/transaction_bytes.h"
#include "transaction/conversions.h"
#include "transaction/numbers.h"
#include "transaction/owned.h"
#include "transaction/reader.h"
#include "transaction/writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lathmere;
using namespace lathmere::test;

namespace {

// Returns the text of item i in subfield s of the field with that number, read as a
// null-terminated string; when find_field finds no such field it returns "<missing>", so an absent
// field fails the comparison instead of dereferencing null.
std::string value(const record* r, int number, int s = 0, int i = 0) {
    field* f = nullptr;
    if (!find_field(r, number, &f, nullptr)) return "<missing>";
    return reinterpret_cast<const char*>(f->subfields[s]->items[i]->value);
}

// Collects only the first subfield's items; a missing field yields an empty vector.
std::vector<std::string> items(const record* r, int number) {
    field* f = nullptr;
    std::vector<std::string> out;
    if (!find_field(r, number, &f, nullptr)) return out;
    for (int k = 0; k < f->subfields[0]->item_count; ++k) out.emplace_back(reinterpret_cast<char*>(f->subfields[0]->items[k]->value));
    return out;
}

// Builds a tagged Type-14 fixture whose IDC goes into field 2 as two digits (1 becomes "01").
// Field 9 and field 10 both get scale, and the default FGP holds two subfields, "2" and "3", split
// by the 0x1E separator.
fixture_record type14(int idc, const std::string& units, const std::string& scale, const std::string& compression,
                      const std::string& bits, const std::string& fgp = "2\x1E" "3", const std::string& data = "pixels") {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", idc);
    return {14, idc,
            tagged_record(14, {{2, text}, {3, "1"}, {4, "AGENCY"}, {5, "20261212"}, {6, "3"}, {7, "2"},
                               {8, units}, {9, scale}, {10, scale}, {11, compression}, {12, bits}, {13, fgp},
                               {999, data}})};
}

// Writes and reads back, giving the reloaded tree.
int round_trip(const transaction* t, owned<transaction>& back) {
    // The file is written and read back while dir is still in scope; a non-zero write code is
    // returned without attempting the read.
    temp_dir dir;
    if (int rc = write_transaction_file(dir.file("c.an2").c_str(), t); rc) return rc;
    return read_transaction_file(dir.file("c.an2").c_str(), back.out());
}

}  // namespace

// The cases expect conversion to Type 4 only for WSQ or uncompressed 8-bit images at 19.7 px/mm or
// 500 ppi, and 1-bit images to become Type 6. 20.0 px/mm, JPEGB and 24 bits stay Type 14. The
// expected ISR is "0" for 19.7 px/mm and "1" for 19.6 px/mm and 500 ppi.
TEST(Conversions, TaggedToBinaryByDensityCompressionAndDepth) {
    struct {
        const char* what;
        fixture_record rec;
        int type_after;
        const char* isr;
    } cases[] = {
        {"WSQ at 19.7 px/mm", type14(1, "2", "197", "WSQ20", "8"), 4, "0"},
        {"19.6 px/mm", type14(1, "2", "196", "WSQ20", "8"), 4, "1"},
        {"20.0 px/mm stays", type14(1, "2", "200", "WSQ20", "8"), 14, nullptr},
        {"500 ppi in inches", type14(1, "1", "500", "NONE", "8"), 4, "1"},
        {"JPEGB stays", type14(1, "2", "197", "JPEGB", "8"), 14, nullptr},
        {"24 bits stays", type14(1, "2", "197", "NONE", "24"), 14, nullptr},
        {"1 bit gives Type 6", type14(1, "2", "197", "NONE", "1"), 6, "0"},
    };
    for (const auto& c : cases) {
        owned<transaction> t;
        ASSERT_EQ(load_memory(transaction_bytes({type2_fixture(0), c.rec}), t), 0) << c.what;
        ASSERT_EQ(nist_to_iafis(t.get()), 0) << c.what;
        // Index 2 is the fixture record, following the first record and the Type-2 fixture.
        const record* r = t->records[2];
        EXPECT_EQ(r->type, c.type_after) << c.what;
        if (c.type_after == 14) continue;
        EXPECT_EQ(value(r, 5), c.isr) << c.what;
        // The two FGP subfields become the first two items, and 255 pads the rest up to six.
        EXPECT_EQ(items(r, 4), (std::vector<std::string>{"2", "3", "255", "255", "255", "255"})) << c.what;
        owned<transaction> back;
        ASSERT_EQ(round_trip(t.get(), back), 0) << c.what;
        EXPECT_EQ(back->records[2]->type, c.type_after);
        EXPECT_EQ(value(back->records[2], 2), "1");
        EXPECT_EQ(value(back->records[2], 6), "3");
        EXPECT_EQ(value(back->records[2], 7), "2");
        // The third subfield of field 3 in the first record must list the new type with IDC "01".
        EXPECT_EQ(value(back->records[0], 3, 2, 0), std::to_string(c.type_after));
        EXPECT_EQ(value(back->records[0], 3, 2, 1), "01");
        const item* data = back->records[2]->fields[8]->subfields[0]->items[0];
        EXPECT_EQ(std::string(reinterpret_cast<char*>(data->value), data->length), "pixels");
    }
}

// Three binary records go in: Type 4 with impression 0, Type 4 with impression 5 and FGP 7 and 8,
// and a Type 3. Only the first is expected to become Type 14 and the second Type 13; the Type 3 is
// left alone.
TEST(Conversions, BinaryToTaggedAndBack) {
    std::string image(600, '\x1C');
    owned<transaction> t;
    ASSERT_EQ(load_memory(transaction_bytes({type2_fixture(0), {4, 1, binary_record_a(1, 0, {1}, 1, 30, 20, 1, image)},
                                      {4, 2, binary_record_a(2, 5, {7, 8}, 1, 30, 20, 0, image)},
                                      {3, 3, binary_record_a(3, 0, {1}, 1, 30, 20, 0, image)}}),
                   t),
              0);
    ASSERT_EQ(iafis_to_nist(t.get()), 0);
    const record* r14 = t->records[2];
    ASSERT_EQ(r14->type, 14);
    EXPECT_EQ(value(r14, 2), "01");
    // Values that no binary field carries are expected to be filled in as shown.
    EXPECT_EQ(value(r14, 4), "ORI000000");
    EXPECT_EQ(value(r14, 5), "20261212");
    EXPECT_EQ(value(r14, 9), "197");  // 19.69 px/mm from 1.012
    // GCA 1 of the first record is expected to come out as "WSQ20".
    EXPECT_EQ(value(r14, 11), "WSQ20");
    field* fgp = nullptr;
    ASSERT_EQ(find_field(r14, 13, &fgp, nullptr), 1);
    EXPECT_EQ(fgp->subfield_count, 1);
    EXPECT_EQ(t->records[3]->type, 13);  // impression type 5
    EXPECT_EQ(t->records[4]->type, 3);   // Type-3 records are never converted
    owned<transaction> back;
    ASSERT_EQ(round_trip(t.get(), back), 0);

    // And back again: the image bytes and the values survive both ways.
    ASSERT_EQ(nist_to_iafis(back.get()), 0);
    EXPECT_EQ(back->records[2]->type, 4);
    EXPECT_EQ(back->records[3]->type, 4);
    EXPECT_EQ(items(back->records[3], 4), (std::vector<std::string>{"7", "8", "255", "255", "255", "255"}));
    // Field 8 of the binary record is GCA, so "1" shows that the WSQ20 compression mapped back.
    EXPECT_EQ(value(back->records[2], 8), "1");
    const item* data = back->records[2]->fields[8]->subfields[0]->items[0];
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data->value), data->length), image);
    owned<transaction> again;
    ASSERT_EQ(round_trip(back.get(), again), 0);
}

// Impression type 9 is refused with -6. An empty transaction, loaded into the same holder, is
// accepted by both directions with 0.
TEST(Conversions, RefusalsAndNothingToDo) {
    owned<transaction> t;
    ASSERT_EQ(load_memory(transaction_bytes({{4, 1, binary_record_a(1, 9, {1}, 1, 30, 20, 0, "x")}}), t), 0);
    EXPECT_EQ(iafis_to_nist(t.get()), -6);  // impression type above 7
    ASSERT_EQ(load_memory(transaction_bytes({}), t), 0);
    EXPECT_EQ(nist_to_iafis(t.get()), 0);
    EXPECT_EQ(iafis_to_nist(t.get()), 0);
}
