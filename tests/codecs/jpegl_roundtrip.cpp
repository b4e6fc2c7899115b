// Lossless JPEG decoding checked sample by sample against the test encoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "codecs/jpegl.h"

#include "support/jpegl_encoder.h"
#include "support/jpegl_fixtures.h"

namespace lathmere::test {
namespace {

// Builds an image whose planes all have the full width and height, one per component, each from
// jpegl_test_plane with seed + k so that no two planes repeat; the two trailing fields stay empty
// here, while SubsampledPlanes fills them with per-plane factors.
jpegl_image test_image(int width, int height, int components, unsigned seed) {
    jpegl_image image{width, height, {}, {}, {}};
    for (int k = 0; k < components; ++k) image.planes.push_back(jpegl_test_plane(width, height, seed + k));
    return image;
}

// The planes one after another, each sample as the point transform leaves it.
byte_vector expected_samples(const jpegl_image& image, int pt) {
    // d.samples is compared as one flat vector, so plane k's samples must follow plane k - 1's in
    // the order the planes are stored.
    byte_vector out;
    for (const auto& plane : image.planes)
        for (std::uint8_t s : plane) out.push_back(jpegl_expected_sample(s, pt));
    return out;
}

// Encodes with the given options, decodes the bytes and checks each reported property against the
// source image. Depth is 8 bits per component, so one plane gives 8 and three give 24; samples are
// compared through expected_samples with the same point transform the encoder used.
void expect_round_trip(const jpegl_image& image, const jpegl_encode_options& options) {
    const jpegl_decoded d = jpegl_decode(jpegl_encode(image, options));
    // ASSERT leaves only this helper, so a failed decode skips the comparisons below but the
    // calling loop still runs its remaining cases; messages are printed to show why it failed.
    ASSERT_EQ(d.rc, 0) << d.messages;
    EXPECT_EQ(d.lossy, 0);
    EXPECT_EQ(d.width, image.width);
    EXPECT_EQ(d.height, image.height);
    EXPECT_EQ(d.depth, 8 * static_cast<int>(image.planes.size()));
    EXPECT_EQ(d.samples, expected_samples(image, options.point_transform));
}

// Covers 2 component counts × 7 sizes × 7 predictors × 2 point transforms, 196 round trips in all.
// Sizes of one row or one column keep every sample on the first line or first column, where
// prediction follows its own rules.
TEST(JpeglRoundTrip, EveryPredictorPointTransformAndSize) {
    const int sizes[][2] = {{1, 1}, {1, 7}, {7, 1}, {2, 2}, {17, 9}, {16, 12}, {63, 40}};
    for (int components : {1, 3}) {
        for (const auto& size : sizes) {
            for (int predictor = 1; predictor <= 7; ++predictor) {
                for (int pt : {0, 1}) {
                    // All 196 cases share one test, so each failure is labelled with its component
                    // count, size, predictor and pt.
                    SCOPED_TRACE(testing::Message() << components << " components " << size[0] << "x" << size[1]
                                                    << " predictor " << predictor << " pt " << pt);
                    jpegl_encode_options options;
                    options.predictor = predictor;
                    options.point_transform = pt;
                    expect_round_trip(test_image(size[0], size[1], components, 5), options);
                }
            }
        }
    }
}

// Each point transform 0..7 runs once on a 331x207 image. Predictor 1 + pt % 7 gives 1..7 for pt
// 0..6 and wraps to 1 for pt 7; even pt values use one component and odd ones three, with a new
// seed 40 + pt each time.
TEST(JpeglRoundTrip, LargerImagesAndEveryPointTransform) {
    for (int pt = 0; pt <= 7; ++pt) {
        SCOPED_TRACE(pt);
        jpegl_encode_options options;
        options.predictor = 1 + pt % 7;
        options.point_transform = pt;
        expect_round_trip(test_image(331, 207, pt % 2 == 0 ? 1 : 3, 40 + pt), options);
    }
}

// Each layout changes how the encoder lays out the stream (component count, first component
// identifier, table class byte, scan table selector, or tables before the frame) while the 23x14
// size and predictor 4 stay fixed, so a difference in result comes from the layout alone.
TEST(JpeglRoundTrip, StreamLayouts) {
    struct layout {
        const char* name;
        int components;
        int first_id;
        int table_class;
        int table_selector;
        bool tables_first;
    };
    const layout layouts[] = {
        {"two components", 2, 0, 0x10, -1, false},
        {"four components", 4, 0, 0x10, -1, false},
        {"identifiers from 1, tables 0..3 as most encoders write them", 3, 1, 0x00, -1, false},
        {"identifiers from 200", 2, 200, 0x10, -1, false},
        {"scan table selectors ignored", 3, 0, 0x10, 0, false},
        {"tables before the frame", 3, 0, 0x10, -1, true},
    };
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.name);
        jpegl_encode_options options;
        options.predictor = 4;
        options.first_component_id = l.first_id;
        options.table_class = l.table_class;
        options.table_selector = l.table_selector;
        options.tables_first = l.tables_first;
        expect_round_trip(test_image(23, 14, l.components, 9), options);
    }
}

TEST(JpeglRoundTrip, SubsampledPlanes) {
    // Plane sizes are ceil(factor / max factor * size): 13x7 with factors 2x2 and 1x1 gives 13x7 and 7x4.
    jpegl_image image{13, 7, {jpegl_test_plane(13, 7, 1), jpegl_test_plane(7, 4, 2), jpegl_test_plane(7, 4, 3)},
                      {2, 1, 1}, {2, 1, 1}};
    jpegl_encode_options options;
    options.predictor = 7;
    expect_round_trip(image, options);
}

// Checks the ppi derived from the JFIF density. Units 0 gives -1; units 1 (per inch) passes the x
// density through, even 0; units 2 (per centimetre) multiplies by 2.54 and rounds to nearest: 197
// gives 500.38 and so 500, 118 gives 299.72 and so 300, 20 gives 50.8 and so 51.
TEST(JpeglRoundTrip, ResolutionFromJfifDensity) {
    struct row {
        std::uint8_t units;
        std::uint16_t density;
        int ppi;
    };
    const row rows[] = {{0, 300, -1}, {1, 500, 500}, {1, 0, 0}, {2, 197, 500}, {2, 118, 300}, {2, 20, 51}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "units " << int{r.units} << " density " << r.density);
        jpegl_encode_options options;
        options.units = r.units;
        options.x_density = r.density;
        options.y_density = 7;  // never used
        const jpegl_decoded d = jpegl_decode(jpegl_encode(test_image(3, 3, 1, 1), options));
        ASSERT_EQ(d.rc, 0) << d.messages;
        EXPECT_EQ(d.ppi, r.ppi);
    }
}

// A grey stream of given differences, coded with a table built from them.
byte_vector grey_stream(int width, int height, const std::vector<int>& differences, int predictor, int pt) {
    // Counting the differences per category (0..16, hence 17 slots) and building the table from
    // those counts gives a code to every category the data uses, so any list of differences can be
    // written.
    std::array<unsigned, 17> frequencies{};
    for (int d : differences) ++frequencies[jpegl_category(d)];
    const jpegl_huffman_table table = jpegl_build_table(frequencies);
    byte_vector out;
    // Stream order: SOI, a JFIF APP0, a lossless SOF3 frame of 8-bit precision with one component
    // numbered 0 and factors 1x1, the table under 0x10, then SOS with predictor and point
    // transform where lossless JPEG keeps them, the scan data and EOI.
    put_u16(out, 0xFFD8);
    put_jfif_app0(out, 0, 1, 1);
    put_sof3(out, 8, static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), {{0, 0x11}});
    put_dht(out, {{0x10, table}});
    put_sos(out, {{0, 0}}, static_cast<std::uint8_t>(predictor), 0, static_cast<std::uint8_t>(pt));
    put_scan_data(out, differences, table);
    put_u16(out, 0xFFD9);
    return out;
}

TEST(JpeglRoundTrip, DifferencesAddToTheirPrediction) {
    struct row {
        const char* name;
        int width, height, predictor, pt;
        std::vector<int> differences;
        byte_vector samples;
    };
    // Tracing the "predictor 4 below 0" row: 128 + 72 = 200, then 200 - 200 = 0 along the first
    // line, 200 - 190 = 10 under the first sample, and the last sample predicts left + above -
    // upper-left = 10 + 0 - 200 = -190, which plus 195 gives 5, so a negative prediction is used
    // as it stands. Predictor 5 on its row gives 1 + ((0 - 1) >> 1) = 0, the rounding its name
    // refers to.
    const row rows[] = {
        // 128 + d for the first sample, the left neighbour along the first line, the one above
        // at the start of a line, the predictor elsewhere; category 0 adds nothing.
        {"first line, first column, predictor 1", 2, 2, 1, 0, {5, -3, 10, 0}, {133, 130, 143, 143}},
        {"predictor 4 below 0", 2, 2, 4, 0, {72, -200, -190, 195}, {200, 0, 10, 5}},
        {"predictor 4 above 255", 2, 2, 4, 0, {-128, 250, 250, -245}, {0, 250, 250, 255}},
        {"predictor 5 rounds toward minus infinity", 2, 2, 5, 0, {-127, -1, 0, 0}, {1, 0, 1, 0}},
        {"predictor 6 rounds toward minus infinity", 2, 2, 6, 0, {-127, 0, -1, 0}, {1, 1, 0, 0}},
        // With Pt 1 the first prediction is 64 and every sample is doubled afterwards.
        {"point transform 1", 3, 1, 1, 1, {5, 1, -2}, {138, 140, 136}},
        // Category 9 and sums outside 0..255 are taken modulo 256.
        {"category 9 wraps", 5, 1, 1, 0, {511, -511, 300, -300, 0}, {127, 128, 172, 128, 128}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const jpegl_decoded d = jpegl_decode(grey_stream(r.width, r.height, r.differences, r.predictor, r.pt));
        ASSERT_EQ(d.rc, 0) << d.messages;
        EXPECT_EQ(d.samples, r.samples);
    }
}

// One line with predictor 1: each sample is the previous one plus its difference, from 128.
byte_vector running_sums(const std::vector<int>& differences) {
    byte_vector samples;
    int sample = 128;
    // Masking with 0xFF follows the decoder's modulo-256 rule: 128 + 511 = 639 becomes 127, as in
    // the category 9 row.
    for (int d : differences) samples.push_back(static_cast<std::uint8_t>(sample = (sample + d) & 0xFF));
    return samples;
}

// Same one-line layout as grey_stream with predictor 1 and pt 0, but the table comes from the
// caller so a hand-made one can be tried; the line's width is the number of differences.
byte_vector line_stream(const std::vector<int>& differences, const jpegl_huffman_table& table) {
    byte_vector out;
    put_u16(out, 0xFFD8);
    put_jfif_app0(out, 0, 1, 1);
    put_sof3(out, 8, static_cast<std::uint16_t>(differences.size()), 1, {{0, 0x11}});
    put_dht(out, {{0x10, table}});
    put_sos(out, {{0, 0}}, 1, 0, 0);
    put_scan_data(out, differences, table);
    put_u16(out, 0xFFD9);
    return out;
}

TEST(JpeglRoundTrip, LongCodes) {
    // Fibonacci frequencies make codes of up to 11 bits; categories 0..9 each appear.
    std::vector<int> differences;
    const int counts[10] = {55, 34, 21, 13, 8, 5, 3, 2, 1, 1};
    // Category c gets counts[c] differences, alternately positive and negative, with magnitudes
    // from 2^(c-1) upward inside the category's range: category 3 gives 4, -5, 6, -7, 4, ... over
    // its 13 entries; 143 differences in total.
    for (int category = 0; category <= 9; ++category)
        for (int i = 0; i < counts[category]; ++i)
            differences.push_back(category == 0 ? 0 : (i % 2 == 0 ? 1 : -1) * ((1 << (category - 1)) + i % (1 << (category - 1))));
    std::array<unsigned, 17> frequencies{};
    for (int d : differences) ++frequencies[jpegl_category(d)];
    const jpegl_huffman_table deep = jpegl_build_table(frequencies);
    // The skewed counts must push some code to at least 10 bits, or the decode below would not
    // exercise long codes.
    EXPECT_GE(*std::max_element(deep.length.begin(), deep.length.end()), 10);

    // Category 5 coded with 16 bits, the longest code there is.
    jpegl_huffman_table longest;
    // A canonical table with one 1-bit code and one 16-bit code, for values 0 and 5: the 1-bit
    // code is 0 and the next code is (0 + 1) shifted left by 15, which is 0x8000.
    longest.counts[0] = 1;
    longest.counts[15] = 1;
    longest.values = {0, 5};
    longest.length[0] = 1;
    longest.code[0] = 0;
    longest.length[5] = 16;
    longest.code[5] = 0x8000;
    // Each non-zero difference here, 17, -31 and 16, lies in category 5 (16..31), so only the two
    // codes above are needed; the running sums are 128, 145, 145, 114, 114, 114, 130, 130.
    const std::vector<int> sparse = {0, 17, 0, -31, 0, 0, 16, 0};

    // A one-line predictor 1 stream decodes to plain running sums, so both lines are checked
    // against running_sums.
    for (const auto& [line, table] : {std::pair{differences, deep}, std::pair{sparse, longest}}) {
        const jpegl_decoded d = jpegl_decode(line_stream(line, table));
        ASSERT_EQ(d.rc, 0) << d.messages;
        EXPECT_EQ(d.samples, running_sums(line));
    }
}

// Encodes a two-component image with default options, then inserts a COM segment before the second
// scan's tables; the decoder must step over it at that point.
TEST(JpeglRoundTrip, CommentBetweenScans) {
    const jpegl_image image = test_image(9, 5, 2, 3);
    byte_vector stream = jpegl_encode(image);
    // The second DHT opens the second scan's segments; a comment goes in front of it.
    std::size_t second_dht = 0;
    // Because && short-circuits, seen counts only DHT markers, and second_dht is set only when the
    // count reaches exactly 2, so later DHT markers don't overwrite it.
    for (std::size_t i = 0, seen = 0; i + 1 < stream.size(); ++i) {
        if (stream[i] == 0xFF && stream[i + 1] == 0xC4 && ++seen == 2) second_dht = i;
    }
    // Offset 0 holds SOI, so 0 can only mean no second DHT was found.
    ASSERT_NE(second_dht, 0u);
    byte_vector comment;
    put_comment(comment, "between scans");
    stream.insert(stream.begin() + static_cast<long>(second_dht), comment.begin(), comment.end());
    const jpegl_decoded d = jpegl_decode(stream);
    ASSERT_EQ(d.rc, 0) << d.messages;
    EXPECT_EQ(d.samples, expected_samples(image, 0));
}

// Tries seeds until a 5x3 two-component encoding holds 0xFF 0x00 directly before a DHT marker,
// that is, scan data whose last byte is a stuffed 0xFF; the decoder must drop the 0x00 and then
// read the marker. Only the first such seed is decoded, and the test fails if none of the 2000
// seeds gives one.
TEST(JpeglRoundTrip, ScanDataEndingInStuffedByte) {
    // Find a picture whose first scan ends in a stuffed 0xFF just before the next segment.
    for (unsigned seed = 0; seed < 2000; ++seed) {
        const jpegl_image image = test_image(5, 3, 2, seed);
        const byte_vector stream = jpegl_encode(image);
        bool found = false;
        for (std::size_t i = 0; i + 3 < stream.size(); ++i) {
            if (stream[i] == 0xFF && stream[i + 1] == 0x00 && stream[i + 2] == 0xFF && stream[i + 3] == 0xC4) found = true;
        }
        if (!found) continue;
        const jpegl_decoded d = jpegl_decode(stream);
        ASSERT_EQ(d.rc, 0) << d.messages;
        EXPECT_EQ(d.samples, expected_samples(image, 0));
        return;
    }
    FAIL() << "no picture ends its scan in 0xFF";
}

// Four threads decode two streams, threads 0 and 2 the first and 1 and 3 the second, 40 times each
// through jpegl_decode_mem, so two threads always share an input. Inputs and expected samples are
// only read, and each thread counts failures in its own slot, read only after join.
TEST(JpeglRoundTrip, DecodesOnSeveralThreadsAtOnce) {
    // Each decode keeps its bit-reader state to itself.
    const jpegl_image images[2] = {test_image(120, 90, 1, 21), test_image(97, 61, 3, 22)};
    const byte_vector streams[2] = {jpegl_encode(images[0]), jpegl_encode(images[1])};
    const byte_vector expected[2] = {expected_samples(images[0], 0), expected_samples(images[1], 0)};
    int failures[4] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop variable changes while the threads run;
        // everything else is by reference.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 40; ++i) {
                IMG_DAT* img = nullptr;
                int lossy = 0;
                const byte_vector& s = streams[t % 2];
                if (jpegl_decode_mem(&img, &lossy, s.data(), static_cast<int>(s.size())) != 0) {
                    ++failures[t];
                    continue;
                }
                const byte_vector& e = expected[t % 2];
                std::size_t offset = 0;
                for (int k = 0; k < img->component_count; ++k) {
                    // Each plane holds sample_width × sample_height samples and expected_samples
                    // lays the planes end to end, so offset walks the expected vector plane by
                    // plane.
                    const std::size_t n = static_cast<std::size_t>(img->sample_width[k]) * img->sample_height[k];
                    if (!std::equal(img->image[k], img->image[k] + n, e.begin() + static_cast<long>(offset))) ++failures[t];
                    offset += n;
                }
                free_IMG_DAT(img, 1);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}

}  // namespace
}  // namespace lathmere::test
