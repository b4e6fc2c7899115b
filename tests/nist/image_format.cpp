// GetBinaryImageFormat and GetBinaryImage: the compression vocabulary, the JPEG signature test,
// the fields by record type and the codes.
#include "NIST.h"
#include "support/facade_images.h"
#include "support/image_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lathmere::test;

namespace {

// FF D8 FF E0 is the JPEG start-of-image marker followed by an APP0 marker; "rest" only pads the
// stream.
const std::string jfif = "\xFF\xD8\xFF\xE0rest";

}  // namespace

// Compression names must match exactly, with case and trailing spaces counting. A digit code maps
// to the format of the same number, and "7" is refused. For the JPEG formats the cases accept a
// fourth byte of E0, E1 or EE, and refuse DB, a stream of three bytes and a first byte D9, all
// with -303.
TEST(ImageFormat, CompressionVocabularyAndSignature) {
    struct {
        int type;
        std::string cga;
        std::string data;
        int format;
    } cases[] = {
        {14, "WSQ20", "\xFF\xA0", 1},  {14, "WSQ", "x", 1},          {14, "1", "x", 1},
        {14, "wsq20", "x", -304},      {14, "NONE", "x", 0},         {14, "0", "x", 0},
        {14, "None", "x", -304},       {14, "JP2", "x", 4},          {14, "4", "x", 4},
        {14, "JP2L", "x", 5},          {14, "5", "x", 5},            {17, "PNG", "x", 6},
        {17, "6", "x", 6},             {14, "WSQ20 ", "x", -304},    {14, "7", "x", -304},
        {10, "JPEGB", jfif, 2},        {10, "2", "\xFF\xD8\xFF\xE1", 2}, {10, "JPEGB", "\xFF\xD8\xFF\xDB", -303},
        {10, "JPEGB", "\xFF\xD8\xFF", -303}, {14, "JPEGL", "\xFF\xD8\xFF\xEE", 3}, {14, "3", "\xFF\xD8\xFF\xE0", 3},
        {14, "JPEGL", "\xFF\xD9\xFF\xE0", -303},
    };
    for (const auto& c : cases) {
        NIST nist;
        // A fresh NIST for each case keeps every record at Type index 0.
        ASSERT_TRUE(load_bytes(nist, transaction_bytes({tagged_image(c.type, "2", "1", c.cga, c.data)})));
        EXPECT_EQ(nist.GetBinaryImageFormat(c.type, 0), c.format) << c.cga;
    }
}

// The compression byte of a binary record gives 1 or 0 directly. A 2 sends the data through the
// JPEG signature test, which FF D8 FF DB fails.
TEST(ImageFormat, BinaryRecordsReadTheirCompressionByte) {
    NIST nist;
    ASSERT_TRUE(load_bytes(nist, transaction_bytes({{4, 1, binary_record_a(1, 1, {1}, 1, 2, 1, 1, "ab")},
                                              {4, 2, binary_record_a(2, 1, {1}, 1, 2, 1, 0, "ab")},
                                              {4, 3, binary_record_a(3, 1, {1}, 1, 2, 1, 2, "\xFF\xD8\xFF\xDB")},
                                              {8, 4, type8_record(4, 0, 2, 0, 2, 1, "ab")},
                                              {8, 5, type8_record(5, 0, 0, 0, 2, 1, "ab")},
                                              {8, 6, type8_record(6, 0, 1, 0, 2, 1, "ab")},
                                              {7, 7, binary_record_b(7, 3, 2, 1, "abcdef")}})));
    EXPECT_EQ(nist.GetBinaryImageFormat(4, 0), 1);
    EXPECT_EQ(nist.GetBinaryImageFormat(4, 1), 0);
    EXPECT_EQ(nist.GetBinaryImageFormat(4, 2), -303);
    // Type-8 vector data does not pass the JPEG signature test.
    EXPECT_EQ(nist.GetBinaryImageFormat(8, 0), -303);
    EXPECT_EQ(nist.GetBinaryImageFormat(8, 1), 0);
    EXPECT_EQ(nist.GetBinaryImageFormat(8, 2), 1);
    // A 33-byte-layout Type-7 record names its compression in field 9.
    EXPECT_EQ(nist.GetBinaryImageFormat(7, 0), 1);
}

// Before any load the answer is -1. A missing width, a non-image type, a negative index and an
// index past the four Type-14 records all give -305. A missing height gives -306, a missing
// compression -304 and missing data -303.
TEST(ImageFormat, MissingFieldsAndRecords) {
    NIST nist;
    EXPECT_EQ(nist.GetBinaryImageFormat(14, 0), -1);
    ASSERT_TRUE(load_bytes(nist, transaction_bytes({type2_fixture(0), tagged_image(14, "-", "1", "NONE", "x"),
                                              tagged_image(14, "1", "-", "NONE", "x"), tagged_image(14, "1", "1", "-", "x"),
                                              tagged_image(14, "1", "1", "NONE", "-")})));
    EXPECT_EQ(nist.GetBinaryImageFormat(2, 0), -305);
    EXPECT_EQ(nist.GetBinaryImageFormat(14, 0), -305);
    EXPECT_EQ(nist.GetBinaryImageFormat(14, 1), -306);
    EXPECT_EQ(nist.GetBinaryImageFormat(14, 2), -304);
    EXPECT_EQ(nist.GetBinaryImageFormat(14, 3), -303);
    EXPECT_EQ(nist.GetBinaryImageFormat(14, 4), -305);
    EXPECT_EQ(nist.GetBinaryImageFormat(14, -1), -305);
    EXPECT_EQ(nist.GetBinaryImageFormat(9, 0), -305);
}

// A null buffer asks only for the size; the second call copies exactly that many bytes. The 0xAA
// sentinel in the extra byte shows nothing is written past them. The zero byte in the pixels shows
// the copy does not stop at a NUL.
TEST(ImageExtraction, CopiesTheStoredBytes) {
    const std::string pixels("\x00\x01\x02\xFF\x1C\x1D", 6);
    NIST nist;
    ASSERT_TRUE(load_bytes(nist, transaction_bytes({tagged_image(14, "3", "2", "NONE", pixels),
                                              {4, 2, binary_record_a(2, 1, {1}, 1, 3, 2, 0, pixels)},
                                              {7, 3, binary_record_b(3, 3, 2, 0, pixels)}})));
    for (int type : {14, 4, 7}) {
        long size = -1;
        ASSERT_EQ(nist.GetBinaryImage(type, 0, nullptr, &size), 0) << type;
        ASSERT_EQ(size, 6) << type;
        std::vector<unsigned char> buffer(static_cast<size_t>(size) + 1, 0xAA);
        ASSERT_EQ(nist.GetBinaryImage(type, 0, buffer.data(), &size), 0);
        EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 6), pixels) << type;
        EXPECT_EQ(buffer[6], 0xAA) << "written past the image bytes";
    }
}

// Type 8 is refused here, as are non-image types. Type 10 gives -104 because no record of it
// exists. A missing width, height or compression gives -3, and missing data gives -2.
TEST(ImageExtraction, Codes) {
    NIST nist;
    long size = 0;
    EXPECT_EQ(nist.GetBinaryImage(14, 0, nullptr, &size), -1);
    ASSERT_TRUE(load_bytes(nist, transaction_bytes({type2_fixture(0), tagged_image(14, "1", "1", "NONE", "x"),
                                              tagged_image(14, "-", "1", "NONE", "x"), tagged_image(14, "1", "-", "NONE", "x"),
                                              tagged_image(14, "1", "1", "-", "x"), tagged_image(14, "1", "1", "NONE", "-"),
                                              {8, 7, type8_record(7, 0, 0, 0, 2, 1, "ab")}})));
    EXPECT_EQ(nist.GetBinaryImage(8, 0, nullptr, &size), -307);
    EXPECT_EQ(nist.GetBinaryImage(2, 0, nullptr, &size), -307);
    EXPECT_EQ(nist.GetBinaryImage(9, 0, nullptr, &size), -307);
    EXPECT_EQ(nist.GetBinaryImage(14, -1, nullptr, &size), -302);
    EXPECT_EQ(nist.GetBinaryImage(14, 5, nullptr, &size), -104);
    EXPECT_EQ(nist.GetBinaryImage(10, 0, nullptr, &size), -104);
    EXPECT_EQ(nist.GetBinaryImage(14, 1, nullptr, &size), -3);
    EXPECT_EQ(nist.GetBinaryImage(14, 2, nullptr, &size), -3);
    EXPECT_EQ(nist.GetBinaryImage(14, 3, nullptr, &size), -3);
    EXPECT_EQ(nist.GetBinaryImage(14, 4, nullptr, &size), -2);
    EXPECT_EQ(nist.GetBinaryImage(14, 0, nullptr, nullptr), -106);
    // The format is still answered for the Type-8 record that GetBinaryImage refuses.
    EXPECT_EQ(nist.GetBinaryImageFormat(8, 0), 0);
}
