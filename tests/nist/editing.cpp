// The facade's editors: New, protected fields and ranges, deletions, saving after edits.
#include "NIST.h"
#include "support/corpus.h"
#include "support/transaction_bytes.h"

#include <gtest/gtest.h>

#include <string>

using namespace lathmere::test;

// New creates one type-1 record. Field 2 reads "0201", field 3 reads "1" with two subitems whose
// second is "0", and field 6 is absent (-300). The ten present fields are listed in number order,
// skipping 6 and 10.
TEST(FacadeEditing, NewHasTheDefaultType1Record) {
    NIST nist;
    ASSERT_EQ(nist.New(), 0);
    EXPECT_EQ(nist.GetTotalRecordCount(), 1);
    EXPECT_EQ(nist.GetRecordTypeByIndex(0), 1);
    char* value = nullptr;
    ASSERT_EQ(nist.GetFieldValue(1, 2, &value), 0);
    EXPECT_STREQ(value, "0201");
    ASSERT_EQ(nist.GetFieldValue(1, 3, &value), 0);
    EXPECT_STREQ(value, "1");
    EXPECT_EQ(nist.GetIndexedSubItemCount(1, 3, 0, 0), 2);
    ASSERT_EQ(nist.GetIndexedItemValue(1, 3, 0, &value, 0, 1), 0);
    EXPECT_STREQ(value, "0");
    EXPECT_EQ(nist.GetFieldValue(1, 6, &value), -300);
    int expected_order[] = {1, 2, 3, 4, 5, 7, 8, 9, 11, 12};
    ASSERT_EQ(nist.GetIndexedFieldCount(1, 0), 10);
    for (int k = 0; k < 10; ++k) {
        int number = 0;
        const char* tag = nullptr;
        ASSERT_EQ(nist.GetIndexedFieldAt(1, 0, k, &number, &tag), 0);
        EXPECT_EQ(number, expected_order[k]);
    }

    temp_dir dir;
    // After saving, the reloaded field 1 equals the saved file's length in bytes, so saving writes
    // the final length into that field.
    ASSERT_EQ(nist.SaveNISTFile(dir.file("new.an2").c_str()), 0);
    NIST back;
    ASSERT_EQ(back.LoadNISTFile(dir.file("new.an2").c_str()), 0);
    ASSERT_EQ(back.GetFieldValue(1, 1, &value), 0);
    EXPECT_EQ(std::to_string(read_file_bytes(dir.file("new.an2")).size()), value);
}

TEST(FacadeEditing, ArgumentChecks) {
    NIST nist;
    // Without New there is no transaction, and editing returns -1.
    EXPECT_EQ(nist.AddField(2, 3, "x"), -1);
    ASSERT_EQ(nist.New(), 0);
    struct {
        int type, number;
        int code;
    } add[] = {{1, 3, -99}, {2, 2, -99}, {1, 1, -99}, {2, 1, -99}, {2, 0, -98}, {2, 10000, -98}, {2, 3, 0}};
    for (const auto& c : add) EXPECT_EQ(nist.AddField(c.type, c.number, "x"), c.code) << c.type << "." << c.number;
    EXPECT_EQ(nist.AddField(2, 4, nullptr), -106);
    EXPECT_EQ(nist.DeleteField(1, 1), -99);
    EXPECT_EQ(nist.DeleteIndexedRecord(1, 0), -99);
    EXPECT_EQ(nist.DeleteIndexedRecord(2, 0), -99);
    EXPECT_EQ(nist.DeleteIndexedRecord(14, 0), -300);
    EXPECT_EQ(nist.AddIndexedField(14, 3, "x", 2), -8);
}

TEST(FacadeEditing, DeletingFields) {
    NIST nist;
    ASSERT_EQ(nist.New(), 0);
    char* value = nullptr;
    // Deleting 1.9 succeeds but leaves the field readable as an empty string. Deleting 1.5 removes
    // it, so reading it gives -300.
    EXPECT_EQ(nist.DeleteField(1, 9), 0);
    ASSERT_EQ(nist.GetFieldValue(1, 9, &value), 0);
    EXPECT_STREQ(value, "");
    EXPECT_EQ(nist.DeleteField(1, 5), 0);
    EXPECT_EQ(nist.GetFieldValue(1, 5, &value), -300);
    // Deleting an absent field, or a field of a type that has no record, gives -300.
    EXPECT_EQ(nist.DeleteField(1, 6), -300);
    EXPECT_EQ(nist.DeleteField(2, 5), -300);

    // Adding a field to a type with no record creates that record, so the count goes from 1 to 3.
    ASSERT_EQ(nist.AddField(2, 18, "SMITH"), 0);
    ASSERT_EQ(nist.AddField(14, 3, "1"), 0);
    EXPECT_EQ(nist.GetTotalRecordCount(), 3);
    EXPECT_EQ(nist.DeleteIndexedRecord(14, 0), 0);
    EXPECT_EQ(nist.GetTotalRecordCount(), 2);
    temp_dir dir;
    ASSERT_EQ(nist.SaveNISTFile(dir.file("edited.an2").c_str()), 0);
    NIST back;
    ASSERT_EQ(back.LoadNISTFile(dir.file("edited.an2").c_str()), 0);
    ASSERT_EQ(back.GetFieldValue(2, 18, &value), 0);
    EXPECT_STREQ(value, "SMITH");
}

TEST(FacadeEditing, ConversionsNeedATransaction) {
    NIST nist;
    // Both conversions return -1 before New, and IAFIS_To_NIST succeeds once a transaction exists.
    EXPECT_EQ(nist.IAFIS_To_NIST(), -1);
    EXPECT_EQ(nist.NIST_To_IAFIS(), -1);
    ASSERT_EQ(nist.New(), 0);
    EXPECT_EQ(nist.IAFIS_To_NIST(), 0);
}
