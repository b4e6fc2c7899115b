// The text dump: one line per item, image data in side files.
#include "support/corpus.h"
#include "support/load_transaction.h"
#include "support/transaction_bytes.h"
#include "transaction/owned.h"
#include "transaction/reader.h"
#include "transaction/text_dump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lathmere;
using namespace lathmere::test;

namespace {

// Splits the file on newline bytes; text after the last newline is dropped, so only terminated
// lines are returned.
std::vector<std::string> lines_of(const std::string& path) {
    auto bytes = read_file_bytes(path);
    std::vector<std::string> lines;
    std::string current;
    for (unsigned char b : bytes) {
        if (b == '\n') {
            lines.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(b);
        }
    }
    return lines;
}

// Builds one expected dump line: the label, an equals sign, the value, and the 0x1F byte that ends
// each line's text before its newline.
std::string line(const std::string& where, const std::string& value) { return where + "=" + value + "\x1F"; }

}  // namespace

TEST(TextDump, LinesAndSideFiles) {
    // Three image records and a Type-2 text record follow the Type-1 header, so labels show record
    // position, field, subfield and item, with record type and field number in brackets.
    std::string bytes = transaction_bytes({type14_fixture(1, 2, 1, "NONE", "pixels"),
                                           {4, 2, binary_record_a(2, 0, {1}, 1, 2, 1, 0, "ab")},
                                           {7, 3, binary_record_b(3, 2, 1, 0, "cd")},
                                           type2_fixture(0, {{1000, "wide"}})});
    owned<transaction> t;
    ASSERT_EQ(load_memory(bytes, t), 0);

    temp_dir dir;
    std::string dump = dir.file("dump.txt");
    ASSERT_EQ(write_text_dump(dump.c_str(), t.get(), dir.path().c_str()), 0);
    auto lines = lines_of(dump);

    auto has = [&](const std::string& l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
    // Only the first two lines are checked by position; the Type-1 length is read from the loaded
    // tree because it depends on the fixture's size.
    EXPECT_EQ(lines[0], line("1.1.1.1 [1.001]", std::to_string(t->records[0]->declared_length)));
    EXPECT_EQ(lines[1], line("1.2.1.1 [1.002]", "0400"));
    EXPECT_TRUE(has(line("1.3.1.1 [1.003]", "1")));
    EXPECT_TRUE(has(line("1.3.2.2 [1.003]", "01")));
    // Image fields are not inlined: the value names a side file built from record position and
    // field number, created in the directory given as the third argument.
    EXPECT_TRUE(has(line("2.14.1.1 [14.999]", "fld_2_14.tmp")));
    EXPECT_TRUE(has(line("3.4.1.6 [4.004]", "255")));
    EXPECT_TRUE(has(line("3.9.1.1 [4.009]", "fld_3_9.tmp")));
    // In the 33-byte Type-7 layout field 10 holds the image and field 9 is the compression code.
    EXPECT_TRUE(has(line("4.9.1.1 [7.009]", "0")));
    EXPECT_TRUE(has(line("4.10.1.1 [7.010]", "fld_4_10.tmp")));
    EXPECT_TRUE(has(line("5.3.1.1 [2.1000]", "wide")));

    auto side = [&](const char* name) {
        auto b = read_file_bytes(dir.file(name));
        return std::string(b.begin(), b.end());
    };
    EXPECT_EQ(side("fld_2_14.tmp"), "pixels");
    EXPECT_EQ(side("fld_3_9.tmp"), "ab");
    EXPECT_EQ(side("fld_4_10.tmp"), "cd");
}

TEST(TextDump, UnwritablePaths) {
    std::string bytes = transaction_bytes({type14_fixture(1, 1, 1, "NONE", "p")});
    owned<transaction> t;
    ASSERT_EQ(load_memory(bytes, t), 0);
    temp_dir dir;
    // A dump path in a missing folder gives -2 and a missing side-file folder gives -3, each
    // checked on its own.
    EXPECT_EQ(write_text_dump((dir.path() + "/no/such/dump.txt").c_str(), t.get(), dir.path().c_str()), -2);
    EXPECT_EQ(write_text_dump(dir.file("dump.txt").c_str(), t.get(), (dir.path() + "/no/such").c_str()), -3);
}
