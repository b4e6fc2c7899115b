// GetHBITMAP over the compressed formats, with fixtures made by the real encoders: baseline JPEG
// (libjpeg-turbo), lossless JPEG (our test encoder), JPEG 2000 (OpenJPEG), PNG (libpng) and WSQ
// (our test encoder), grey and colour, checked pixel by pixel.
#include "NIST.h"
#include "codecs/wsq.h"
#include "support/facade_images.h"
#include "support/image_records.h"
#include "support/jpegl_encoder.h"
#include "support/wsq_encoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace lathmere;
using namespace lathmere::test;

namespace {

// Four flat quadrants of distinct colours (or greys), so that a lossy codec keeps each one clear.
picture quadrants(int size, int channels) {
    // The quadrant index adds 2 for the bottom half and 1 for the right half. A grey picture takes
    // the first entry of each colour, giving 200, 20, 40 and 250.
    static const uint8_t colours[4][3] = {{200, 30, 60}, {20, 180, 90}, {40, 70, 220}, {250, 250, 250}};
    picture p{size, size, channels, pixels(static_cast<size_t>(size) * size * channels)};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            for (int c = 0; c < channels; ++c)
                p.samples[(static_cast<size_t>(y) * size + x) * channels + c] =
                    colours[(y < size / 2 ? 0 : 2) + (x < size / 2 ? 0 : 1)][channels == 3 ? c : 0];
    return p;
}

// The centre of each quadrant against the picture, within a tolerance for lossy coding.
void expect_quadrants(const dib* bitmap, const picture& p, int tolerance) {
    // Samples only the centres, at a quarter and three quarters of each side, well away from the
    // borders between quadrants.
    ASSERT_NE(bitmap, nullptr);
    ASSERT_EQ(bitmap->header.width, p.width);
    ASSERT_EQ(bitmap->header.height, p.height);
    for (int qy : {p.height / 4, 3 * p.height / 4}) {
        for (int qx : {p.width / 4, 3 * p.width / 4}) {
            dib_colour c{};
            dib_pixel(bitmap, qx, qy, &c);
            // For grey, last is 0, so red, green and blue are all compared with the single sample;
            // for colour they take samples 0, 1 and 2.
            const int last = p.channels - 1;
            EXPECT_NEAR(c.red, p.at(qx, qy, 0), tolerance) << qx << "," << qy;
            EXPECT_NEAR(c.green, p.at(qx, qy, last ? 1 : 0), tolerance) << qx << "," << qy;
            EXPECT_NEAR(c.blue, p.at(qx, qy, last), tolerance) << qx << "," << qy;
        }
    }
}

jpegl_image jpegl_planes(const picture& p) {
    // Splits the interleaved samples into one full-size plane per channel, in channel order, for
    // jpegl_encode.
    jpegl_image image{p.width, p.height, {}, {}, {}};
    for (int c = 0; c < p.channels; ++c) {
        byte_vector plane;
        for (size_t i = 0; i < static_cast<size_t>(p.width) * p.height; ++i) plane.push_back(p.samples[i * p.channels + c]);
        image.planes.push_back(plane);
    }
    return image;
}

std::string text(int value) { return std::to_string(value); }

}  // namespace

TEST(CompressedImages, BaselineJpegGreyAndColour) {
    const picture grey = quadrants(32, 1), colour = quadrants(32, 3);
    // Both pictures are 32 x 32 and compressed by encode_jpeg. They are compared with tolerances
    // of 6 for grey and 12 for colour.
    const std::string grey_jpeg = encode_jpeg(grey), colour_jpeg = encode_jpeg(colour);
    std::string frame_first = colour_jpeg;
    // Overwriting the fourth byte gives a stream that the decoder refuses with -303 (record 2).
    frame_first[3] = '\xDB';
    NIST nist;
    // The second record gives "2" as its compression and still decodes as colour JPEG.
    ASSERT_TRUE(load_bytes(nist, transaction_bytes({tagged_image(10, "32", "32", "JPEGB", grey_jpeg, "GRAY"),
                                                    // The stream's own size wins over fields 6 and 7.
                                                    tagged_image(10, "640", "480", "2", colour_jpeg, "SRGB"),
                                                    tagged_image(10, "32", "32", "JPEGB", frame_first, "SRGB")})));
    bitmap_ptr bitmap;
    ASSERT_EQ(decode_record(nist, 10, 0, &bitmap), 0);
    EXPECT_EQ(bitmap->header.bit_count, 8);
    expect_quadrants(bitmap.get(), grey, 6);
    ASSERT_EQ(decode_record(nist, 10, 1, &bitmap), 0);
    EXPECT_EQ(bitmap->header.bit_count, 24);
    // Although its fields say 640 x 480, the bitmap comes out 32 x 32, which expect_quadrants
    // checks.
    expect_quadrants(bitmap.get(), colour, 12);
    EXPECT_EQ(decode_record(nist, 10, 2, &bitmap), -303);
}

TEST(CompressedImages, BrokenJpegStreamsAreRefusedNotFatal) {
    const std::string jpeg = encode_jpeg(quadrants(32, 3));
    std::string scrambled = jpeg;
    // Every seventh byte from offset 20 is XORed with 0x5A, leaving the first 20 bytes whole.
    for (size_t i = 20; i < scrambled.size(); i += 7) scrambled[i] = static_cast<char>(scrambled[i] ^ 0x5A);
    std::string density = jpeg;
    density[13] = 7;  // JFIF density unit outside 0..2
    NIST nist;
    // Four refused streams: the first half of a valid one, the scrambled one, only its first four
    // bytes, and one with a density unit out of range.
    ASSERT_TRUE(load_bytes(nist, transaction_bytes({tagged_image(10, "32", "32", "JPEGB", jpeg.substr(0, jpeg.size() / 2)),
                                                    tagged_image(10, "32", "32", "JPEGB", scrambled),
                                                    tagged_image(10, "32", "32", "JPEGB", jpeg.substr(0, 4)),
                                                    tagged_image(10, "32", "32", "JPEGB", density)})));
    bitmap_ptr bitmap;
    for (int index = 0; index < 4; ++index) {
        // Only the density case writes a message to standard error; the other three fail silently.
        testing::internal::CaptureStderr();
        EXPECT_EQ(decode_record(nist, 10, index, &bitmap), -303) << index;
        const std::string messages = testing::internal::GetCapturedStderr();
        EXPECT_EQ(messages, index == 3 ? "ERROR : get_ppi_jpegb : illegal density unit = 7\n" : "") << index;
    }
}

TEST(CompressedImages, LosslessJpegGreyAndColour) {
    const picture grey = gradient_picture(13, 7, 1), colour = gradient_picture(9, 6, 3);
    NIST nist;
    // A 13 x 7 grey and a 9 x 6 colour gradient, coded losslessly, must decode exactly. The third
    // record holds only the start of a JFIF header and is refused.
    ASSERT_TRUE(load_bytes(nist, transaction_bytes({tagged_image(14, "13", "7", "JPEGL", as_string(jpegl_encode(jpegl_planes(grey)))),
                                                    tagged_image(14, "9", "6", "3", as_string(jpegl_encode(jpegl_planes(colour))), "24"),
                                                    tagged_image(14, "9", "6", "JPEGL", "\xFF\xD8\xFF\xE0\x00\x10JFIF")})));
    bitmap_ptr bitmap;
    ASSERT_EQ(decode_record(nist, 14, 0, &bitmap), 0);
    EXPECT_EQ(bitmap->header.bit_count, 8);
    EXPECT_TRUE(bitmap_shows(bitmap.get(), grey));
    ASSERT_EQ(decode_record(nist, 14, 1, &bitmap), 0);
    EXPECT_EQ(bitmap->header.bit_count, 24);
    EXPECT_TRUE(bitmap_shows(bitmap.get(), colour));
    // The refusal's messages are captured and dropped to keep the test output quiet; their text is
    // not checked.
    testing::internal::CaptureStderr();
    EXPECT_EQ(decode_record(nist, 14, 2, &bitmap), -303);
    testing::internal::GetCapturedStderr();
}

TEST(CompressedImages, LosslessJpegWithSubsampledComponentsIsRefused) {
    // An 8 x 8 image whose first component has 64 samples and the other two only 16 each, with the
    // lists {2, 1, 1}. Such a lossless stream is refused with -303.
    jpegl_image image{8, 8, {byte_vector(64, 10), byte_vector(16, 20), byte_vector(16, 30)}, {2, 1, 1}, {2, 1, 1}};
    NIST nist;
    ASSERT_TRUE(load_bytes(nist, transaction_bytes({tagged_image(14, "8", "8", "JPEGL", as_string(jpegl_encode(image)), "24")})));
    bitmap_ptr bitmap;
    EXPECT_EQ(decode_record(nist, 14, 0, &bitmap), -303);
}

TEST(CompressedImages, Jpeg2000FilesAndCodestreams) {
    const picture grey = gradient_picture(37, 21, 1), colour = gradient_picture(19, 23, 3);
    NIST nist;
    // A grey file in type 15, a colour file in a type-10 record whose fields say 1 x 1, and a grey
    // stream made with encode_jp2's second argument set, under compression "5".
    ASSERT_TRUE(load_bytes(nist, transaction_bytes({tagged_image(15, "37", "21", "JP2L", encode_jp2(grey)),
                                                    tagged_image(10, "1", "1", "JP2", encode_jp2(colour), "SRGB"),
                                                    tagged_image(15, "37", "21", "5", encode_jp2(grey, true))})));
    bitmap_ptr bitmap;
    ASSERT_EQ(decode_record(nist, 15, 0, &bitmap), 0);
    EXPECT_EQ(bitmap->header.bit_count, 8);
    EXPECT_TRUE(bitmap_shows(bitmap.get(), grey));
    // The bitmap follows the stream's 19 x 23 size, not the record's 1 x 1 fields.
    ASSERT_EQ(decode_record(nist, 10, 0, &bitmap), 0);
    EXPECT_EQ(bitmap->header.bit_count, 24);
    EXPECT_TRUE(bitmap_shows(bitmap.get(), colour));
    ASSERT_EQ(decode_record(nist, 15, 1, &bitmap), 0);
    EXPECT_TRUE(bitmap_shows(bitmap.get(), grey));
}

TEST(CompressedImages, Jpeg2000HeaderFailureGivesNoBitmap) {
    NIST nist;
    ASSERT_TRUE(load_bytes(nist, transaction_bytes({tagged_image(15, "4", "4", "JP2", "not a JPEG 2000 file at all"),
                                                    tagged_image(15, "4", "4", "JP2L", encode_jp2(gradient_picture(16, 16, 1)).substr(0, 60))})));
    bitmap_ptr bitmap;
    // A string that is not JPEG 2000 and a file cut to 60 bytes both fail while reading the
    // header. Both print the same message and leave no bitmap.
    for (int index : {0, 1}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(decode_record(nist, 15, index, &bitmap), -303);
        EXPECT_EQ(bitmap, nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR - > failed to read header\n") << index;
    }
}

TEST(CompressedImages, PngGreyColourAndTheRefusedKinds) {
    const picture grey = gradient_picture(11, 6, 1), colour = gradient_picture(7, 5, 3);
    const picture grey_alpha = gradient_picture(4, 4, 2), rgba = gradient_picture(4, 4, 4);
    // encode_png's second argument is the PNG colour type (0 grey, 2 RGB, 3 palette, 4 grey with
    // alpha, 6 RGBA), and its third is a bit depth.
    const std::string png = encode_png(grey, 0);
    NIST nist;
    ASSERT_TRUE(load_bytes(nist, transaction_bytes({tagged_image(17, "11", "6", "PNG", png),
                                                    tagged_image(17, "70", "50", "6", encode_png(colour, 2), "24"),
                                                    tagged_image(17, "11", "6", "PNG", encode_png(grey, 3)),
                                                    tagged_image(17, "11", "6", "PNG", encode_png(grey, 0, 16)),
                                                    tagged_image(17, "4", "4", "PNG", encode_png(rgba, 6)),
                                                    tagged_image(17, "4", "4", "PNG", encode_png(grey_alpha, 4)),
                                                    tagged_image(17, "11", "6", "PNG", png.substr(0, png.size() - 20)),
                                                    tagged_image(17, "11", "6", "PNG", "\x89PNG\r\n\x1A\n")})));
    bitmap_ptr bitmap;
    ASSERT_EQ(decode_record(nist, 17, 0, &bitmap), 0);
    EXPECT_EQ(bitmap->header.bit_count, 8);
    EXPECT_TRUE(bitmap_shows(bitmap.get(), grey));
    // The second record's fields say 70 x 50 with compression "6", yet the 7 x 5 picture decodes
    // from the stream.
    ASSERT_EQ(decode_record(nist, 17, 1, &bitmap), 0);
    EXPECT_EQ(bitmap->header.bit_count, 24);
    EXPECT_TRUE(bitmap_shows(bitmap.get(), colour));
    // Palette images give their indices as grey levels.
    ASSERT_EQ(decode_record(nist, 17, 2, &bitmap), 0);
    EXPECT_TRUE(bitmap_shows(bitmap.get(), grey));
    // Records 3 to 7 are refused: 16-bit grey, RGBA, grey with alpha, a stream short of its last
    // 20 bytes, and a bare signature. None of them prints anything.
    testing::internal::CaptureStderr();
    for (int index = 3; index < 8; ++index) EXPECT_EQ(decode_record(nist, 17, index, &bitmap), -303) << index;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(CompressedImages, WsqRecordsOfBothClasses) {
    const int width = 64, height = 48;
    // The expected picture comes from decoding the same stream directly with wsq_decode_mem. The
    // record path is thus compared with the codec, not with the lossy input.
    const std::vector<unsigned char> stream = wsq_encode(synthetic_fingerprint(width, height), width, height);
    unsigned char* raster = nullptr;
    int w = 0, h = 0, depth = 0, ppi = 0, lossy = 0;
    ASSERT_EQ(wsq_decode_mem(&raster, &w, &h, &depth, &ppi, &lossy, stream.data(), static_cast<int>(stream.size())), 0);
    // raster holds w * h bytes, one per pixel, and is copied before std::free releases it.
    picture expected{w, h, 1, pixels(raster, raster + static_cast<size_t>(w) * h)};
    std::free(raster);

    std::string corrupt = as_string(stream);
    // Only the first third of the stream is kept, for the third record.
    corrupt.resize(corrupt.size() / 3);
    NIST nist;
    // The type-4 record carries the same stream, but its own size fields do not match it.
    ASSERT_TRUE(load_bytes(nist, transaction_bytes({tagged_image(14, text(width), text(height), "WSQ20", as_string(stream)),
                                                    {4, 2, binary_record_a(2, 1, {1}, 1, 10, 10, 1, as_string(stream))},
                                                    tagged_image(14, text(width), text(height), "WSQ", corrupt)})));
    bitmap_ptr bitmap;
    ASSERT_EQ(decode_record(nist, 14, 0, &bitmap), 0);
    EXPECT_EQ(bitmap->header.bit_count, 8);
    // An 8-bit result carries a grey palette: entry 128 has blue 128.
    EXPECT_EQ(bitmap->colours[128].blue, 128);
    EXPECT_TRUE(bitmap_shows(bitmap.get(), expected));
    // Fields 6 and 7 that disagree with the stream do not change the picture.
    ASSERT_EQ(decode_record(nist, 4, 0, &bitmap), 0);
    EXPECT_TRUE(bitmap_shows(bitmap.get(), expected));
    // The truncated stream is refused, and the bitmap pointer is left null.
    EXPECT_EQ(decode_record(nist, 14, 1, &bitmap), -303);
    EXPECT_EQ(bitmap, nullptr);
}
