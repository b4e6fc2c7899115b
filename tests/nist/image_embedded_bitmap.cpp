// The embedded bitmap reader on its own: every layout it accepts, run-length data kept inside its
// rows, and every header, offset and size checked against the data.
#include "image_embedded_bitmap.h"
#include "support/image_codecs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace lathmere;
using namespace lathmere::test;

namespace {

struct decoded {
    int rc = 0;
    std::vector<uint8_t> samples;
    int width = 0, height = 0, bytes_per_pixel = 0;
};

decoded read(const std::string& file) {
    decoded d;
    unsigned char* samples = nullptr;
    d.rc = read_embedded_bitmap(reinterpret_cast<const unsigned char*>(file.data()), file.size(), &samples, &d.width,
                                &d.height, &d.bytes_per_pixel);
    if (d.rc == 0) {
        d.samples.assign(samples, samples + static_cast<size_t>(d.width) * d.height * d.bytes_per_pixel);
        std::free(samples);
    }
    return d;
}

void put32(std::string& file, size_t offset, uint32_t value) {
    for (int k = 0; k < 4; ++k) file[offset + k] = static_cast<char>((value >> (8 * k)) & 0xFF);
}

}  // namespace

TEST(EmbeddedBitmap, EightBitFilesComeOutTopDown) {
    const picture p = gradient_picture(5, 4, 1);  // rows padded from 5 to 8 bytes
    for (bool top_down : {false, true}) {
        decoded d = read(bmp_8bit(p, top_down));
        ASSERT_EQ(d.rc, 0);
        EXPECT_EQ(d.width, 5);
        EXPECT_EQ(d.height, 4);
        EXPECT_EQ(d.bytes_per_pixel, 1);
        EXPECT_EQ(d.samples, p.samples) << (top_down ? "top-down" : "bottom-up");
    }
}

TEST(EmbeddedBitmap, ColourFilesKeepBlueGreenRed) {
    const picture p = gradient_picture(3, 2, 3);
    decoded d = read(bmp_24bit(p));
    ASSERT_EQ(d.rc, 0);
    ASSERT_EQ(d.bytes_per_pixel, 3);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            for (int c = 0; c < 3; ++c) EXPECT_EQ(d.samples[(y * 3 + x) * 3 + c], p.at(x, y, 2 - c));
}

TEST(EmbeddedBitmap, OneAndFourBitFilesGiveTheirPaletteGreys) {
    const std::vector<uint8_t> bits = {0, 1, 1, 0, 1, 0, 0, 0, 1, 1,   // 10 wide, 2 rows
                                       1, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    decoded one = read(bmp_indexed(10, 2, 1, bits, {255, 0}));
    ASSERT_EQ(one.rc, 0);
    for (size_t i = 0; i < bits.size(); ++i) EXPECT_EQ(one.samples[i], bits[i] ? 0 : 255) << i;

    const std::vector<uint8_t> nibbles = {0, 1, 2, 15, 7, 3, 9, 14, 1, 0};  // 5 wide, 2 rows
    std::vector<uint8_t> greys(16);
    for (int i = 0; i < 16; ++i) greys[i] = static_cast<uint8_t>(i * 17);
    decoded four = read(bmp_indexed(5, 2, 4, nibbles, greys));
    ASSERT_EQ(four.rc, 0);
    for (size_t i = 0; i < nibbles.size(); ++i) EXPECT_EQ(four.samples[i], nibbles[i] * 17) << i;

    // A table of fewer colours than the indices need leaves the missing entries black.
    std::string two_colours = bmp_indexed(5, 2, 4, nibbles, {255, 255});
    put32(two_colours, 46, 2);
    decoded short_table = read(two_colours);
    ASSERT_EQ(short_table.rc, 0);
    EXPECT_EQ(short_table.samples[0], 255);
    EXPECT_EQ(short_table.samples[3], 0);
}

TEST(EmbeddedBitmap, CoreHeaderFiles) {
    // 14-byte file header, 12-byte core header, 3-byte grey entries, then 2 x 2 pixels padded to 4.
    std::string file = "BM" + std::string(12, '\0') + std::string("\x0C\0\0\0\x02\0\x02\0\x01\0\x08\0", 12);
    for (int i = 0; i < 256; ++i) file += std::string(3, static_cast<char>(i));
    put32(file, 10, static_cast<uint32_t>(file.size()));
    file += std::string("\x03\x04\0\0\x01\x02\0\0", 8);
    decoded d = read(file);
    ASSERT_EQ(d.rc, 0);
    EXPECT_EQ(d.samples, (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST(EmbeddedBitmap, RunLengthLinesStayInsideTheirRows) {
    // Bottom row first: a run, a literal of three (odd, so one pad byte) and the line's end; then a
    // run far longer than the row, a skipped offset, and the end of the bitmap.
    const std::string runs("\x02\x07" "\x00\x03\x0A\x0B\x0C\x00" "\x00\x00"
                           "\xFF\x05" "\x00\x02\x01\x01" "\x00\x01", 18);
    decoded d = read(bmp_rle8(5, 2, runs));
    ASSERT_EQ(d.rc, 0);
    EXPECT_EQ(d.samples, (std::vector<uint8_t>{5, 5, 5, 5, 5, 7, 7, 10, 11, 12}));

    // Data that ends in the middle of a literal, and more lines than rows, both stop cleanly.
    EXPECT_EQ(read(bmp_rle8(4, 1, std::string("\x00\x09\x01\x02", 4))).samples, (std::vector<uint8_t>{1, 2, 0, 0}));
    EXPECT_EQ(read(bmp_rle8(2, 1, std::string("\x01\x01\x00\x00\x02\x09\x00\x00\x02\x09", 10))).samples,
              (std::vector<uint8_t>{1, 0}));
}

TEST(EmbeddedBitmap, RefusesWhatDoesNotFitTheData) {
    const picture p = gradient_picture(4, 3, 1);
    const std::string good = bmp_8bit(p);
    auto edited = [&](size_t offset, uint32_t value) {
        std::string file = good;
        put32(file, offset, value);
        return file;
    };
    std::string no_table = bmp_indexed(8, 1, 1, std::vector<uint8_t>(8, 1), {});
    struct {
        const char* what;
        std::string file;
        int rc;
    } cases[] = {
        {"empty", "", -6},
        {"not BM", "XY" + good.substr(2), -6},
        {"truncated header", good.substr(0, 40), -6},
        {"header size 20", edited(14, 20), -6},
        {"header size past the data", edited(14, 100000), -6},
        {"pixels inside the header", edited(10, 20), -6},
        {"pixels past the end", edited(10, static_cast<uint32_t>(good.size() + 1)), -6},
        {"one byte short", good.substr(0, good.size() - 1), -6},
        {"width 0", edited(18, 0), -6},
        {"negative width", edited(18, 0xFFFFFFF0u), -6},
        {"height 0", edited(22, 0), -6},
        {"most negative height", edited(22, 0x80000000u), -6},
        {"taller than the data", edited(22, 4), -6},
        {"colour table missing", no_table, -6},
        {"16 bits", edited(28, 16), -1},
        {"32 bits", edited(28, 32), -1},
        {"2 bits", edited(28, 2), -1},
        {"RLE4", edited(30, 2), -1},
        {"bit fields", edited(30, 3), -1},
        {"RLE8 top-down", bmp_rle8(2, 1, "") .replace(22, 4, "\xFF\xFF\xFF\xFF"), -1},
        {"too many pixels", bmp_rle8(1 << 14, 1 << 14, ""), -9},
    };
    for (const auto& c : cases) {
        decoded d = read(c.file);
        EXPECT_EQ(d.rc, c.rc) << c.what;
    }
}
