// The tab table built from a transaction, and the rows of the file and record information lists.
#include "app/info_lists.h"
#include "app/record_tabs.h"

#include "NIST.h"
#include "support/corpus.h"
#include "support/record_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lathmere::app;
using namespace lathmere::test;

namespace {

// One expected tab: the record type, the record's position among the records of that type (0 for
// the first type 10 record whatever its IDC), and the label text and icon number the tab shows.
// The tables below pair -1 with labels such as "Type 7" and "Photo".
struct expected_tab {
    int type;
    int index;
    const char* label;  // UTF-8
    int icon;
};

// Takes the bytes by value so that data() gives a writable buffer for the reader's unsigned char
// pointer. A failed load ends only this helper, because a fatal gtest assertion returns from the
// function it is in, so the calling test then goes on with whatever the reader holds.
void load(NIST& nist, std::string bytes) {
    ASSERT_EQ(nist.LoadNISTFileFromMemory(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<long>(bytes.size())),
              0);
}

// The count is asserted first so that the loop never reads past `expected`; each mismatch is
// reported with its tab position, so one wrong tab does not hide the rest.
void expect_tabs(const record_tab_table& tabs, const std::vector<expected_tab>& expected) {
    ASSERT_EQ(tabs.tabCount(), static_cast<int>(expected.size()));
    for (int tab = 0; tab < tabs.tabCount(); ++tab) {
        const expected_tab& e = expected[static_cast<size_t>(tab)];
        EXPECT_EQ(tabs.tabRecordType(tab), e.type) << "tab " << tab;
        EXPECT_EQ(tabs.tabRecordIndex(tab), e.index) << "tab " << tab;
        EXPECT_EQ(tabs.label(tab).text, QString::fromUtf8(e.label)) << "tab " << tab;
        EXPECT_EQ(tabs.label(tab).icon, e.icon) << "tab " << tab;
    }
}

// Just the tags, in row order, so that a whole list's order and length compare in one assertion.
std::vector<QString> tags_of(const std::vector<list_row>& rows) {
    std::vector<QString> tags;
    for (const list_row& row : rows) tags.push_back(row.tag);
    return tags;
}

// Tags for every field from `first` to `last`, numbered to three digits: field_tags(4, 1, 3) gives
// 4:001, 4:002 and 4:003.
std::vector<QString> field_tags(int type, int first, int last) {
    std::vector<QString> tags;
    for (int f = first; f <= last; ++f) tags.push_back(QStringLiteral("%1:%2").arg(type).arg(f, 3, 10, QLatin1Char('0')));
    return tags;
}

// Field text of `count` numbered items split by the 0x1F separator: items(3) is "0", 0x1F, "1",
// 0x1F, "2", so item k reads as the number k.
std::string items(int count) {
    std::string text;
    for (int k = 0; k < count; ++k) text += (k ? "\x1F" : "") + std::to_string(k);
    return text;
}

}  // namespace

// Tabs follow types 4, 3, 5, 6, 7, 8, 10, 13, 14, 16, 17, 18, 19, 20 and then 15; the same type
// can yield a descriptive label for one record and a plain one for the next, as types 4, 10 and 19
// show.
TEST(RecordTabs, FixedOrderOfTypesWithLabelsIconsAndIndexes) {
    NIST nist;
    load(nist, every_tab_kind_transaction());
    const record_tab_table tabs = BuildRecordTabs(nist);
    expect_tabs(tabs, {{4, 0, "Right Index", 1},
                       {4, 1, "Unknown", -1},
                       {3, 0, "Type 3", -1},
                       {5, 0, "Type 5", -1},
                       {6, 0, "Type 6", -1},
                       {7, 0, "Type 7", -1},
                       {8, 0, "Type 8", -1},
                       {10, 0, "Front Profile", 2},
                       {10, 1, "Scar", -1},
                       {13, 0, "EJI or Tip", 1},
                       {14, 0, "Left Index", 1},
                       {16, 0, "Type 16", -1},
                       {17, 0, "Left Eye", 0},
                       {18, 0, "Type 18", -1},
                       {19, 0, "Sole \xE2\x80\x93 right foot", -1},
                       {19, 1, "Type 19", -1},
                       {20, 0, "Type 20", -1},
                       {15, 0, "Right Writer\xE2\x80\x99s Palm", -1}});
    // Tab 7 is the first type 10 record, the frontal face labelled Front Profile.
    EXPECT_EQ(tabs.startTab, 7);
}

TEST(RecordTabs, LastFrontalFaceIsTheStartTab) {
    NIST nist;
    // Two records carry field 20 "F" and get Front Profile; "L" gives Left Profile, and the record
    // without field 20 gets Photo and no icon.
    load(nist, transaction_bytes({binary_fixture(4, 1, {1}), tagged_fixture(10, 2, {{3, "FACE"}, {20, "F"}}),
                                  tagged_fixture(10, 3, {{3, "FACE"}, {20, "L"}}),
                                  tagged_fixture(10, 4, {{3, "FACE"}, {20, "F"}}),
                                  tagged_fixture(10, 5, {{3, "FACE"}})}));
    const record_tab_table tabs = BuildRecordTabs(nist);
    expect_tabs(tabs, {{4, 0, "Right Thumb", 1},
                       {10, 0, "Front Profile", 2},
                       {10, 1, "Left Profile", 2},
                       {10, 2, "Front Profile", 2},
                       {10, 3, "Photo", -1}});
    // Tab 3 holds the later of the two frontal faces, so it wins over the one at tab 1.
    EXPECT_EQ(tabs.startTab, 3);

    // A face with "R" and no frontal face leaves the start tab at 0.
    load(nist, transaction_bytes({binary_fixture(4, 1, {1}), tagged_fixture(10, 2, {{3, "FACE"}, {20, "R"}})}));
    EXPECT_EQ(BuildRecordTabs(nist).startTab, 0);
}

// Fifty-two type 4 records come before the face and the type 14 record in tab order, so type 4
// alone fills every slot and the later records are dropped.
TEST(RecordTabs, TableStopsAtFiftyTabs) {
    std::vector<fixture_record> records;
    for (int k = 0; k < 52; ++k) records.push_back(binary_fixture(4, k % 100, {1}));
    records.push_back(tagged_fixture(10, 60, {{3, "FACE"}, {20, "F"}}));
    records.push_back(tagged_fixture(14, 61, {{13, "2"}}));
    NIST nist;
    load(nist, transaction_bytes(records));
    const record_tab_table tabs = BuildRecordTabs(nist);
    ASSERT_EQ(tabs.tabCount(), record_tab_table::capacity);
    // Tab 49, the last slot, holds the fiftieth type 4 record.
    EXPECT_EQ(tabs.tabRecordType(49), 4);
    EXPECT_EQ(tabs.tabRecordIndex(49), 49);
    // The face beyond the table gets no tab, so it cannot be the start tab either.
    EXPECT_EQ(tabs.startTab, 0);

    // append works on a copy so that `tabs` stays as built; on a full table it returns false and
    // adds nothing.
    record_tab_table full = tabs;
    EXPECT_FALSE(full.append(14, 0, {"Right Index", 1}));
    EXPECT_EQ(full.tabCount(), record_tab_table::capacity);
}

// Types 2, 9 and 21 are the only records here, and none of them yields a tab.
TEST(RecordTabs, TransactionWithoutImageRecordsHasNoTabs) {
    NIST nist;
    load(nist, transaction_bytes({type2_fixture(0), tagged_fixture(9, 1, {{3, "1"}}), tagged_fixture(21, 2)}));
    EXPECT_EQ(BuildRecordTabs(nist).tabCount(), 0);
}

// Type 1 rows stop at field 14, so 15 and 16 from type1_extra are dropped; only the first type 2
// record is listed, so SECOND RECORD never shows. Field 2.009 holds two subfields split by 0x1E,
// of which only the first, X and Y, is listed.
TEST(FileInfoList, Type1UpToField14ThenFirstSubfieldOfFirstType2Record) {
    const std::vector<tagged_field> type1_extra = {{13, "DOM"}, {14, "20261212101010Z"}, {15, "0\x1F" "ASCII"}, {16, "APS"}};
    NIST nist;
    load(nist, transaction_bytes({type2_fixture(0, {{5, "ONE"},
                                                    {6, "A\x1F" "B\x1F" "C"},
                                                    {7, items(26)},
                                                    {8, items(25)},
                                                    {9, "X\x1FY\x1ER\x1FS"},
                                                    {20, "Jos\xC3\xA9"},
                                                    {21, "Jos\xE9"},
                                                    {9000, "LAST"}}),
                                  type2_fixture(1, {{5, "SECOND RECORD"}})},
                                 type1_extra));
    const std::vector<list_row> rows = file_info_rows(nist);

    std::vector<QString> expected = {"1:001", "1:002", "1:003", "1:004", "1:005", "1:007", "1:008", "1:009",
                                     "1:011", "1:012", "1:013", "1:014", "2:001", "2:002", "2:005", "2:006:a",
                                     "2:006:b", "2:006:c"};
    // 2.007 has 26 items, one more than the letters a to y, so its rows carry the bare field tag
    // and can be told apart only by position.
    for (int k = 0; k < 26; ++k) expected.push_back("2:007");
    // 'a' + 25 is 'z' and is excluded, so the 25 items of 2.008 take the letters a to y.
    for (char letter = 'a'; letter < 'a' + 25; ++letter) expected.push_back(QStringLiteral("2:008:%1").arg(QChar(letter)));
    // Field 9000 keeps its four digits; padding only fills out shorter numbers.
    for (const char* tag : {"2:009:a", "2:009:b", "2:020", "2:021", "2:9000"}) expected.push_back(tag);
    EXPECT_EQ(tags_of(rows), expected);

    // First row with the tag; "(missing)" makes an absent row show in the failure text. Rows
    // tagged 2:007 share one tag, so this finds only the first of them.
    auto value_of = [&](const QString& tag) {
        for (const list_row& row : rows)
            if (row.tag == tag) return row.value;
        return QStringLiteral("(missing)");
    };
    EXPECT_EQ(value_of("1:002"), "0400");
    EXPECT_EQ(value_of("1:003"), "1");  // the first item of the content field
    EXPECT_EQ(value_of("2:005"), "ONE");
    EXPECT_EQ(value_of("2:006:c"), "C");
    // y is the 25th letter, so it holds item 24.
    EXPECT_EQ(value_of("2:008:y"), "24");
    EXPECT_EQ(value_of("2:009:b"), "Y");
    // Twelve type 1 rows, then 2:001, 2:002, 2:005 and three 2:006 rows put the first 2:007 row at
    // 18, and its 26th at 43.
    EXPECT_EQ(rows[static_cast<size_t>(18 + 25)].value, "25");  // the 26th item of 2.007
    EXPECT_EQ(value_of("2:020"), QString::fromUtf8("Jos\xC3\xA9"));
    EXPECT_EQ(value_of("2:021"), QString::fromUtf8("Jos\xC3\xA9"));  // not UTF-8: read as Latin-1
}

// Here 1:013 and 1:014 are absent too, since no extra type 1 fields are given.
TEST(FileInfoList, WithoutType2OnlyType1Fields) {
    NIST nist;
    load(nist, transaction_bytes({binary_fixture(4, 1, {1})}));
    EXPECT_EQ(tags_of(file_info_rows(nist)),
              (std::vector<QString>{"1:001", "1:002", "1:003", "1:004", "1:005", "1:007", "1:008", "1:009", "1:011",
                                    "1:012"}));
}

// Binary types 3 to 7 list fields 1 to 8, type 8 fields 1 to 7, and the tagged types fields up to
// 89.
TEST(RecordInfoList, ListsEndBeforeTheImageData) {
    EXPECT_EQ(last_listed_field(8), 7);
    for (int type : {3, 4, 5, 6, 7}) EXPECT_EQ(last_listed_field(type), 8) << type;
    for (int type : {2, 9, 10, 13, 14, 15, 16, 17, 18, 19, 20, 21, 98, 99}) EXPECT_EQ(last_listed_field(type), 89) << type;

    NIST nist;
    load(nist, transaction_bytes({binary_fixture(4, 1, {3, 4}), signature_fixture(2),
                                  {7, 3, binary_record_b(3, 2, 2, 0, "\x01\x02\x03\x04")},
                                  tagged_fixture(10, 4, {{3, "FACE"}, {89, "LAST"}, {90, "NINETY"}, {200, "X"},
                                                         {999, "data"}})}));
    const std::vector<list_row> type4 = record_info_rows(nist, 4, 0);
    EXPECT_EQ(tags_of(type4), field_tags(4, 1, 8));
    EXPECT_EQ(type4[3].value, "3");  // finger positions: the first of six
    EXPECT_EQ(type4[5].value, "2");  // horizontal line length
    EXPECT_EQ(tags_of(record_info_rows(nist, 8, 0)), field_tags(8, 1, 7));
    EXPECT_EQ(tags_of(record_info_rows(nist, 7, 0)), field_tags(7, 1, 8));

    const std::vector<list_row> type10 = record_info_rows(nist, 10, 0);
    // Only fields present up to 89 are listed, so 10:090, 10:200 and 10:999 are left out and no
    // rows stand in for the absent fields 4 to 88.
    EXPECT_EQ(tags_of(type10), (std::vector<QString>{"10:001", "10:002", "10:003", "10:089"}));
    EXPECT_EQ(type10[2].value, "FACE");
    // An index past the last type 10 record gives an empty list, not a failure.
    EXPECT_TRUE(record_info_rows(nist, 10, 1).empty());
}

// Each corpus file with its expected tabs and start tab; the test skips when the corpus folder is
// not present.
TEST(RecordTabs, CorpusTransactions) {
    if (corpus_dir().empty()) GTEST_SKIP() << "corpus not present";
    struct corpus_case {
        const char* file;
        std::vector<expected_tab> tabs;
        int startTab;
    };
    // The start tab is 0 throughout; in the face file that is the Front Profile tab itself.
    const std::vector<corpus_case> cases = {
        {"mdedonno__all-supported-types.an2",
         {{4, 0, "Unknown", -1},
          {7, 0, "Type 7", -1},
          {8, 0, "Type 8", -1},
          {10, 0, "Angle Profile", 2},
          {13, 0, "Unknown", -1},
          {14, 0, "EJI or Tip", 1},
          {16, 0, "Type 16", -1},
          {17, 0, "Unknown Eye", 0},
          {18, 0, "Type 18", -1},
          {19, 0, "Unknown sole", -1},
          {20, 0, "Type 20", -1},
          {20, 1, "Type 20", -1},
          {15, 0, "Unknown Palm", -1}},
         0},
        {"mdedonno__type-4-tpcard.an2",
         {{4, 0, "Right Thumb", 1},
          {4, 1, "Right Index", 1},
          {4, 2, "Right Middle", 1},
          {4, 3, "Right Ring", 1},
          {4, 4, "Right Little", 1},
          {4, 5, "Left Thumb", 1},
          {4, 6, "Left Index", 1},
          {4, 7, "Left Middle", 1},
          {4, 8, "Left Ring", 1},
          {4, 9, "Left Little", 1},
          {4, 10, "Plain Left Four Fingers", 1},
          {4, 11, "Plain Left Thumb", 1},
          {4, 12, "Plain Right Thumb", 1},
          {4, 13, "Plain Right Four Fingers", 1}},
         0},
        {"mdedonno__type-15-palms.an2", {{15, 0, "Left Writer\xE2\x80\x99s Palm", -1}, {15, 1, "Left Lower Palm", -1}}, 0},
        {"mdedonno__type-17-iris.an2", {{17, 0, "Left Eye", 0}}, 0},
        {"mdedonno__type-9-10-14.an2", {{10, 0, "Photo", -1}, {14, 0, "Left Middle", 1}}, 0},
        {"node-nist__sre_with_face.tdf", {{10, 0, "Front Profile", 2}}, 0},
        {"mdedonno__type-1.an2", {}, 0},
    };
    // SCOPED_TRACE names the file in any failure; an unreadable file ends the whole test, since
    // ASSERT_EQ returns from the test body.
    for (const corpus_case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = (corpus_dir() / "an2" / c.file).string();
        NIST nist;
        ASSERT_EQ(nist.LoadNISTFile(path.c_str()), 0);
        const record_tab_table tabs = BuildRecordTabs(nist);
        expect_tabs(tabs, c.tabs);
        EXPECT_EQ(tabs.startTab, c.startTab);
    }
}
