// SaveBinaryImage: the stored bytes, and the decoded picture as BMP (our writer), PNG and TIFF,
// read back by libpng and libtiff.
#include "NIST.h"
#include "support/corpus.h"
#include "support/facade_images.h"
#include "support/image_records.h"
#include "support/wsq_encoder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace lathmere;
using namespace lathmere::test;

namespace {

// Reads the whole file as bytes into a string, zero bytes included, so it can be compared directly
// with as_string of the expected stream.
std::string file_text(const std::string& path) {
    std::vector<unsigned char> bytes = read_file_bytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Reads width bytes at offset as a little-endian number: the loop starts at the last byte and
// shifts left, so offset+width-1 ends up most significant. For example, bytes 36 00 00 00 read
// with width 4 give 54. Nothing is bounds-checked, so the tests assert the file size before
// reading.
uint32_t le(const std::string& bytes, size_t offset, int width) {
    uint32_t v = 0;
    for (int k = width - 1; k >= 0; --k) v = v << 8 | static_cast<unsigned char>(bytes[offset + k]);
    return v;
}

// Every picture the facade can show, each in its own record: grey (Type 14), colour (Type 10),
// bi-level (Type 6), a WSQ stream (Type 14) and a corrupt one.
struct export_fixture {
    // Thirteen samples per row is not a multiple of four, so the 8-bit BMP rows of this picture
    // need padding to 16 bytes.
    picture grey = gradient_picture(13, 5, 1);
    picture colour = gradient_picture(6, 4, 3);
    // Each row takes two bytes: ten bits padded to sixteen, most significant bit first.
    std::string bilevel_rows = std::string("\xA5\x80\x0F\x40", 4);  // 10 x 2
    std::vector<unsigned char> wsq = wsq_encode(synthetic_fingerprint(40, 30), 40, 30);
    NIST nist;

    // Record order fixes the indices the tests use. Type 14 index 0 is grey, 1 is WSQ, 2 is the
    // WSQ stream cut to 40 bytes, and 3 is the 1 x 1 record with empty data. Types 10, 6, 4 and 8
    // each have only index 0.
    export_fixture() {
        std::string corrupt = as_string(wsq).substr(0, 40);
        EXPECT_TRUE(load_bytes(nist, transaction_bytes({tagged_image(14, "13", "5", "NONE", as_string(grey.samples)),
                                                        tagged_image(10, "6", "4", "NONE", as_string(colour.samples), "-",
                                                                     {{12, "24"}}),
                                                        {6, 3, binary_record_a(3, 1, {1}, 1, 10, 2, 0, bilevel_rows)},
                                                        tagged_image(14, "40", "30", "WSQ20", as_string(wsq)),
                                                        tagged_image(14, "40", "30", "WSQ20", corrupt),
                                                        {4, 6, binary_record_a(6, 1, {1}, 1, 40, 30, 1, as_string(wsq))},
                                                        {8, 7, type8_record(7, 0, 0, 0, 10, 2, bilevel_rows)},
                                                        tagged_image(14, "1", "1", "NONE", "")})));
    }

    // Expands bilevel_rows into one byte per pixel, with a set bit becoming 0 and a clear bit 255.
    // For example, the first byte 0xA5 has its top bit set, so x=0 is 0 and x=1 is 255; for x=8
    // and x=9 the second byte 0x80 gives 0 and then 255.
    picture bilevel() const {
        picture p{10, 2, 1, pixels(20)};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 10; ++x)
                p.samples[y * 10 + x] = (static_cast<unsigned char>(bilevel_rows[y * 2 + x / 8]) >> (7 - x % 8)) & 1 ? 0 : 255;
        return p;
    }
};

}  // namespace

// With no format argument, the WSQ record at Type 14 index 1 is written exactly as stored. FF A0
// is the WSQ start-of-image marker.
TEST(ImageExport, StoredBytesAsTheRecordHoldsThem) {
    export_fixture f;
    temp_dir dir;
    ASSERT_EQ(f.nist.SaveBinaryImage(14, 1, dir.file("print.wsq").c_str()), 0);
    const std::string wsq = file_text(dir.file("print.wsq"));
    EXPECT_EQ(wsq, as_string(f.wsq));
    EXPECT_EQ(wsq.substr(0, 2), "\xFF\xA0");
    // Binary records give their image bytes only, without the header; Type 8 is accepted.
    ASSERT_EQ(f.nist.SaveBinaryImage(4, 0, dir.file("binary.wsq").c_str()), 0);
    EXPECT_EQ(file_text(dir.file("binary.wsq")), as_string(f.wsq));
    // The Type-8 record yields its raw bilevel rows, with nothing decoded.
    ASSERT_EQ(f.nist.SaveBinaryImage(8, 0, dir.file("signature.raw").c_str()), 0);
    EXPECT_EQ(file_text(dir.file("signature.raw")), f.bilevel_rows);
}

// A negative index gives -302, while an index past the records gives -104. The same checks in
// decoded mode give -305 for an index past the end.
TEST(ImageExport, StoredBytesCodes) {
    export_fixture f;
    temp_dir dir;
    const std::string path = dir.file("out");
    NIST empty;
    EXPECT_EQ(empty.SaveBinaryImage(14, 0, path.c_str()), -1);
    EXPECT_EQ(f.nist.SaveBinaryImage(14, 0, nullptr), -106);
    EXPECT_EQ(f.nist.SaveBinaryImage(2, 0, path.c_str()), -307);
    EXPECT_EQ(f.nist.SaveBinaryImage(9, 0, path.c_str()), -307);
    EXPECT_EQ(f.nist.SaveBinaryImage(14, -1, path.c_str()), -302);
    EXPECT_EQ(f.nist.SaveBinaryImage(14, 9, path.c_str()), -104);
    EXPECT_EQ(f.nist.SaveBinaryImage(14, 0, dir.file("missing/out").c_str()), -6);
    // An empty image counts as not written.
    EXPECT_EQ(f.nist.SaveBinaryImage(14, 3, path.c_str()), -6);
    NIST no_data;
    ASSERT_TRUE(load_bytes(no_data, transaction_bytes({tagged_image(14, "1", "1", "NONE", "-")})));
    // A "-" data value gives -2, which differs from the -6 for empty data above.
    EXPECT_EQ(no_data.SaveBinaryImage(14, 0, path.c_str()), -2);
}

// Format 2 writes PNG and format 3 writes TIFF. PNG colour type 0 is grey and 2 is RGB. The
// bilevel record comes back as a 1-bit PNG and a 1-bit TIFF. Both files reuse one path each,
// overwritten in each case.
TEST(ImageExport, PngAndTiffReadBackToTheSamePixels) {
    export_fixture f;
    temp_dir dir;
    struct {
        int type, index;
        picture expected;
        int png_depth, png_colour_type, tiff_bits;
    } cases[] = {{14, 0, f.grey, 8, 0, 8}, {10, 0, f.colour, 8, 2, 8}, {6, 0, f.bilevel(), 1, 0, 1}};
    for (const auto& c : cases) {
        const std::string png = dir.file("image.png"), tiff = dir.file("image.tif");
        ASSERT_EQ(f.nist.SaveBinaryImage(c.type, c.index, png.c_str(), 2), 0) << c.type;
        ASSERT_EQ(f.nist.SaveBinaryImage(c.type, c.index, tiff.c_str(), 3), 0) << c.type;
        picture back;
        int depth = 0, colour_type = -1, bits = 0;
        ASSERT_TRUE(read_png_rgb(png, &back, &depth, &colour_type));
        EXPECT_EQ(depth, c.png_depth);
        EXPECT_EQ(colour_type, c.png_colour_type);
        bitmap_ptr bitmap;
        ASSERT_EQ(decode_record(f.nist, c.type, c.index, &bitmap), 0);
        EXPECT_TRUE(bitmap_shows(bitmap.get(), back)) << "PNG of Type " << c.type;
        EXPECT_TRUE(bitmap_shows(bitmap.get(), c.expected));
        ASSERT_TRUE(read_tiff_rgb(tiff, &back, &bits));
        EXPECT_EQ(bits, c.tiff_bits);
        EXPECT_TRUE(bitmap_shows(bitmap.get(), back)) << "TIFF of Type " << c.type;
    }
}

// Format 1 writes BMP. For colour, 54 = 14-byte file header + 40-byte info header with no palette;
// width 6, height 4, 24 bits. Rows are stored bottom-up in blue-green-red order.
TEST(ImageExport, BmpFilesOfGreyAndColourPictures) {
    export_fixture f;
    temp_dir dir;
    const std::string path = dir.file("image.bmp");

    ASSERT_EQ(f.nist.SaveBinaryImage(10, 0, path.c_str(), 1), 0);
    std::string bmp = file_text(path);
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(le(bmp, 2, 4), bmp.size());
    EXPECT_EQ(le(bmp, 10, 4), 54u);
    EXPECT_EQ(le(bmp, 14, 4), 40u);
    EXPECT_EQ(le(bmp, 18, 4), 6u);
    EXPECT_EQ(le(bmp, 22, 4), 4u);
    EXPECT_EQ(le(bmp, 28, 2), 24u);
    EXPECT_EQ(bmp.size(), 54u + 4 * 20);  // rows of 18 bytes padded to 20
    // The last row of the file is the top of the picture, blue first.
    const size_t top = 54 + 3 * 20;
    EXPECT_EQ(static_cast<unsigned char>(bmp[top]), f.colour.at(0, 0, 2));
    EXPECT_EQ(static_cast<unsigned char>(bmp[top + 2]), f.colour.at(0, 0, 0));
    // The first stored row is the bottom row y=3; x=5 starts at byte 15, and +1 is green.
    EXPECT_EQ(static_cast<unsigned char>(bmp[54 + 3 * 5 + 1]), f.colour.at(5, 3, 1));

    // Grey and bilevel pictures are both written as 8-bit indexed BMP with 256 palette entries.
    // That gives a pixel offset of 54 + 4 * 256 = 1078 and strides of 16 for width 13 and 12 for
    // width 10.
    for (int type : {14, 6}) {
        ASSERT_EQ(f.nist.SaveBinaryImage(type, 0, path.c_str(), 1), 0);
        bmp = file_text(path);
        const picture& expected = type == 14 ? f.grey : f.bilevel();
        const size_t stride = (expected.width + 3) / 4 * 4;
        EXPECT_EQ(le(bmp, 28, 2), 8u) << type;
        EXPECT_EQ(le(bmp, 10, 4), 1078u);
        ASSERT_EQ(bmp.size(), 1078 + stride * expected.height);
        EXPECT_EQ(le(bmp, 2, 4), bmp.size());
        // Palette entry i is i, i, i, 0. Entry 200 (0xC8) therefore reads as 0x00C8C8C8.
        EXPECT_EQ(le(bmp, 54 + 4 * 200, 4), 0x00C8C8C8u) << "grey colour table";
        for (int y = 0; y < expected.height; ++y)
            for (int x = 0; x < expected.width; ++x)
                EXPECT_EQ(static_cast<unsigned char>(bmp[1078 + (expected.height - 1 - y) * stride + x]), expected.at(x, y))
                    << type << " at " << x << "," << y;
    }
}

// Decoded modes accept formats 1 to 3 only, and an empty image gives -303. A corrupt WSQ stream
// fails before anything is written, in every format. An unwritable directory gives -10 from the
// BMP writer but -6 for PNG and TIFF.
TEST(ImageExport, DecodedImageCodes) {
    export_fixture f;
    temp_dir dir;
    const std::string path = dir.file("out");
    NIST empty;
    EXPECT_EQ(empty.SaveBinaryImage(14, 0, path.c_str(), 2), -1);
    EXPECT_EQ(f.nist.SaveBinaryImage(14, 0, nullptr, 2), -106);
    EXPECT_EQ(f.nist.SaveBinaryImage(2, 0, path.c_str(), 2), -307);
    EXPECT_EQ(f.nist.SaveBinaryImage(14, -1, path.c_str(), 2), -302);
    EXPECT_EQ(f.nist.SaveBinaryImage(14, 0, path.c_str(), 4), -102);
    EXPECT_EQ(f.nist.SaveBinaryImage(14, 0, path.c_str(), 0), -102);
    EXPECT_EQ(f.nist.SaveBinaryImage(14, 9, path.c_str(), 2), -305);
    EXPECT_EQ(f.nist.SaveBinaryImage(14, 3, path.c_str(), 2), -303);
    for (int format : {1, 2, 3}) {
        EXPECT_EQ(f.nist.SaveBinaryImage(14, 2, path.c_str(), format), -303) << format;
        EXPECT_FALSE(std::filesystem::exists(path)) << "a file was written for a corrupt WSQ record";
    }
    EXPECT_EQ(f.nist.SaveBinaryImage(14, 0, dir.file("missing/out.bmp").c_str(), 1), -10);
    EXPECT_EQ(f.nist.SaveBinaryImage(14, 0, dir.file("missing/out.png").c_str(), 2), -6);
    EXPECT_EQ(f.nist.SaveBinaryImage(14, 0, dir.file("missing/out.tif").c_str(), 3), -6);
}
