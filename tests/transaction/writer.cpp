// Writing trees back: byte-for-byte round trips, the flags the writer follows, safe replacement.
#include "support/corpus.h"
#include "support/load_transaction.h"
#include "support/transaction_bytes.h"
#include "transaction/owned.h"
#include "transaction/reader.h"
#include "transaction/writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

using namespace lathmere;
using namespace lathmere::test;

namespace {

// Reads the whole file as a string so comparisons include any NUL and separator bytes.
std::string file_text(const std::string& path) {
    auto bytes = read_file_bytes(path);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST(Writer, RoundTripIsByteForByte) {
    // Separator bytes inside Type-2 text and inside the Type-14 image, a 300-byte image, and tiny
    // and empty images must all come back unchanged.
    std::string bytes = transaction_bytes({type2_fixture(0, {{18, "A\x1F" "B\x1E" "C\x1F"}}),
                                           {4, 1, binary_record_a(1, 0, {1, 2}, 1, 500, 500, 1, std::string(300, '\xFF'))},
                                           {4, 2, binary_record_a(2, 0, {3}, 1, 1, 1, 0, "ab")},  // 2-byte image
                                           {7, 3, binary_record_b(3, 1, 1, 0, "q")},              // 1-byte image
                                           {8, 4, type8_record(4, 0, 0, 0, 1, 1, "stuv")},        // 4-byte image
                                           {4, 5, binary_record_a(5, 0, {3}, 1, 0, 0, 0, "")},
                                           type14_fixture(6, 1, 1, "NONE", std::string("\x1C\x00\x1D", 3))});
    // 01.001: keeps its leading zero.
    std::string body = bytes.substr(bytes.find(cGS));
    // The Type-1 record is rebuilt with a zero-padded 01.001 tag, keeping everything after its
    // length value.
    size_t type1_end = bytes.find(cFS) + 1;
    std::string type1 = bytes.substr(0, type1_end);
    std::string t1_body = type1.substr(type1.find(cGS));
    // The length counts the seven bytes of tag and colon, the rest of the record, and the digits
    // of the length itself.
    size_t size = 7 + t1_body.size();
    // Digits are taken from size + 3; for a 90-byte remainder size is 97, to_string(100) has three
    // digits, and LEN becomes 100 = 7 + 90 + 3.
    size += std::to_string(size + 3).size();
    std::string input = "01.001:" + std::to_string(size) + t1_body + bytes.substr(type1_end);

    owned<transaction> t;
    ASSERT_EQ(load_memory(input, t), 0);
    temp_dir dir;
    std::string out = dir.file("out.an2");
    ASSERT_EQ(write_transaction_file(out.c_str(), t.get()), 0);
    // Equality with the input shows the writer keeps the tag as it was read rather than
    // reformatting it.
    EXPECT_EQ(file_text(out), input);
}

TEST(Writer, FollowsFlagsAndRefusesUnknownTypes) {
    owned<transaction> t;
    ASSERT_EQ(alloc_transaction(t.out()), 0);
    record* r = nullptr;
    ASSERT_EQ(new_record(&r, 2), 0);
    ASSERT_EQ(append_record(t.get(), r), 0);
    field* f = nullptr;
    ASSERT_EQ(new_text_field(&f, 2, 1, "X"), 0);
    // ends_with_gs asks for a GS after the last field, so the expected bytes end with GS and then
    // FS.
    f->ends_with_gs = 1;
    ASSERT_EQ(append_field(r, f), 0);
    temp_dir dir;
    ASSERT_EQ(write_transaction_file(dir.file("a").c_str(), t.get()), 0);
    EXPECT_EQ(file_text(dir.file("a")), "2.001:X\x1D\x1C");

    record* eleven = nullptr;
    ASSERT_EQ(new_record(&eleven, 11), 0);
    ASSERT_EQ(append_record(t.get(), eleven), 0);
    // A Type-11 record makes the whole write fail with -2.
    EXPECT_EQ(write_transaction_file(dir.file("b").c_str(), t.get()), -2);

    owned<transaction> empty;
    ASSERT_EQ(alloc_transaction(empty.out()), 0);
    ASSERT_EQ(write_transaction_file(dir.file("c").c_str(), empty.get()), 0);
    // A transaction with no records produces an empty file and success.
    EXPECT_EQ(file_text(dir.file("c")), "");
}

TEST(Writer, FailedSaveLeavesTheOldFileUntouched) {
    temp_dir dir;
    std::string path = dir.file("precious.an2");
    ASSERT_TRUE(write_bytes_file(path, "old contents"));
    owned<transaction> t;
    ASSERT_EQ(alloc_transaction(t.out()), 0);
    record* good = nullptr;
    ASSERT_EQ(new_record(&good, 2), 0);
    ASSERT_EQ(append_record(t.get(), good), 0);
    field* untagged = nullptr;
    ASSERT_EQ(alloc_field(&untagged), 0);
    ASSERT_EQ(append_field(good, untagged), 0);  // a field without a tag cannot be written
    // The write fails with -2 and the existing file still holds its old bytes.
    EXPECT_EQ(write_transaction_file(path.c_str(), t.get()), -2);
    EXPECT_EQ(file_text(path), "old contents");
    // No temporary file is left behind.
    size_t entries = 0;
    // Only the original file may remain, so any temporary output from the failed write must have
    // been removed.
    for (auto& e : std::filesystem::directory_iterator(dir.path())) entries += e.is_regular_file();
    EXPECT_EQ(entries, 1u);
    // A destination folder that does not exist also gives -2.
    EXPECT_EQ(write_transaction_file((dir.path() + "/missing/folder/x.an2").c_str(), t.get()), -2);
}

TEST(Writer, BinaryItemEncoding) {
    // Each case sets width and data flag on one text item; integers come out big-endian, 500 as 01
    // F4 and 1018 as 00 00 03 FA.
    struct {
        int byte_count;
        const char* text;
        bool data;
        std::string expected;
        int code;
    } cases[] = {
        {1, "255", false, "\xFF", 0},
        {2, "500", false, std::string("\x01\xF4", 2), 0},
        {4, "1018", false, std::string("\x00\x00\x03\xFA", 4), 0},
        {2, "ab", true, "ab", 0},
        {1, "x", false, "", -41},
        {2, "x", false, "", -31},
        {4, "x", false, "", -21},
        {0, "", false, "", -2},
    };
    temp_dir dir;
    for (const auto& c : cases) {
        owned<item> it;
        ASSERT_EQ(new_text_item(it.out(), c.text), 0);
        it->byte_count = c.byte_count;
        it->is_data = c.data;
        std::string path = dir.file("item");
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // Each case reopens the same path with wb, truncating it; parse failures give -41, -31 or
        // -21 by width, and width 0 gives -2.
        EXPECT_EQ(write_binary_item(f, it.get()), c.code) << c.text;
        std::fclose(f);
        if (c.code == 0) {
            EXPECT_EQ(file_text(path), c.expected) << c.text;
        }
    }
}

TEST(Writer, CorpusTransactionsWriteBackUnchanged) {
    auto files = corpus_files("an2", {".an2", ".tdf", ".nst", ".eft"});
    // Skipped when no corpus files are found.
    if (files.empty()) GTEST_SKIP() << "corpus not present";
    temp_dir dir;
    for (const auto& path : files) {
        SCOPED_TRACE(path.string());
        owned<transaction> t;
        ASSERT_EQ(read_transaction_file(path.c_str(), t.out()), 0);
        std::string out = dir.file("copy");
        ASSERT_EQ(write_transaction_file(out.c_str(), t.get()), 0);
        auto original = read_file_bytes(path);
        auto written = read_file_bytes(out);
        // Identical up to the end of the last record the content field announces.
        ASSERT_EQ(written.size(), static_cast<size_t>(t->byte_count));
        ASSERT_LE(written.size(), original.size());
        EXPECT_TRUE(std::equal(written.begin(), written.end(), original.begin()));
    }
}
