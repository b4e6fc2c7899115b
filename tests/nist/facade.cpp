// The NIST class: lifecycle, addressing, field access and their codes.
#include "NIST.h"
#include "support/corpus.h"
#include "support/transaction_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

using namespace lathmere::test;

namespace {

// Five records once loaded: the type-1 record from transaction_bytes, a type-2 record whose field
// 18 holds two items of two subitems each (\x1E between items, \x1F between subitems), two type-14
// records (the first a 2 x 2 image "abcd") and a binary type-4 record.
std::string sample_bytes() {
    return transaction_bytes({type2_fixture(0, {{18, "SMITH\x1FJOHN\x1E" "DOE\x1FJANE"}}),
                              type14_fixture(1, 2, 2, "NONE", "abcd"),
                              type14_fixture(2, 1, 1, "NONE", "z"),
                              {4, 3, binary_record_a(3, 1, {7}, 1, 1, 1, 0, "q")}});
}

bool load(NIST& nist, std::string bytes) {
    // bytes is taken by value, so the string's own buffer can be handed over as writable memory.
    // Only a 0 result counts as loaded.
    return nist.LoadNISTFileFromMemory(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<long>(bytes.size())) == 0;
}

}  // namespace

TEST(Facade, EmptyObjectAnswersNoTransaction) {
    NIST nist;
    char* value = nullptr;
    int size = 0;
    // Every query answers -1 when there is no transaction, yet Clear on an empty object still
    // returns 0.
    EXPECT_EQ(nist.GetTotalRecordCount(), -1);
    EXPECT_EQ(nist.GetRecordCount(2), -1);
    EXPECT_EQ(nist.GetRecordTypeByIndex(0), -1);
    EXPECT_EQ(nist.GetFieldValue(1, 2, &value), -1);
    EXPECT_EQ(nist.GetFieldSize(1, 2, &size), -1);
    EXPECT_EQ(nist.GetIndexedItemCount(1, 3, 0), -1);
    EXPECT_EQ(nist.GetIndexedItemValue(1, 3, 0, &value, 0, 0), -1);
    EXPECT_EQ(nist.SaveNISTFile("/tmp/x"), -1);
    EXPECT_EQ(nist.Clear(), 0);
}

TEST(Facade, RecordsAndFields) {
    NIST nist;
    ASSERT_TRUE(load(nist, sample_bytes()));
    EXPECT_EQ(nist.GetTotalRecordCount(), 5);
    EXPECT_EQ(nist.GetRecordCount(14), 2);
    EXPECT_EQ(nist.GetRecordCount(10), 0);
    // The fifth record (index 4) is the type-4 one; indices -1 and 5 are out of range and give
    // -104.
    EXPECT_EQ(nist.GetRecordTypeByIndex(4), 4);
    EXPECT_EQ(nist.GetRecordTypeByIndex(-1), -104);
    EXPECT_EQ(nist.GetRecordTypeByIndex(5), -104);

    char* value = nullptr;
    // Field 1.2 of the loaded transaction reads "0400".
    ASSERT_EQ(nist.GetFieldValue(1, 2, &value), 0);
    EXPECT_STREQ(value, "0400");
    ASSERT_EQ(nist.GetIndexedFieldValue(14, 2, 1, &value), 0);
    EXPECT_STREQ(value, "02");

    // A missing record leaves the value alone; a missing field in a present record sets it to null.
    value = reinterpret_cast<char*>(1);
    EXPECT_EQ(nist.GetIndexedFieldValue(14, 2, 2, &value), -300);
    EXPECT_EQ(value, reinterpret_cast<char*>(1));
    EXPECT_EQ(nist.GetFieldValue(10, 2, &value), -300);
    EXPECT_EQ(value, reinterpret_cast<char*>(1));
    EXPECT_EQ(nist.GetIndexedFieldValue(14, 77, 0, &value), -300);
    EXPECT_EQ(value, nullptr);

    // size starts at -5, so each call is seen to write it.
    int size = -5;
    ASSERT_EQ(nist.GetIndexedFieldSize(14, 999, 0, &size), 0);
    EXPECT_EQ(size, 4);  // image bytes, not the FS after them
    ASSERT_EQ(nist.GetIndexedFieldSize(4, 6, 0, &size), 0);
    EXPECT_EQ(size, 2);  // HLL is 2 bytes wide
    // A missing field sets the size to 0 as well as returning -300.
    EXPECT_EQ(nist.GetIndexedFieldSize(14, 77, 0, &size), -300);
    EXPECT_EQ(size, 0);

    // Item and subitem counts follow the separators in field 2.18, and item 1, subitem 1 is
    // "JANE". A subitem index past the end gives -300 and a negative one gives -302.
    EXPECT_EQ(nist.GetIndexedItemCount(2, 18, 0), 2);
    EXPECT_EQ(nist.GetIndexedSubItemCount(2, 18, 0, 1), 2);
    EXPECT_EQ(nist.GetIndexedSubItemCount(2, 18, 0, 2), -300);
    EXPECT_EQ(nist.GetIndexedSubItemCount(2, 18, 0, -1), -302);
    ASSERT_EQ(nist.GetIndexedItemValue(2, 18, 0, &value, 1, 1), 0);
    EXPECT_STREQ(value, "JANE");
    EXPECT_EQ(nist.GetIndexedItemValue(2, 18, 0, &value, 0, -1), -302);
    EXPECT_EQ(nist.GetIndexedItemValue(2, 18, 0, &value, 0, 2), -300);
    EXPECT_EQ(value, nullptr);
    // In the binary type-4 record, field 4 reads back as the text "7" from the byte value 7.
    ASSERT_EQ(nist.GetIndexedItemValue(4, 4, 0, &value, 0, 0), 0);
    EXPECT_STREQ(value, "7");
}

TEST(Facade, LoadingReplacesAndFailuresLeaveTheDocumentedState) {
    temp_dir dir;
    std::string good = dir.file("good.an2");
    ASSERT_TRUE(write_bytes_file(good, sample_bytes()));
    ASSERT_TRUE(write_bytes_file(dir.file("xml.an2"), "<?xml version=\"1.0\"?>"));

    NIST nist;
    ASSERT_EQ(nist.LoadNISTFile(good.c_str()), 0);
    // A null path returns -106 and keeps the loaded transaction. A missing file returns -4 and
    // leaves the object empty, and an XML file gives -308.
    EXPECT_EQ(nist.LoadNISTFile(nullptr), -106);
    EXPECT_EQ(nist.GetTotalRecordCount(), 5);  // kept
    EXPECT_EQ(nist.LoadNISTFile(dir.file("missing.an2").c_str()), -4);
    EXPECT_EQ(nist.GetTotalRecordCount(), -1);  // empty
    EXPECT_EQ(nist.LoadNISTFile(dir.file("xml.an2").c_str()), -308);

    // A failed load from memory keeps what was read before the failure.
    std::string bytes = sample_bytes();
    // Dropping the last three bytes breaks the final record; of the five records, the first four
    // stay loaded.
    std::string cut = bytes.substr(0, bytes.size() - 3);
    EXPECT_LT(nist.LoadNISTFileFromMemory(reinterpret_cast<unsigned char*>(cut.data()), static_cast<long>(cut.size())), 0);
    EXPECT_EQ(nist.GetTotalRecordCount(), 4);
}

TEST(Facade, MovingHandsTheTransactionOver) {
    NIST a;
    ASSERT_TRUE(load(a, sample_bytes()));
    NIST b(std::move(a));
    // The moved-from object reports no transaction, both after move construction and after move
    // assignment.
    EXPECT_EQ(a.GetTotalRecordCount(), -1);
    EXPECT_EQ(b.GetTotalRecordCount(), 5);
    NIST c;
    c = std::move(b);
    EXPECT_EQ(b.GetTotalRecordCount(), -1);
    EXPECT_EQ(c.GetTotalRecordCount(), 5);
}

TEST(Facade, SavingChecksItsArguments) {
    NIST nist;
    ASSERT_TRUE(load(nist, sample_bytes()));
    EXPECT_EQ(nist.SaveNISTFile(nullptr), -106);
    EXPECT_EQ(nist.SaveNISTTextFile(nullptr), -106);
    temp_dir dir;
    // Saving an unedited load reproduces the input byte for byte.
    ASSERT_EQ(nist.SaveNISTFile(dir.file("out.an2").c_str()), 0);
    auto written = read_file_bytes(dir.file("out.an2"));
    std::string expected = sample_bytes();
    EXPECT_EQ(std::string(written.begin(), written.end()), expected);
    // The text save, given a directory, also writes a non-empty fld_3_14.tmp file into it.
    ASSERT_EQ(nist.SaveNISTTextFile(dir.file("dump.txt").c_str(), dir.path().c_str()), 0);
    EXPECT_FALSE(read_file_bytes(dir.file("fld_3_14.tmp")).empty());
}

TEST(Facade, SeparateObjectsOnSeparateThreads) {
    auto files = corpus_files("an2", {".an2"});
    if (files.empty()) GTEST_SKIP() << "corpus not present";
    // Each thread builds its own NIST objects and loads every corpus file three times. The test is
    // skipped when no corpus files are found.
    auto work = [&] {
        for (int round = 0; round < 3; ++round) {
            for (const auto& f : files) {
                NIST nist;
                EXPECT_EQ(nist.LoadNISTFile(f.c_str()), 0) << f;
            }
        }
    };
    std::thread one(work), two(work);
    one.join();
    two.join();
}

TEST(Facade, BitmapsAreReadAndReleasedThroughTheClass) {
    NIST nist;
    ASSERT_TRUE(load(nist, sample_bytes()));
    HBITMAP bitmap = nullptr;
    ASSERT_EQ(nist.GetHBITMAP(14, 0, &bitmap), 0);
    int width = 0, height = 0, bits = 0, pitch = 0;
    const unsigned char* rows = nullptr;
    // A 2 x 2 grey image gives 8 bits per pixel and a row pitch of 4, so each 2-byte row takes 4
    // bytes.
    ASSERT_EQ(NIST::GetHBITMAPInfo(bitmap, &width, &height, &bits, &pitch, &rows), 0);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(bits, 8);
    EXPECT_EQ(pitch, 4);
    // The image bytes "abcd" are stored top row first. The bottom row "cd" therefore comes first
    // in the bitmap, and 'b' is the second byte of the following row.
    EXPECT_EQ(rows[0], 'c');  // bottom row first
    EXPECT_EQ(rows[pitch + 1], 'b');
    NIST::DeleteHBITMAP(bitmap);
    // GetHBITMAPInfo refuses a null bitmap with -106, and DeleteHBITMAP accepts null.
    EXPECT_EQ(NIST::GetHBITMAPInfo(nullptr, &width, nullptr, nullptr, nullptr, nullptr), -106);
    NIST::DeleteHBITMAP(nullptr);
}
