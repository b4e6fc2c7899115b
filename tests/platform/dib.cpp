// Our device-independent bitmap: row pitch, colour tables, upright row access, copies.
#include "platform/dib.h"

#include <gtest/gtest.h>

#include <memory>

using namespace lathmere;

namespace {

// Lets unique_ptr free a bitmap through delete_dib, so each test releases what create_dib or
// copy_dib made.
struct bitmap_deleter {
    void operator()(dib* d) const { delete_dib(d); }
};
using bitmap_ptr = std::unique_ptr<dib, bitmap_deleter>;

bitmap_ptr make(int width, int height, int bit_count) {
    HBITMAP d = nullptr;
    // A failed create leaves d null, so the returned pointer is empty. EXPECT marks the test
    // failed without stopping it.
    EXPECT_EQ(create_dib(width, height, bit_count, &d), 0);
    return bitmap_ptr(d);
}

}  // namespace

TEST(Dib, RowsArePaddedToFourBytes) {
    // The pitch is the bits per row rounded up to whole bytes, then up to a multiple of four. 33
    // one-bit pixels need 5 bytes, giving 8. 5 pixels of 24 bits need 15, giving 16. 4 of 24 need
    // exactly 12.
    struct {
        int width, bit_count, pitch;
    } cases[] = {{1, 1, 4}, {32, 1, 4}, {33, 1, 8}, {3, 8, 4}, {5, 8, 8}, {1, 24, 4}, {5, 24, 16}, {4, 24, 12}, {3, 32, 12}};
    for (const auto& c : cases) {
        int32_t pitch = 0;
        ASSERT_EQ(dib_row_pitch(c.width, c.bit_count, &pitch), 0);
        EXPECT_EQ(pitch, c.pitch) << c.width << "x" << c.bit_count;
        auto d = make(c.width, 3, c.bit_count);
        EXPECT_EQ(d->pitch, c.pitch);
        // The header's image size is the padded pitch times the height.
        EXPECT_EQ(d->header.image_size, static_cast<uint32_t>(3 * c.pitch));
        EXPECT_EQ(d->header.size, 40u);
        EXPECT_EQ(d->header.planes, 1);
        EXPECT_EQ(d->header.height, 3);
    }
}

TEST(Dib, RefusesBadArguments) {
    HBITMAP d = nullptr;
    // Zero sizes give -1, and so do depths 4 and 16. Depths 1, 8, 24 and 32 are accepted in the
    // pitch test.
    EXPECT_EQ(create_dib(0, 5, 8, &d), -1);
    EXPECT_EQ(create_dib(5, 0, 8, &d), -1);
    EXPECT_EQ(create_dib(5, 5, 4, &d), -1);
    EXPECT_EQ(create_dib(5, 5, 16, &d), -1);
    // Pixel bytes beyond the 32-bit image size of the header.
    EXPECT_EQ(create_dib(1 << 20, 1 << 12, 24, &d), -2);
    // 2^20 × 2^12 pixels at 3 bytes each is 3 × 2^32 bytes. INT32_MAX pixels at 3 bytes is about
    // 6.4 × 10^9 bytes. Both give -2, and the handle stays null.
    EXPECT_EQ(create_dib(INT32_MAX, 1, 24, &d), -2);
    EXPECT_EQ(d, nullptr);
    // Null arguments give -1, and delete_dib is called with null and must simply return.
    EXPECT_EQ(query_dib(nullptr, nullptr, nullptr, nullptr), -1);
    delete_dib(nullptr);
}

TEST(Dib, StandardColourTables) {
    auto grey = make(2, 2, 8);
    // An 8-bit bitmap gets a 256-step grey ramp, where entry i has i in every channel.
    ASSERT_EQ(grey->colour_count, 256);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(grey->colours[i].red, i);
        EXPECT_EQ(grey->colours[i].green, i);
        EXPECT_EQ(grey->colours[i].blue, i);
    }
    EXPECT_TRUE(dib_is_grey(grey.get()));

    auto bilevel = make(2, 2, 1);
    ASSERT_EQ(bilevel->colour_count, 2);
    // In a 1-bit bitmap entry 0 is white and entry 1 black, so a set bit shows black.
    EXPECT_EQ(bilevel->colours[0].red, 255);
    EXPECT_EQ(bilevel->colours[1].red, 0);
    EXPECT_TRUE(dib_is_grey(bilevel.get()));

    auto colour = make(2, 2, 24);
    // A 24-bit bitmap has no table and does not count as grey.
    EXPECT_EQ(colour->colour_count, 0);
    EXPECT_FALSE(dib_is_grey(colour.get()));
}

TEST(Dib, RowZeroIsTheTopRowStoredLast) {
    auto d = make(3, 4, 24);
    // Rows are stored bottom-up. Row 0 is at bits + (height − 1) × pitch, here 3 pitches in, and
    // row 3 is at bits itself.
    EXPECT_EQ(dib_row(d.get(), 0), d->bits + 3 * d->pitch);
    EXPECT_EQ(dib_row(d.get(), 3), d->bits);
    // Rows outside 0 to height − 1 give null.
    EXPECT_EQ(dib_row(d.get(), 4), nullptr);
    EXPECT_EQ(dib_row(d.get(), -1), nullptr);

    unsigned char* top = dib_row(d.get(), 0);
    top[3] = 10;  // pixel (1, 0): blue, green, red
    top[4] = 20;
    top[5] = 30;
    dib_colour c{};
    ASSERT_EQ(dib_pixel(d.get(), 1, 0, &c), 0);
    EXPECT_EQ(c.blue, 10);
    EXPECT_EQ(c.green, 20);
    EXPECT_EQ(c.red, 30);
    // An x equal to the width is out of range and gives -1.
    EXPECT_EQ(dib_pixel(d.get(), 3, 0, &c), -1);

    int width = 0, height = 0, bits = 0;
    ASSERT_EQ(query_dib(d.get(), &width, &height, &bits), 0);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 4);
    EXPECT_EQ(bits, 24);
}

TEST(Dib, PixelsThroughTheColourTable) {
    auto bilevel = make(10, 1, 1);
    dib_row(bilevel.get(), 0)[1] = 0x40;  // pixel 9 set
    dib_colour c{};
    ASSERT_EQ(dib_pixel(bilevel.get(), 9, 0, &c), 0);
    EXPECT_EQ(c.red, 0);
    ASSERT_EQ(dib_pixel(bilevel.get(), 8, 0, &c), 0);
    // Pixel 8 is clear in the same byte, so it reads as white.
    EXPECT_EQ(c.red, 255);

    auto grey = make(2, 1, 8);
    dib_row(grey.get(), 0)[1] = 77;
    ASSERT_EQ(dib_pixel(grey.get(), 1, 0, &c), 0);
    EXPECT_EQ(c.green, 77);
}

TEST(Dib, CopyIsDeep) {
    auto d = make(5, 2, 8);
    dib_row(d.get(), 1)[4] = 9;
    HBITMAP raw = nullptr;
    ASSERT_EQ(copy_dib(d.get(), &raw), 0);
    bitmap_ptr copy(raw);
    // The copy owns its own pixel buffer, so the later write to the source must not reach it.
    // Entry 200 shows the colour table was copied too.
    ASSERT_NE(copy->bits, d->bits);
    dib_row(d.get(), 1)[4] = 1;
    EXPECT_EQ(dib_row(copy.get(), 1)[4], 9);
    EXPECT_EQ(copy->colours[200].red, 200);
    // Copying null gives -1.
    EXPECT_EQ(copy_dib(nullptr, &raw), -1);
}
