// Reading tagged transactions: the accepted forms, every refusal with its code, file and memory alike.
#include "support/load_transaction.h"
#include "support/transaction_bytes.h"
#include "transaction/owned.h"
#include "transaction/reader.h"

#include <gtest/gtest.h>

#include <string>

using namespace lathmere;
using namespace lathmere::test;

namespace {

int read_file(const std::string& bytes, owned<transaction>& t) {
    temp_dir dir;
    std::string path = dir.file("t.an2");
    // -1000 marks a failed temp write so it cannot be mistaken for a reader code.
    if (!write_bytes_file(path, bytes)) return -1000;
    return read_transaction_file(path.c_str(), t.out());
}

std::string text_of(const item* it) { return reinterpret_cast<const char*>(it->value); }

// A Type-1 record with the given fields (after LEN), as bytes.
std::string type1_only(const std::vector<tagged_field>& fields) { return tagged_record(1, fields); }

// Eight fields after LEN make nine in all; dropping the last gives the eight-field refusal.
const std::vector<tagged_field> nine_fields = {{2, "0400"}, {3, "1\x1F" "0"}, {4, "A"}, {5, "20261212"},
                                               {7, "D"},    {8, "O"},          {9, "T"}, {11, "19.69"}};

}  // namespace

TEST(Reader, ReadsTreeWithSeparatorsAndCounts) {
    std::string bytes = transaction_bytes({type2_fixture(0, {{18, "SMITH" + std::string(1, cUS) + "JOHN"},
                                                             {20, "A" + std::string(1, cRS) + "B"}})});
    owned<transaction> t;
    ASSERT_EQ(load_memory(bytes, t), 0);
    EXPECT_EQ(t->version, 400);
    ASSERT_EQ(t->record_count, 2);
    EXPECT_EQ(t->byte_count, static_cast<int>(bytes.size()));
    const record* r2 = t->records[1];
    EXPECT_EQ(r2->type, 2);
    // A record read cleanly has its declared LEN equal to its counted bytes.
    EXPECT_EQ(r2->declared_length, r2->byte_count);
    EXPECT_EQ(r2->ends_with_fs, 1);
    field* name = nullptr;
    ASSERT_EQ(find_field(r2, 18, &name, nullptr), 1);
    ASSERT_EQ(name->subfields[0]->item_count, 2);
    EXPECT_EQ(text_of(name->subfields[0]->items[1]), "JOHN");
    EXPECT_EQ(name->subfields[0]->items[0]->ends_with_us, 1);
    EXPECT_EQ(name->ends_with_gs, 1);
    field* last = r2->fields[r2->field_count - 1];
    EXPECT_EQ(last->field_number, 20);
    EXPECT_EQ(last->subfield_count, 2);
    EXPECT_EQ(last->ends_with_gs, 0);  // the record's cFS ends it
}

TEST(Reader, FileAndMemoryGiveTheSameTree) {
    // High bytes, including a two-byte UTF-8 sequence, must pass unchanged through both readers.
    std::string text_with_high_bytes = "\xFF\xFE caf\xC3\xA9";
    std::string bytes = transaction_bytes({type2_fixture(0, {{18, text_with_high_bytes}}),
                                           type14_fixture(1, 2, 2, "NONE", std::string("\x1C\x1D\x1E\x1F", 4))});
    owned<transaction> a, b;
    ASSERT_EQ(load_memory(bytes, a), 0);
    ASSERT_EQ(read_file(bytes, b), 0);
    ASSERT_EQ(a->record_count, b->record_count);
    for (int r = 0; r < a->record_count; ++r) {
        ASSERT_EQ(a->records[r]->field_count, b->records[r]->field_count);
        EXPECT_EQ(a->records[r]->byte_count, b->records[r]->byte_count);
        for (int f = 0; f < a->records[r]->field_count; ++f) {
            const item* x = a->records[r]->fields[f]->subfields[0]->items[0];
            const item* y = b->records[r]->fields[f]->subfields[0]->items[0];
            // Values are compared with their lengths, so separator bytes inside the image data are
            // compared too.
            EXPECT_EQ(std::string(reinterpret_cast<char*>(x->value), x->length),
                      std::string(reinterpret_cast<char*>(y->value), y->length));
        }
    }
    // Image data holding separator bytes is read by length.
    field* data = nullptr;
    ASSERT_EQ(find_field(a->records[2], 999, &data, nullptr), 1);
    EXPECT_EQ(data->subfields[0]->items[0]->length, 4);
    // 7 is the "14.999:" tag; the field has no GS because the record's FS ends it.
    EXPECT_EQ(data->byte_count, 7 + 4);
}

TEST(Reader, TagsKeepTheirTextAndDigitLimits) {
    owned<transaction> t;
    ASSERT_EQ(load_memory(transaction_bytes({type2_fixture(0, {{123456789, "nine digits"}})}), t), 0);
    // A nine-digit field number is accepted; ten digits are refused in the table below.
    EXPECT_EQ(t->records[1]->fields[2]->field_number, 123456789);

    // "01.001:" reads as type 1, field 1, and keeps its text.
    std::string plain = tagged_record(1, nine_fields);
    std::string body = plain.substr(plain.find(cGS));
    // The size is the tag plus the body, to which the LEN's own digit count is then added.
    size_t size = 7 + body.size();
    size += std::to_string(size + 3).size();  // LEN counts its own digits
    std::string with_zero = "01.001:" + std::to_string(size) + body;
    ASSERT_EQ(load_memory(with_zero, t), 0);
    // The tag keeps its leading zero as written while the type is still parsed as 1.
    EXPECT_STREQ(t->records[0]->fields[0]->tag, "01.001:");
    EXPECT_EQ(t->records[0]->fields[0]->record_type, 1);
}

TEST(Reader, RefusalsWithTheirCodes) {
    std::string good = transaction_bytes({type2_fixture(0)});
    // type1 ends at the first FS, inclusive; type2 is everything after it.
    std::string type1 = good.substr(0, good.find(cFS) + 1);
    std::string type2 = good.substr(type1.size());
    auto eight_fields = nine_fields;
    eight_fields.pop_back();
    auto cnt_11 = nine_fields;
    // The content field names a Type-11 record, refused with -2.
    cnt_11[1].second = "1\x1F" "1\x1E" "11\x1F" "00";
    auto cnt_three_items = nine_fields;
    cnt_three_items[1].second = "1\x1F" "1\x1E" "2\x1F" "00\x1F" "X";
    auto no_cnt = nine_fields;
    // Field 3 is replaced by field 6 and field 13 is added, so there are still nine fields but no
    // content field.
    no_cnt[1] = {6, "1"};
    no_cnt.push_back({13, "X"});

    struct {
        const char* what;
        std::string bytes;
        int code;
    } cases[] = {
        {"Type-1 with 8 fields", type1_only(eight_fields), -8},
        {"one-field Type-1", tagged_record(1, {}), -3},
        {"CR LF after the Type-1 cFS", type1 + "\r\n" + type2, -4},
        {"tag with no type digits", ".001:5" + std::string(1, cFS), -2},
        {"field number of 10 digits", tagged_record(1, {{2, "0400"}, {1234567890, "x"}}), -8},
        {"type of 10 digits", "1234567890.001:1", -5},
        {"non-digit in the field part", "1.0a1:5", -7},
        {"end of input in the type part", "12", -3},
        {"end of input in the field part", "1.00", -6},
        {"end of input inside an item", "1.001:25", -2},
        {"Type-1 LEN wrong", [] { auto s = tagged_record(1, nine_fields); s.insert(s.find(cGS), "0"); return s; }(), -7},
        {"version not followed by cGS", "1.001:14" + std::string(1, cGS) + "1.002:0400" + cFS, -4},
        {"LEN field with two subfields", "1.001:1" + std::string(1, cRS) + "2" + cGS, -1},
        {"LEN field with two items", "1.001:1" + std::string(1, cUS) + "2" + cGS, -2},
        {"first field is not LEN", "1.002:5" + std::string(1, cGS), -2},
        {"Type-1 without CNT", type1_only(no_cnt), -4},
        {"CNT entry with three items", type1_only(cnt_three_items), -5},
        {"CNT naming a Type-11 record", type1_only(cnt_11), -2},
        {"Type-2 LEN off by one", type1 + [&] { auto s = type2; s.insert(s.find(cGS), "0"); return s; }(), -4},
        {"record of the wrong type", type1 + tagged_record(9, {{2, "00"}}), -2},
        {"nothing after the Type-1 record", type1, -3},
    };
    // load_memory without a tree returns only the code, compared case by case.
    for (const auto& c : cases) EXPECT_EQ(load_memory(c.bytes), c.code) << c.what;
}

TEST(Reader, ImageFieldIsReadByLength) {
    auto rec = type14_fixture(1, 2, 2, "NONE", "abcd");
    std::string good = transaction_bytes({rec});
    EXPECT_EQ(load_memory(good), 0);

    // LEN one larger than the bytes: the byte after the data is not cFS, or the input ends.
    std::string longer = rec.bytes;
    // The LEN digits lie between the 7-byte "14.001:" tag and the first GS.
    std::string len = longer.substr(7, longer.find(cGS) - 7);
    std::string bumped = "14.001:" + std::to_string(std::stoi(len) + 1) + longer.substr(longer.find(cGS));
    ASSERT_EQ(bumped.size(), longer.size());  // same digit count
    // Without a trailing byte the input ends and the code is -5; with "Z" after the data the code
    // is -6.
    EXPECT_EQ(load_memory(transaction_bytes({{14, 1, bumped}})), -5);
    EXPECT_EQ(load_memory(transaction_bytes({{14, 1, bumped + "Z"}})), -6);
    // A LEN that leaves no room for the tag and the cFS.
    std::string tiny = "14.001:10" + std::string(1, cGS) + "14.999:" + cFS;
    EXPECT_EQ(load_memory(transaction_bytes({{14, 1, tiny}})), -21);
    // A LEN far beyond the input is short data, refused before any allocation of that size.
    std::string huge = "14.001:2000000000" + std::string(1, cGS) + "14.999:abc" + cFS;
    EXPECT_EQ(load_memory(transaction_bytes({{14, 1, huge}})), -4);
}

TEST(Reader, TrailingBytesAfterTheLastRecordAreIgnored) {
    std::string bytes = transaction_bytes({type2_fixture(0)});
    EXPECT_EQ(load_memory(bytes), 0);
    // Bytes after the last record, such as a CR LF and text, do not change the result.
    EXPECT_EQ(load_memory(bytes + "\r\ntrailing garbage"), 0);
}

TEST(Reader, FileErrors) {
    owned<transaction> t;
    // A path that cannot be opened gives -4.
    EXPECT_EQ(read_transaction_file("/nonexistent/folder/file.an2", t.out()), -4);
    // From a file, XML content is recognised and refused with -308.
    EXPECT_EQ(read_file("<?xml version=\"1.0\"?><itl:PackageInformationExchange/>", t), -308);
    EXPECT_EQ(load_memory("<?xml version=\"1.0\"?>"), -4);  // memory has no XML test: the tag fails
    // An empty file gives -3.
    EXPECT_EQ(read_file("", t), -3);
}
