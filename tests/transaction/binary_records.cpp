// Binary records of the three layouts: header fields as items, image bytes, layout choice for Type 7.
#include "support/load_transaction.h"
#include "support/transaction_bytes.h"
#include "transaction/owned.h"
#include "transaction/reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lathmere;
using namespace lathmere::test;

namespace {

std::vector<std::string> items_of(const field* f) {
    std::vector<std::string> out;
    for (int k = 0; k < f->subfields[0]->item_count; ++k)
        out.emplace_back(reinterpret_cast<char*>(f->subfields[0]->items[k]->value));
    return out;
}

}  // namespace

TEST(BinaryRecords, Type4HeaderAndData) {
    std::string data(1000, '\x5A');
    owned<transaction> t;
    ASSERT_EQ(load_memory(transaction_bytes({{4, 1, binary_record_a(1, 3, {1}, 1, 500, 500, 1, data)}}), t), 0);
    const record* r = t->records[1];
    EXPECT_EQ(r->type, 4);
    EXPECT_EQ(r->declared_length, 1018);
    EXPECT_EQ(r->byte_count, 1018);
    ASSERT_EQ(r->field_count, 9);
    EXPECT_EQ(r->fields[0]->tag, nullptr);
    EXPECT_EQ(items_of(r->fields[0]), std::vector<std::string>{"1018"});
    EXPECT_EQ(r->fields[0]->subfields[0]->items[0]->byte_count, 4);
    EXPECT_EQ(items_of(r->fields[3]), (std::vector<std::string>{"1", "255", "255", "255", "255", "255"}));
    EXPECT_EQ(items_of(r->fields[5]), std::vector<std::string>{"500"});
    EXPECT_EQ(items_of(r->fields[6]), std::vector<std::string>{"500"});
    EXPECT_EQ(r->fields[5]->subfields[0]->items[0]->byte_count, 2);
    const item* image = r->fields[8]->subfields[0]->items[0];
    EXPECT_EQ(r->fields[8]->field_number, 9);
    EXPECT_EQ(image->length, 1000);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(image->value), 1000), data);
}

TEST(BinaryRecords, EmptyImageAndShortLengths) {
    owned<transaction> t;
    ASSERT_EQ(load_memory(transaction_bytes({{4, 1, binary_record_a(1, 0, {1}, 0, 0, 0, 0, "")}}), t), 0);
    EXPECT_EQ(t->records[1]->fields[8]->subfields[0]->items[0]->length, 0);

    std::string type4_len17 = binary_record_a(1, 0, {1}, 0, 0, 0, 0, "");
    type4_len17[3] = 17;
    std::string type8_len11 = type8_record(1, 0, 0, 0, 1, 1, "");
    type8_len11[3] = 11;
    std::string type4_long = binary_record_a(1, 0, {1}, 0, 1, 1, 0, "ab");
    type4_long[3] = 40;  // LEN beyond the data that follows
    struct {
        const char* what;
        std::string record;
        int type;
        int code;
    } cases[] = {
        {"Type-4 LEN 17", type4_len17, 4, -17},
        {"Type-8 LEN 11", type8_len11, 8, -17},
        {"Type-8 LEN 12", type8_record(1, 0, 0, 0, 1, 1, ""), 8, 0},
        {"Type-4 data shorter than LEN", type4_long, 4, -3},
        {"Type-4 header cut in FGP", type4_long.substr(0, 9), 4, -5},
        {"Type-4 header cut in HLL", type4_long.substr(0, 14), 4, -7},
        {"Type-4 cut in LEN", type4_long.substr(0, 2), 4, -2},
        {"Type-8 header cut in VLL", type8_record(1, 0, 0, 0, 1, 1, "").substr(0, 11), 8, -8},
    };
    for (const auto& c : cases) EXPECT_EQ(load_memory(transaction_bytes({{c.type, 1, c.record}})), c.code) << c.what;
}

TEST(BinaryRecords, Type7LayoutChoice) {
    std::string image(40, '\x11');
    // Layout B: bytes 13 to 16 zero, width and height at 28 and 30 non-zero.
    std::string b = binary_record_b(5, 4, 10, 0, image);
    // Layout A: HLL and VLL set.
    std::string a = binary_record_a(6, 0, {1}, 0, 8, 5, 0, image);
    // Layout A although HLL and VLL are zero: the pair at 28 and 30 holds a zero.
    std::string a_zero = binary_record_a(7, 0, {1}, 0, 0, 0, 0, std::string(40, '\0'));
    // A short layout-A record at the end of the file: too short for layout B, so no look past it.
    std::string a_short = binary_record_a(8, 0, {1}, 0, 0, 0, 0, "xy");

    owned<transaction> t;
    ASSERT_EQ(load_memory(transaction_bytes({{7, 5, b}, {7, 6, a}, {7, 7, a_zero}, {7, 8, a_short}}), t), 0);
    ASSERT_EQ(t->records[1]->field_count, 10);
    EXPECT_EQ(items_of(t->records[1]->fields[6]), std::vector<std::string>{"4"});
    EXPECT_EQ(items_of(t->records[1]->fields[7]), std::vector<std::string>{"10"});
    EXPECT_EQ(t->records[1]->fields[4]->subfields[0]->item_count, 10);
    EXPECT_EQ(t->records[1]->fields[5]->subfields[0]->item_count, 11);
    EXPECT_EQ(t->records[1]->fields[9]->subfields[0]->items[0]->length, 40);
    EXPECT_EQ(image_field_number(t->records[1]), 10);
    for (int r : {2, 3, 4}) {
        EXPECT_EQ(t->records[r]->field_count, 9) << r;
        EXPECT_EQ(image_field_number(t->records[r]), 9);
    }

    // The probe leaves a file where it found it, as it does in memory.
    temp_dir dir;
    std::string bytes = transaction_bytes({{7, 5, b}, {7, 6, a}});
    ASSERT_TRUE(write_bytes_file(dir.file("t7.an2"), bytes));
    owned<transaction> from_file;
    ASSERT_EQ(read_transaction_file(dir.file("t7.an2").c_str(), from_file.out()), 0);
    EXPECT_EQ(from_file->records[1]->field_count, 10);
    EXPECT_EQ(from_file->records[2]->field_count, 9);
    EXPECT_EQ(from_file->byte_count, static_cast<int>(bytes.size()));
}
