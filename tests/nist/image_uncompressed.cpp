// GetHBITMAP on uncompressed records: raw rows of 1, 8 and 24 bits, colour planes, the "IIR"
// header, embedded bitmap files, and the codes for missing fields and short data.
#include "NIST.h"
#include "support/facade_images.h"
#include "support/image_records.h"

#include <gtest/gtest.h>

#include <string>

using namespace lathmere;
using namespace lathmere::test;

namespace {

// Three planes (all red, all green, all blue) of a colour picture.
std::string planes_of(const picture& p) {
    // Reorders interleaved R, G, B samples into three whole planes. For a 5×3 picture, bytes 0–14
    // are the reds, bytes 15–29 the greens and bytes 30–44 the blues.
    std::string out;
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < p.width * p.height; ++i) out += static_cast<char>(p.samples[3 * i + c]);
    return out;
}

// Gives the decimal text of a number, for fields 6 and 7 when they must hold values too large to
// write as a literal.
std::string text(int value) { return std::to_string(value); }

}  // namespace

TEST(UncompressedImages, GreyRowsOfBinaryAndTaggedRecords) {
    // A 7×5 grey picture gives 35 one-byte samples, with rows packed and no padding.
    const picture grey = gradient_picture(7, 5, 1);
    const std::string data = as_string(grey.samples);
    NIST nist;
    // Types 4 and 3 are binary records and types 14 and 13 are tagged ones. The second record of
    // type 4 and the second of type 14 each hold 34 of the 35 bytes. The type 13 record carries
    // five bytes beyond its 35 and must still decode.
    ASSERT_TRUE(load_bytes(nist, transaction_bytes({{4, 1, binary_record_a(1, 1, {1}, 1, 7, 5, 0, data)},
                                              {4, 2, binary_record_a(2, 1, {1}, 1, 7, 5, 0, data.substr(1))},
                                              {3, 3, binary_record_a(3, 1, {1}, 1, 7, 5, 0, data)},
                                              tagged_image(14, "7", "5", "NONE", data),
                                              tagged_image(13, "7", "5", "0", data + "extra"),
                                              tagged_image(14, "7", "5", "NONE", data.substr(0, 34))})));
    bitmap_ptr bitmap;
    // The index counts records of the given type only. So index 0 is the first record of each
    // type, wherever it sits in the transaction.
    for (int type : {4, 3, 14, 13}) {
        ASSERT_EQ(decode_record(nist, type, 0, &bitmap), 0) << type;
        ASSERT_NE(bitmap, nullptr);
        // Grey output is an 8-bit bitmap with a full 256-entry colour table.
        EXPECT_EQ(bitmap->header.bit_count, 8);
        EXPECT_EQ(bitmap->colour_count, 256);
        EXPECT_TRUE(bitmap_shows(bitmap.get(), grey)) << type;
    }
    // One byte short, in a binary or a tagged record, gives -303.
    EXPECT_EQ(decode_record(nist, 4, 1, &bitmap), -303);
    EXPECT_EQ(decode_record(nist, 14, 1, &bitmap), -303);
    // decode_record resets the pointer to whatever GetHBITMAP left in the handle. So a null here
    // shows that the failed call cleared the handle.
    EXPECT_EQ(bitmap, nullptr);
}

TEST(UncompressedImages, BiLevelRowsSetBitsAreBlack) {
    // 10 pixels per row: two bytes, most significant bit leftmost.
    const std::string rows("\x80\x40\x01\x00\xFF\xC0", 6);
    NIST nist;
    // Ten pixels take two bytes and rows are not padded, so three rows need six bytes. The type 6
    // record at index 1 holds only five.
    ASSERT_TRUE(load_bytes(nist, transaction_bytes({{6, 1, binary_record_a(1, 1, {1}, 1, 10, 3, 0, rows)},
                                              {6, 2, binary_record_a(2, 1, {1}, 1, 10, 3, 0, rows.substr(0, 5))},
                                              {8, 3, type8_record(3, 0, 0, 0, 10, 3, rows)},
                                              {5, 4, binary_record_a(4, 1, {1}, 1, 10, 3, 0, rows)}})));
    // Traced from the bytes: row 0 is 0x80 then 0x40, which sets pixel 0 and pixel 9 (second bit
    // from the top of the second byte). Row 1 sets only the lowest bit of its first byte, which is
    // pixel 7. Row 2 sets all ten.
    const char* expected[] = {"X........X", ".......X..", "XXXXXXXXXX"};
    bitmap_ptr bitmap;
    // Types 6, 8 and 5 must each give a 1-bit bitmap with the record's own width and height.
    for (int type : {6, 8, 5}) {
        ASSERT_EQ(decode_record(nist, type, 0, &bitmap), 0) << type;
        ASSERT_EQ(bitmap->header.bit_count, 1);
        ASSERT_EQ(bitmap->header.width, 10);
        ASSERT_EQ(bitmap->header.height, 3);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 10; ++x) {
                dib_colour c{};
                dib_pixel(bitmap.get(), x, y, &c);
                // Set bits must come out with red 0 and clear bits with red 255.
                EXPECT_EQ(c.red, expected[y][x] == 'X' ? 0 : 255) << type << " at " << x << "," << y;
            }
        }
    }
    EXPECT_EQ(decode_record(nist, 6, 1, &bitmap), -303);
}

TEST(UncompressedImages, ColourPlanesAndTriplets) {
    const picture colour = gradient_picture(5, 3, 3);
    // Type 10 takes the samples plane by plane. Type 14 with field 12 "24" takes the same picture
    // as interleaved triplets, and both must decode to it.
    const std::string planes = planes_of(colour);
    const std::string triplets = as_string(colour.samples);
    NIST nist;
    ASSERT_TRUE(load_bytes(nist, transaction_bytes({tagged_image(10, "5", "3", "NONE", planes, "RGB"),
                                              tagged_image(10, "5", "3", "NONE", planes.substr(1), "RGB"),
                                              tagged_image(10, "5", "3", "NONE", planes, "GRAY"),
                                              tagged_image(14, "5", "3", "NONE", triplets, "24"),
                                              tagged_image(14, "5", "3", "NONE", triplets.substr(1), "24"),
                                              tagged_image(14, "5", "3", "NONE", triplets, "16")})));
    bitmap_ptr bitmap;
    ASSERT_EQ(decode_record(nist, 10, 0, &bitmap), 0);
    EXPECT_EQ(bitmap->header.bit_count, 24);
    EXPECT_TRUE(bitmap_shows(bitmap.get(), colour));
    EXPECT_EQ(decode_record(nist, 10, 1, &bitmap), -303);
    // "GRAY" read as a number is 0 bits per pixel.
    EXPECT_EQ(decode_record(nist, 10, 2, &bitmap), -303);
    // R, G, B triplets under field 12 "24" decode to the same colour picture as the planes did.
    ASSERT_EQ(decode_record(nist, 14, 0, &bitmap), 0);
    EXPECT_TRUE(bitmap_shows(bitmap.get(), colour));
    EXPECT_EQ(decode_record(nist, 14, 1, &bitmap), -303);
    // Field 12 "16" with the same 45 bytes of triplets is refused with -303.
    EXPECT_EQ(decode_record(nist, 14, 2, &bitmap), -303);
}

TEST(UncompressedImages, IirHeaderBeforeTheSamples) {
    const picture grey = gradient_picture(6, 4, 1);
    // The header is 95 bytes: '_' at offset 0, "IIR" at offsets 16 to 18, and zeros everywhere
    // else.
    std::string header(95, '\0');
    header[0] = '_';
    header.replace(16, 3, "IIR");
    NIST nist;
    // The samples follow the full 95-byte header. A record one sample short, and one holding only
    // the first 40 header bytes, must both give -303.
    ASSERT_TRUE(load_bytes(nist, transaction_bytes({tagged_image(17, "6", "4", "NONE", header + as_string(grey.samples)),
                                              tagged_image(17, "6", "4", "NONE", header + as_string(grey.samples).substr(1)),
                                              tagged_image(17, "6", "4", "NONE", header.substr(0, 40))})));
    bitmap_ptr bitmap;
    ASSERT_EQ(decode_record(nist, 17, 0, &bitmap), 0);
    EXPECT_TRUE(bitmap_shows(bitmap.get(), grey));
    EXPECT_EQ(decode_record(nist, 17, 1, &bitmap), -303);
    EXPECT_EQ(decode_record(nist, 17, 2, &bitmap), -303);
}

TEST(UncompressedImages, EmbeddedBitmapFilesAreShownUpright) {
    const picture grey = gradient_picture(8, 5, 1);     // rows without padding: exactly HLL x VLL + 1078 bytes
    const picture narrow = gradient_picture(5, 3, 1);   // rows padded to 8 bytes
    const picture colour = gradient_picture(5, 3, 3);
    const std::string bottom_up = bmp_8bit(grey);
    // 1078 is the 14-byte file header plus the 40-byte information header plus a 1024-byte table
    // of 256 colours. Eight columns need no row padding, so the pixels add exactly 40 bytes.
    ASSERT_EQ(bottom_up.size(), 8u * 5 + 1078);
    NIST nist;
    // The bottom-up file and the top-down file (negative height) must both decode with row 0 at
    // the top.
    ASSERT_TRUE(load_bytes(nist, transaction_bytes({tagged_image(14, "8", "5", "NONE", bottom_up),
                                              tagged_image(14, "8", "5", "NONE", bmp_8bit(grey, true)),
                                              // The file's own size wins over fields 6 and 7.
                                              tagged_image(14, "99", "99", "NONE", bmp_8bit(narrow)),
                                              tagged_image(10, "5", "3", "NONE", bmp_24bit(colour), "RGB"),
                                              tagged_image(14, "8", "5", "NONE", bottom_up.substr(0, bottom_up.size() - 1)),
                                              tagged_image(14, "8", "5", "NONE", "BM")})));
    bitmap_ptr bitmap;
    ASSERT_EQ(decode_record(nist, 14, 0, &bitmap), 0);
    EXPECT_TRUE(bitmap_shows(bitmap.get(), grey));
    ASSERT_EQ(decode_record(nist, 14, 1, &bitmap), 0);
    EXPECT_TRUE(bitmap_shows(bitmap.get(), grey));
    // Each 5-byte row is padded to 8 in the file, and that padding must be skipped for the picture
    // to match.
    ASSERT_EQ(decode_record(nist, 14, 2, &bitmap), 0);
    EXPECT_TRUE(bitmap_shows(bitmap.get(), narrow));
    ASSERT_EQ(decode_record(nist, 10, 0, &bitmap), 0);
    EXPECT_EQ(bitmap->header.bit_count, 24);
    EXPECT_TRUE(bitmap_shows(bitmap.get(), colour));
    // A file one byte short, and a record holding only the two signature bytes, both give -303.
    EXPECT_EQ(decode_record(nist, 14, 3, &bitmap), -303);
    EXPECT_EQ(decode_record(nist, 14, 4, &bitmap), -303);
}

TEST(UncompressedImages, Type7OfTheLongLayoutTakesItsOwnFields) {
    const picture grey = gradient_picture(4, 3, 1);
    NIST nist;
    // binary_record_b carries width 4 and height 3 itself, and the decode must use them.
    ASSERT_TRUE(load_bytes(nist, transaction_bytes({{7, 1, binary_record_b(1, 4, 3, 0, as_string(grey.samples))}})));
    bitmap_ptr bitmap;
    ASSERT_EQ(decode_record(nist, 7, 0, &bitmap), 0);
    EXPECT_TRUE(bitmap_shows(bitmap.get(), grey));
}

TEST(UncompressedImages, Codes) {
    NIST nist;
    bitmap_ptr bitmap;
    // Before any load, GetHBITMAP returns -1. That is the only code for which decode_record
    // accepts an uncleared handle.
    EXPECT_EQ(decode_record(nist, 14, 0, &bitmap), -1);
    // Type 14 records 0 to 7 each leave out or spoil one thing. In order: width 0, no height, no
    // field 11, no data, field 11 "JPEG", width "abc", height -5, and 2^30 by 2^30 with only two
    // data bytes.
    ASSERT_TRUE(load_bytes(nist, transaction_bytes({type2_fixture(0), tagged_image(14, "0", "1", "NONE", "x"),
                                              tagged_image(14, "1", "-", "NONE", "x"), tagged_image(14, "1", "1", "-", "x"),
                                              tagged_image(14, "1", "1", "NONE", "-"), tagged_image(14, "1", "1", "JPEG", "x"),
                                              tagged_image(14, "abc", "1", "NONE", "x"), tagged_image(14, "1", "-5", "NONE", "x"),
                                              tagged_image(14, text(1 << 30), text(1 << 30), "NONE", "xy")})));
    // -305 covers a type with no image (2), a type absent from the transaction (9) and indices
    // outside 0 to 7. -306 comes only from the missing height. -304 comes from a missing or "JPEG"
    // field 11. Every other case gives -303.
    struct {
        int type, index, code;
    } cases[] = {{2, 0, -305}, {9, 0, -305}, {14, 9, -305}, {14, -1, -305}, {14, 0, -303}, {14, 1, -306}, {14, 2, -304},
                 {14, 3, -303}, {14, 4, -304}, {14, 5, -303}, {14, 6, -303}, {14, 7, -303}};
    for (const auto& c : cases) {
        EXPECT_EQ(decode_record(nist, c.type, c.index, &bitmap), c.code) << c.type << " " << c.index;
        // Whatever the code, a failed call must leave no bitmap behind.
        EXPECT_EQ(bitmap, nullptr);
    }
    // A null handle pointer gives -106, not the -303 this record gives when a handle is passed.
    EXPECT_EQ(nist.GetHBITMAP(14, 0, nullptr), -106);
}
