// The tree's primitive operations: allocation, tags, appending with separators, copies, lookups.
#include "transaction/model.h"
#include "transaction/owned.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace lathmere;

TEST(Model, NewTransactionIsEmptyAndGrowsByHundred) {
    owned<transaction> t;
    ASSERT_EQ(alloc_transaction(t.out()), 0);
    EXPECT_EQ(t->version, -1);
    EXPECT_EQ(t->record_count, 0);
    // Capacity starts at 100 slots.
    EXPECT_EQ(t->record_capacity, 100);
    // The 101st record exceeds 100 slots, so capacity grows by 100 to 200.
    for (int k = 0; k < 101; ++k) {
        record* r = nullptr;
        ASSERT_EQ(new_record(&r, 2), 0);
        ASSERT_EQ(append_record(t.get(), r), 0);
    }
    EXPECT_EQ(t->record_count, 101);
    EXPECT_EQ(t->record_capacity, 200);
    EXPECT_EQ(t->byte_count, 101);  // each new record counts its FS
}

TEST(Model, TextItemGrowsOnHundredthCharacter) {
    owned<item> it;
    ASSERT_EQ(alloc_item(it.out()), 0);
    // 99 characters plus the terminating zero fill the 100 bytes exactly.
    for (int k = 0; k < 99; ++k) ASSERT_EQ(append_char(it.get(), 'a'), 0);
    EXPECT_EQ(it->capacity, 100);
    // The 100th character leaves no room for the zero, so capacity grows to 200; length and
    // byte_count both count 100 and value[100] stays zero.
    ASSERT_EQ(append_char(it.get(), 'b'), 0);
    EXPECT_EQ(it->capacity, 200);
    EXPECT_EQ(it->length, 100);
    EXPECT_EQ(it->byte_count, 100);
    EXPECT_EQ(it->value[100], 0);

    // Appending a run at once ends with the same buffer as one byte at a time.
    owned<item> bulk;
    ASSERT_EQ(alloc_item(bulk.out()), 0);
    std::string run(250, 'x');
    ASSERT_EQ(append_chars(bulk.get(), reinterpret_cast<const unsigned char*>(run.data()), 250), 0);
    // 250 characters plus the zero need 251 bytes, so capacity reaches 300, the same as appending
    // one byte at a time.
    EXPECT_EQ(bulk->capacity, 300);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bulk->value)), run);
}

TEST(Model, NewFieldTags) {
    struct {
        int type, number;
        const char* tag;
    } cases[] = {{14, 999, "14.999:"}, {1, 1, "1.001:"}, {2, 1000, "2.1000:"}};
    for (const auto& c : cases) {
        owned<field> f;
        ASSERT_EQ(new_field(f.out(), c.type, c.number), 0);
        EXPECT_STREQ(f->tag, c.tag);
        EXPECT_EQ(f->byte_count, static_cast<int>(std::strlen(c.tag)));
    }
    owned<field> too_long;
    // A tag too long for the numbers given is refused with -3.
    EXPECT_EQ(new_field(too_long.out(), 2000000000, 2000000000), -3);
}

TEST(Model, AppendWithSeparatorsCountsEachSeparatorOnce) {
    owned<record> r;
    ASSERT_EQ(new_record(r.out(), 2), 0);
    field* a = nullptr;
    field* b = nullptr;
    ASSERT_EQ(new_text_field(&a, 2, 1, "57"), 0);
    ASSERT_EQ(new_text_field(&b, 2, 2, "00"), 0);
    ASSERT_EQ(append_field_sep(r.get(), a), 0);
    // "2.001:57" is 8 bytes; the 1 is the FS that new_record already counted.
    EXPECT_EQ(r->byte_count, 1 + 8);  // FS from new_record, no second one
    ASSERT_EQ(append_field_sep(r.get(), b), 0);
    // Appending b makes a no longer last, so a gains a GS and grows to 9 bytes.
    EXPECT_EQ(a->ends_with_gs, 1);
    EXPECT_EQ(a->byte_count, 9);
    EXPECT_EQ(r->byte_count, 1 + 9 + 8);

    subfield* s = nullptr;
    ASSERT_EQ(alloc_subfield(&s), 0);
    owned<subfield> hold(s);
    for (const char* text : {"a", "bc", "def"}) {
        item* it = nullptr;
        ASSERT_EQ(new_text_item(&it, text), 0);
        ASSERT_EQ(append_item_sep(s, it), 0);
    }
    // Three items of 1, 2 and 3 bytes plus two US between them.
    EXPECT_EQ(s->byte_count, 1 + 1 + 2 + 1 + 3);
    EXPECT_EQ(s->items[0]->ends_with_us, 1);
    EXPECT_EQ(s->items[2]->ends_with_us, 0);
}

TEST(Model, CopiesAreDeepAndEqual) {
    owned<field> f;
    ASSERT_EQ(new_text_field(f.out(), 2, 18, "SMITH"), 0);
    subfield* extra = nullptr;
    ASSERT_EQ(new_text_subfield(&extra, "JONES"), 0);
    ASSERT_EQ(append_subfield_sep(f.get(), extra), 0);
    owned<field> c;
    ASSERT_EQ(copy_field(c.out(), f.get()), 0);
    // The tag and item buffers are fresh allocations with equal contents.
    EXPECT_NE(c->tag, f->tag);
    EXPECT_STREQ(c->tag, "2.018:");
    EXPECT_EQ(c->byte_count, f->byte_count);
    ASSERT_EQ(c->subfield_count, 2);
    EXPECT_NE(c->subfields[1]->items[0]->value, f->subfields[1]->items[0]->value);
    EXPECT_STREQ(reinterpret_cast<char*>(c->subfields[1]->items[0]->value), "JONES");
    // The first subfield keeps its RS because the second follows it.
    EXPECT_EQ(c->subfields[0]->ends_with_rs, 1);
}

TEST(Model, Lookups) {
    owned<record> r;
    ASSERT_EQ(new_record(r.out(), 2), 0);
    for (auto [number, text] : {std::pair{1, "x"}, std::pair{5, "first"}, std::pair{5, "second"}}) {
        field* f = nullptr;
        ASSERT_EQ(new_text_field(&f, 2, number, text), 0);
        ASSERT_EQ(append_field_sep(r.get(), f), 0);
    }
    field* found = nullptr;
    int index = -1;
    // find_field returns 1 and reports the first of the two field 5s.
    ASSERT_EQ(find_field(r.get(), 5, &found, &index), 1);
    EXPECT_EQ(index, 1);
    EXPECT_STREQ(reinterpret_cast<char*>(found->subfields[0]->items[0]->value), "first");
    EXPECT_EQ(find_field(r.get(), 7, &found, &index), 0);

    owned<transaction> t;
    ASSERT_EQ(alloc_transaction(t.out()), 0);
    for (int type : {1, 8, 2, 4}) {
        record* rec = nullptr;
        ASSERT_EQ(new_record(&rec, type), 0);
        ASSERT_EQ(append_record(t.get(), rec), 0);
    }
    record* image = nullptr;
    // find_image_record skips the Type-8 record, which is not an image record type, and reports
    // index 3.
    ASSERT_EQ(find_image_record(t.get(), 0, &image, &index), 1);
    EXPECT_EQ(index, 3);  // the Type-8 record is skipped
    // With 4 as the second argument nothing is found and 0 is returned.
    EXPECT_EQ(find_image_record(t.get(), 4, &image, &index), 0);
}

TEST(Model, RecordTypeClasses) {
    for (int type = 0; type <= 100; ++type) {
        bool tagged = type == 1 || type == 2 || type == 9 || type == 10 || (type >= 13 && type <= 21) || type == 98 ||
                      type == 99;
        EXPECT_EQ(is_tagged_type(type), tagged) << type;
        EXPECT_EQ(is_binary_type(type), type >= 3 && type <= 8) << type;
        EXPECT_EQ(is_image_record_type(type), (type >= 3 && type <= 7) || type == 10 || (type >= 13 && type <= 17) || type == 99) << type;
    }
    // Only bytes 28 to 31, the ASCII FS, GS, RS and US, are separators.
    for (int c = 0; c < 256; ++c) EXPECT_EQ(is_separator(c), c >= 28 && c < 32);
}
