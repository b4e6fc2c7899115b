// Editing with exact length bookkeeping: LEN digit changes, separators, content field and IDCs,
// refusals, and long random edit sequences that must always write and read back.
#include "support/corpus.h"
#include "support/load_transaction.h"
#include "support/transaction_bytes.h"
#include "transaction/editing.h"
#include "transaction/numbers.h"
#include "transaction/owned.h"
#include "transaction/reader.h"
#include "transaction/writer.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

using namespace lathmere;
using namespace lathmere::test;

namespace {

// Returns item `i` of subfield `s` as text; the std::string stops at the first zero byte, so it
// only suits text values and the zero-terminated buffers that items keep.
std::string value_of(const field* f, int s = 0, int i = 0) {
    return reinterpret_cast<const char*>(f->subfields[s]->items[i]->value);
}

// `f` starts as nullptr and is returned unchanged when find_field stores nothing, so callers can
// test an absent number against nullptr.
field* field_numbered(const record* r, int number) {
    field* f = nullptr;
    find_field(r, number, &f, nullptr);
    return f;
}

// Stays -1 unless find_field stores an index; with duplicate numbers the first match is reported,
// as the Lookups test in model.cpp shows.
int field_index(const record* r, int number) {
    int index = -1;
    find_field(r, number, nullptr, &index);
    return index;
}

// Writes the transaction, reads it back, and checks every LEN and the content field.
::testing::AssertionResult writes_and_reads_back(const transaction* t) {
    temp_dir dir;
    std::string path = dir.file("edited.an2");
    // A nonzero writer code becomes the failure message, so a refused write is told apart from a
    // mismatch found later.
    if (int rc = write_transaction_file(path.c_str(), t); rc) return ::testing::AssertionFailure() << "write " << rc;
    auto bytes = read_file_bytes(path);
    // The in-memory transaction byte_count must equal the bytes actually written; this is what
    // catches bookkeeping an edit forgot to update.
    if (bytes.size() != static_cast<size_t>(t->byte_count))
        return ::testing::AssertionFailure() << "transaction byte_count " << t->byte_count << " but wrote " << bytes.size();
    owned<transaction> back;
    if (int rc = read_transaction_file(path.c_str(), back.out()); rc)
        return ::testing::AssertionFailure() << "read back " << rc;
    if (back->record_count != t->record_count) return ::testing::AssertionFailure() << "record count";
    // Field 3 of record 0 is the content field; it holds one subfield per record, the first for
    // the Type-1 record itself, so its count must equal record_count.
    const field* cnt = field_numbered(back->records[0], 3);
    if (cnt->subfield_count != back->record_count) return ::testing::AssertionFailure() << "1.003 entries";
    // Item 1 of the first content subfield counts the records after Type-1; with three records it
    // must read 2.
    if (text_to_int(value_of(cnt, 0, 1).c_str()) != back->record_count - 1)
        return ::testing::AssertionFailure() << "1.003 record count";
    for (int r = 0; r < back->record_count; ++r) {
        const record* rec = back->records[r];
        // Each record size is compared against the edited tree, not just against what was read
        // back.
        if (rec->byte_count != t->records[r]->byte_count) return ::testing::AssertionFailure() << "record " << r << " size";
        // Field 1 of every record is LEN, and its text must equal the record's byte_count.
        if (text_to_int(value_of(field_numbered(rec, 1)).c_str()) != rec->byte_count)
            return ::testing::AssertionFailure() << "record " << r << " LEN";
        // The Type-1 record has no IDC field, and content subfield 0 is the count checked above,
        // so it is skipped.
        if (r == 0) continue;
        // Content subfield r describes record r: item 0 its type, item 1 its IDC, both compared as
        // integers.
        if (text_to_int(value_of(cnt, r, 0).c_str()) != rec->type) return ::testing::AssertionFailure() << "1.003 type " << r;
        const field* idc = field_numbered(rec, 2);
        // Comparing as integers lets "2" in the content field match "02" in the record; a record
        // with no field 2 fails.
        if (!idc || text_to_int(value_of(cnt, r, 1).c_str()) != text_to_int(value_of(idc).c_str()))
            return ::testing::AssertionFailure() << "1.003 IDC " << r;
    }
    return ::testing::AssertionSuccess();
}

// "2.001:LEN" GS "2.002:00" GS "2.003:" value FS, exactly `size` bytes. Written by hand because
// a size such as 100 is also consistent with a two-digit LEN one byte shorter.
std::string type2_of_size(int size) {
    // The value length is the size minus every fixed byte: the "2.001:" tag and LEN digits, three
    // GS/FS separators, "2.002:00" and "2.003:". For size 99 that is 99 - 8 - 1 - 8 - 1 - 6 - 1 =
    // 74 'v' characters. The size must cover those fixed bytes (25 for a two-digit size).
    std::string len = std::to_string(size);
    std::string value(static_cast<size_t>(size) - (6 + len.size()) - 1 - 8 - 1 - 6 - 1, 'v');
    return "2.001:" + len + "\x1D" "2.002:00\x1D" "2.003:" + value + "\x1C";
}

}  // namespace

TEST(Editing, LenCountsItsOwnDigits) {
    // Each case pushes the record across a digit boundary of LEN or not. Growing 99 by one byte
    // makes LEN three digits, so it becomes 101. Shrinking 100 by one lets LEN drop a digit,
    // giving 98. 999 plus one gives 1001. 50 plus ten stays two digits, giving 60.
    struct {
        int size_before;
        int value_change;
        int len_after;
    } cases[] = {{99, +1, 101}, {100, -1, 98}, {50, +10, 60}, {999, +1, 1001}};
    for (const auto& c : cases) {
        owned<transaction> t;
        std::string rec = type2_of_size(c.size_before);
        ASSERT_EQ(static_cast<int>(rec.size()), c.size_before);
        ASSERT_EQ(load_memory(transaction_bytes({{2, 0, rec}}), t), 0);
        record* r2 = t->records[1];
        std::string value = value_of(r2->fields[2]);
        // resize pads with 'w' when the change is positive and truncates when it is negative.
        value.resize(value.size() + c.value_change, 'w');
        // fields[2] is 2.003, since fields 0 and 1 are LEN and IDC.
        ASSERT_EQ(set_item_value(t.get(), 1, 2, 0, 0, value.c_str()), 0);
        // fields[0] is LEN; its text must carry the recomputed length including its own digits.
        EXPECT_EQ(value_of(r2->fields[0]), std::to_string(c.len_after)) << c.size_before;
        EXPECT_EQ(r2->byte_count, c.len_after);
        EXPECT_TRUE(writes_and_reads_back(t.get()));
    }
}

TEST(Editing, LenReadWithLeadingZerosEndsRight) {
    std::string rec = tagged_record(2, {{2, "00"}, {3, "abc"}});
    // Two padding zeros are added to LEN, so the declared size is the original size plus 2; the
    // assertion below confirms the digit count did not change.
    std::string len = std::to_string(rec.size() + 2);
    // The original tag and LEN are dropped by cutting at the first GS, which keeps the GS and the
    // rest of the record.
    std::string padded = "2.001:00" + len + rec.substr(rec.find('\x1D'));
    ASSERT_EQ(static_cast<int>(padded.size()), text_to_int(len.c_str()));
    owned<transaction> t;
    ASSERT_EQ(load_memory(transaction_bytes({{2, 0, padded}}), t), 0);
    // After the edit LEN is rewritten, and it must still come out consistent even though the read
    // digits carried leading zeros.
    ASSERT_EQ(set_item_value(t.get(), 1, 2, 0, 0, "abcdef"), 0);
    EXPECT_TRUE(writes_and_reads_back(t.get()));
}

TEST(Editing, ItemAndSubfieldSeparators) {
    owned<transaction> t;
    ASSERT_EQ(load_memory(transaction_bytes({type2_fixture(0, {{10, "one"}, {11, "a\x1E" "b"}, {12, "x"}})}), t), 0);
    record* r = t->records[1];
    int f10 = field_index(r, 10);
    // Inserting after the only item makes the old item no longer last, so it now needs a US and
    // the new last item does not.
    ASSERT_EQ(insert_item(t.get(), 1, f10, 0, 1, "two"), 0);  // at the end: the old item gets the US
    EXPECT_EQ(r->fields[f10]->subfields[0]->items[0]->ends_with_us, 1);
    EXPECT_EQ(r->fields[f10]->subfields[0]->items[1]->ends_with_us, 0);
    // At the front the new item is followed by another, so it carries the US.
    ASSERT_EQ(insert_item(t.get(), 1, f10, 0, 0, "zero"), 0);  // at the front: the new item gets it
    EXPECT_EQ(r->fields[f10]->subfields[0]->items[0]->ends_with_us, 1);
    // The earlier "two" moved from index 1 to 2 after the front insert.
    EXPECT_EQ(value_of(r->fields[f10], 0, 2), "two");

    int f11 = field_index(r, 11);
    // Field 11 was read as two subfields, "a" RS "b"; removing the last leaves "a" last, so it
    // drops its RS.
    ASSERT_EQ(delete_subfield(t.get(), 1, f11, 1), 0);  // the last: the new last loses its RS
    EXPECT_EQ(r->fields[f11]->subfield_count, 1);
    EXPECT_EQ(r->fields[f11]->subfields[0]->ends_with_rs, 0);

    int f12 = field_index(r, 12);
    // Removing the record's last field leaves the previous field last, where the record's FS ends
    // it instead of a GS.
    ASSERT_EQ(delete_field(t.get(), 1, f12), 0);  // the last field: the one before loses its GS
    EXPECT_EQ(r->fields[r->field_count - 1]->ends_with_gs, 0);
    EXPECT_EQ(r->ends_with_fs, 1);
    EXPECT_TRUE(writes_and_reads_back(t.get()));

    // The only subfield takes its field with it; the only field takes its record.
    ASSERT_EQ(delete_subfield(t.get(), 1, f11, 0), 0);
    // f11 is still valid here because only the later field 12 was removed.
    EXPECT_EQ(field_numbered(r, 11), nullptr);
    EXPECT_TRUE(writes_and_reads_back(t.get()));
}

TEST(Editing, DeletingARecordRenumbersIdcs) {
    auto three = [] {
        // Three Type-14 records with IDCs 1, 2 and 3 follow the Type-1 record.
        return transaction_bytes({type14_fixture(1, 1, 1, "NONE", "a"), type14_fixture(2, 1, 1, "NONE", "b"),
                                  type14_fixture(3, 1, 1, "NONE", "c")});
    };
    owned<transaction> t;
    ASSERT_EQ(load_memory(three(), t), 0);
    // Deleting IDC 2 leaves a gap, so the record that had IDC 3 is renumbered to "02", in
    // two-digit form, both in its field 2 and in content subfield 2; the count item drops to 2.
    ASSERT_EQ(delete_record(t.get(), 2), 0);
    ASSERT_EQ(t->record_count, 3);
    EXPECT_EQ(value_of(field_numbered(t->records[2], 2)), "02");
    const field* cnt = field_numbered(t->records[0], 3);
    EXPECT_EQ(value_of(cnt, 0, 1), "2");
    EXPECT_EQ(value_of(cnt, 2, 1), "02");
    EXPECT_TRUE(writes_and_reads_back(t.get()));

    // Another record still carries the deleted IDC: nothing is renumbered.
    ASSERT_EQ(load_memory(transaction_bytes({type14_fixture(1, 1, 1, "NONE", "a"), type14_fixture(2, 1, 1, "NONE", "b"),
                                      {14, 2, type14_fixture(2, 1, 1, "NONE", "b2").bytes},
                                      type14_fixture(3, 1, 1, "NONE", "c")}),
                   t),
              0);
    ASSERT_EQ(delete_record(t.get(), 2), 0);
    EXPECT_EQ(value_of(field_numbered(t->records[3], 2)), "03");
    EXPECT_TRUE(writes_and_reads_back(t.get()));
}

TEST(Editing, InsertingARecordWithRenumbering) {
    owned<transaction> t;
    ASSERT_EQ(load_memory(transaction_bytes({type14_fixture(1, 1, 1, "NONE", "a"), type14_fixture(2, 1, 1, "NONE", "b"),
                                      type14_fixture(3, 1, 1, "NONE", "c"), type14_fixture(4, 1, 1, "NONE", "d")}),
                   t),
              0);
    owned<transaction> source;
    ASSERT_EQ(load_memory(transaction_bytes({type14_fixture(9, 1, 1, "NONE", "new")}), source), 0);
    // The record is detached from `source` by nulling its slot and lowering the count, so only the
    // target transaction owns it after insertion.
    record* moved = source->records[1];
    source->records[1] = nullptr;
    source->record_count = 1;
    // Inserting at position 3 with renumbering gives the new record IDC 03 and shifts the later
    // records to 04 and 05; the record before keeps 02.
    ASSERT_EQ(insert_record(t.get(), 3, moved, true), 0);
    EXPECT_EQ(value_of(field_numbered(t->records[3], 2)), "03");
    EXPECT_EQ(value_of(field_numbered(t->records[4], 2)), "04");
    EXPECT_EQ(value_of(field_numbered(t->records[5], 2)), "05");
    EXPECT_EQ(value_of(field_numbered(t->records[2], 2)), "02");
    EXPECT_TRUE(writes_and_reads_back(t.get()));

    record* type1 = nullptr;
    ASSERT_EQ(new_record(&type1, 1), 0);
    // A Type-1 record is refused with -3 at position 1, and so is a position past the end;
    // ownership is not taken, hence the free_record below.
    EXPECT_EQ(insert_record(t.get(), 1, type1, false), -3);
    EXPECT_EQ(insert_record(t.get(), 99, type1, false), -3);
    free_record(type1);
}

TEST(Editing, SetFieldReplacesInPlaceInsertsInOrderAndCreatesRecords) {
    owned<transaction> t;
    // Record 2 starts as LEN, IDC, 5, 20 at indices 0 to 3.
    ASSERT_EQ(load_memory(transaction_bytes({type2_fixture(0, {{5, "five"}, {20, "twenty"}})}), t), 0);
    // Replacing an existing field keeps its position (index 2) even when the value grows.
    ASSERT_EQ(set_field(t.get(), 2, 5, "FIVE, LONGER"), 0);
    EXPECT_EQ(field_index(t->records[1], 5), 2);
    EXPECT_EQ(value_of(field_numbered(t->records[1], 5)), "FIVE, LONGER");
    // A new number is placed in numeric order: 7 lands between 5 and 20 at index 3.
    ASSERT_EQ(set_field(t.get(), 2, 7, "seven"), 0);
    EXPECT_EQ(field_index(t->records[1], 7), 3);
    // A number above every existing one is appended as the last field.
    ASSERT_EQ(set_field(t.get(), 2, 30, "thirty"), 0);
    EXPECT_EQ(field_index(t->records[1], 30), t->records[1]->field_count - 1);
    EXPECT_TRUE(writes_and_reads_back(t.get()));

    // A record of a type the transaction lacks is created with LEN, IDC and a 1.003 entry.
    ASSERT_EQ(set_field(t.get(), 10, 3, "FACE"), 0);
    ASSERT_EQ(t->record_count, 3);
    EXPECT_EQ(t->records[2]->type, 10);
    EXPECT_TRUE(writes_and_reads_back(t.get()));
    // Index 1 for type 10 is refused with -8, while index 1 for type 2 succeeds by creating a
    // second Type-2 record.
    EXPECT_EQ(set_indexed_field(t.get(), 10, 3, "x", 1), -8);
    ASSERT_EQ(set_indexed_field(t.get(), 2, 3, "second type 2", 1), 0);
    EXPECT_EQ(t->record_count, 4);
    EXPECT_TRUE(writes_and_reads_back(t.get()));
}

TEST(Editing, BinaryRecordsAndImageFieldsAreRefused) {
    owned<transaction> t;
    ASSERT_EQ(load_memory(transaction_bytes({{4, 1, binary_record_a(1, 0, {1}, 1, 1, 1, 0, "x")},
                                      type14_fixture(2, 1, 1, "NONE", "y")}),
                   t),
              0);
    // Record 1 is a binary Type-4 record: inserting an item is refused with -3, deleting a field
    // or subfield with -4.
    EXPECT_EQ(insert_item(t.get(), 1, 3, 0, 0, "9"), -3);
    EXPECT_EQ(delete_field(t.get(), 1, 3), -4);
    EXPECT_EQ(delete_subfield(t.get(), 1, 3, 0), -4);
    // Field 999 of the Type-14 record is its image field, where inserting an item is refused with
    // -5.
    EXPECT_EQ(insert_item(t.get(), 2, field_index(t->records[2], 999), 0, 0, "z"), -5);
    // A value of a binary record can change; the width on file stays.
    ASSERT_EQ(set_item_value(t.get(), 1, 5, 0, 0, "640"), 0);
    // The record size stays 19 after setting "640" because the binary width is kept.
    EXPECT_EQ(t->records[1]->byte_count, 19);
    ASSERT_EQ(set_field(t.get(), 4, 7, "480"), 0);
    // Setting field 7 of the Type-4 record is accepted, field 12 is refused with -3.
    EXPECT_EQ(set_field(t.get(), 4, 12, "new"), -3);
    EXPECT_TRUE(writes_and_reads_back(t.get()));
}

TEST(Editing, ReplacingImageDataFromAFile) {
    owned<transaction> t;
    ASSERT_EQ(load_memory(transaction_bytes({type14_fixture(1, 1, 1, "NONE", "y"),
                                      {4, 2, binary_record_a(2, 0, {1}, 1, 1, 1, 0, "x")}}),
                   t),
              0);
    temp_dir dir;
    // The image file is made only of FS bytes, so the data can be kept only by its length, never
    // by scanning for separators.
    ASSERT_TRUE(write_bytes_file(dir.file("image"), std::string(5000, '\x1C')));
    // For an image field the value given is a file path whose contents replace the data, in a
    // tagged and a binary record alike.
    ASSERT_EQ(set_item_value(t.get(), 1, field_index(t->records[1], 999), 0, 0, dir.file("image").c_str()), 0);
    ASSERT_EQ(set_item_value(t.get(), 2, 8, 0, 0, dir.file("image").c_str()), 0);
    // 5018 is the 5000 data bytes plus the rest of the binary record.
    EXPECT_EQ(t->records[2]->byte_count, 5018);
    // A path that cannot be read is refused with -3.
    EXPECT_EQ(set_item_value(t.get(), 2, 8, 0, 0, dir.file("missing").c_str()), -3);
    EXPECT_TRUE(writes_and_reads_back(t.get()));
}

// Random edits from built and corpus transactions. A failing sequence is printed for replay.
TEST(Editing, RandomEditSequencesAlwaysWriteAndReadBack) {
    std::vector<std::string> starts = {
        transaction_bytes({type2_fixture(0, {{18, "A\x1F" "B"}, {20, "x\x1Ey"}}), type14_fixture(1, 1, 1, "NONE", "p"),
                           {4, 2, binary_record_a(2, 0, {1}, 1, 1, 1, 0, "q")}, type14_fixture(3, 1, 1, "NONE", "r")})};
    for (const auto& path : corpus_files("an2", {".an2", ".tdf"})) {
        auto bytes = read_file_bytes(path);
        // Corpus files of 300000 bytes or more are skipped to bound the run time of 8 runs of 40
        // steps each.
        if (bytes.size() < 300000) starts.emplace_back(bytes.begin(), bytes.end());
    }
    // A fixed seed makes every sequence replayable from the printed log.
    std::mt19937 rng(20261212);
    for (size_t start = 0; start < starts.size(); ++start) {
        for (int run = 0; run < 8; ++run) {
            owned<transaction> t;
            ASSERT_EQ(load_memory(starts[start], t), 0);
            std::ostringstream log;
            log << "start " << start << " run " << run << ":";
            for (int step = 0; step < 40; ++step) {
                // pick(n) returns 0 when n is zero or negative, so empty counts never reach the
                // modulo.
                auto pick = [&](int n) { return n > 0 ? static_cast<int>(rng() % static_cast<unsigned>(n)) : 0; };
                // r ranges over records after Type-1; when only the Type-1 record exists, r falls
                // back to 0.
                int r = 1 + pick(t->record_count - 1);
                record* rec = t->record_count > 1 ? t->records[r] : t->records[0];
                if (t->record_count <= 1) r = 0;
                int f = pick(rec->field_count);
                field* fld = rec->fields[f];
                int s = pick(fld->subfield_count);
                int i = pick(fld->subfields[s]->item_count);
                // The text is 0 to 129 copies of one uppercase letter, so empty values are
                // exercised too.
                std::string text(static_cast<size_t>(pick(130)), static_cast<char>('A' + pick(26)));
                if (is_binary_type(rec->type)) text = std::to_string(pick(200));  // integers keep their width
                int op = pick(8);
                // Field 1 and the content field are the bookkeeping's own; edits go elsewhere.
                bool bookkeeping = fld->field_number == 1 || fld->field_number == 2 || (r == 0 && fld->field_number == 3);
                if (op < 5 && bookkeeping) op = 5;
                log << " [op" << op << " r" << r << " f" << f << " s" << s << " i" << i << " len" << text.size() << "]";
                switch (op) {
                case 0: insert_item(t.get(), r, f, s, i, text.c_str()); break;
                // Image fields are skipped because their value would be taken as a file path.
                case 1: if (!is_image_field(fld)) set_item_value(t.get(), r, f, s, i, text.c_str()); break;
                case 2: delete_subfield(t.get(), r, f, s); break;
                // Fields are deleted only from records with more than three.
                case 3: if (rec->field_count > 3) delete_field(t.get(), r, f); break;
                // Type-1 and Type-2 records are never deleted.
                case 4: if (r > 0 && rec->type != 2) delete_record(t.get(), r); break;
                // Return codes are ignored: a refused edit is fine as long as the transaction
                // still writes and reads back.
                case 5: set_field(t.get(), 2, 100 + pick(50), text.c_str()); break;
                case 6: set_field(t.get(), rec->type, 200 + pick(10), text.c_str()); break;
                // 10 + 5 * pick(2) picks type 10 or 15; absent types are created with their
                // bookkeeping.
                case 7: set_field(t.get(), 10 + 5 * pick(2), 3 + pick(5), text.c_str()); break;
                }
                // Every step is checked, so the log pinpoints the first step that broke the
                // bookkeeping.
                ASSERT_TRUE(writes_and_reads_back(t.get())) << log.str();
            }
        }
    }
}
