// wsq_decode_mem over streams made by the test encoder: round trips, the comment, and every way a
// stream can be broken.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "codecs/malloc_ptr.h"
#include "codecs/wsq.h"
#include "codecs/wsq_nist_com.h"
#include "codecs/wsq_output.h"
#include "codecs/wsq_quantization.h"
#include "codecs/wsq_trees.h"
#include "support/wsq_encoder.h"

namespace lathmere {
namespace {

using bytes = std::vector<unsigned char>;

// Besides the code, size and resolution, this also keeps the sample depth and the lossy flag the
// decoder reports.
struct decoded {
    int rc = 0;
    int width = 0, height = 0, depth = 0, ppi = 0, lossy = 0;
    bytes pixels;
};

// Same wrapper as in the corpus tests: the raster is copied and freed with std::free only when rc
// is 0, so failing decodes leave pixels empty.
decoded decode(const bytes& stream) {
    decoded d;
    unsigned char* raster = nullptr;
    d.rc = wsq_decode_mem(&raster, &d.width, &d.height, &d.depth, &d.ppi, &d.lossy, stream.data(),
                          static_cast<int>(stream.size()));
    if (d.rc == 0) {
        d.pixels.assign(raster, raster + static_cast<std::size_t>(d.width) * d.height);
        std::free(raster);
    }
    return d;
}

double mean_abs_error(const bytes& a, const bytes& b) {
    double e = 0;
    // Averages |a[i] − b[i]| over the length of a. b must be at least as long, and an empty a
    // gives 0 / 0.
    for (std::size_t i = 0; i < a.size(); ++i) e += std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i]));
    return e / static_cast<double>(a.size());
}

// The seed is w·131 + h, so 40 × 30 gives seed 5270 and a given size always yields the same
// picture.
bytes picture(int w, int h) { return test::synthetic_fingerprint(w, h, static_cast<unsigned>(w * 131 + h)); }

bytes com(const std::string& text) { return test::wsq_com_segment(text); }

// Every size, odd and tiny ones included, and both kinds of filter pair, decodes with the size and
// resolution the stream gives, within one grey level of a double-precision decode everywhere and
// equal to it on all but a tiny fraction of pixels.
TEST(WsqDecoder, RoundTripsOfManySizesMatchADoublePrecisionDecode) {
    // Runs from 1 × 1 up to 357 × 504, with odd, prime and one-pixel-wide dimensions that leave
    // some subbands tiny or empty.
    const std::vector<std::pair<int, int>> sizes = {{1, 1}, {2, 3}, {5, 2}, {17, 5}, {33, 40},
                                                    {64, 64}, {101, 77}, {357, 504}};
    long long pixels_total = 0, off_by_one = 0;
    for (const auto& filters : {test::wsq_filters_9_7(), test::wsq_filters_2_6()}) {
        for (auto [w, h] : sizes) {
            SCOPED_TRACE(testing::Message() << w << "x" << h << " l0=" << filters.l0);
            bytes pixels = picture(w, h);
            test::wsq_encode_options o;
            // A fine step of 0.5 keeps the quantization loss small, so the size of the mean error
            // tests the decode rather than the quantizer.
            o.step = 0.5;
            o.filters = filters;
            // The default comment supplies the PPI line that must come back as 500.
            o.nistcom = test::wsq_default_nistcom(w, h);
            bytes reference;
            // wsq_encode also fills reference with its own decode of the stream, which each
            // decoded pixel is compared against.
            decoded d = decode(test::wsq_encode(pixels, w, h, o, &reference));
            ASSERT_EQ(d.rc, 0);
            EXPECT_EQ(d.width, w);
            EXPECT_EQ(d.height, h);
            EXPECT_EQ(d.depth, 8);
            EXPECT_EQ(d.ppi, 500);
            EXPECT_EQ(d.lossy, 1);
            for (std::size_t i = 0; i < reference.size(); ++i) {
                int diff = std::abs(static_cast<int>(d.pixels[i]) - static_cast<int>(reference[i]));
                // Any pixel more than one level off stops this size at once. Otherwise the sum of
                // differences counts the off-by-one pixels.
                ASSERT_LE(diff, 1) << "pixel " << i;
                off_by_one += diff;
            }
            pixels_total += static_cast<long long>(reference.size());
            // Only the never-coded diagonal detail is lost: the picture itself stays close.
            if (w * h >= 1000) {
                // Only pictures of at least 1000 pixels must keep the mean error under 12: 33 × 40
                // = 1320 is checked, while 17 × 5 = 85 is not.
                EXPECT_LT(mean_abs_error(d.pixels, pixels), 12.0);
            }
        }
    }
    // Across all sizes and both filter pairs, at most one pixel in 10000 may be off by one.
    EXPECT_LE(off_by_one * 10000, pixels_total);
}

TEST(WsqDecoder, CoarseQuantizationStillLooksLikeThePicture) {
    bytes pixels = picture(500, 500);
    test::wsq_encode_options o;
    // A coarse step of 12 discards much detail, yet the picture must stay within a mean error of
    // 8.
    o.step = 12;
    bytes stream = test::wsq_encode(pixels, 500, 500, o);
    // The stream must be under a quarter of the 250000 raw bytes, that is, under 62500.
    EXPECT_LT(stream.size(), pixels.size() / 4);
    decoded d = decode(stream);
    ASSERT_EQ(d.rc, 0);
    // With no comment in the stream, the resolution comes back as -1.
    EXPECT_EQ(d.ppi, -1);
    EXPECT_LT(mean_abs_error(d.pixels, pixels), 8.0);
}

// Resolution from the "NIST_COM" comment; a comment without "PPI" no longer fails the decode.
TEST(WsqDecoder, ResolutionFromTheComment) {
    struct row {
        const char* what;
        std::optional<std::string> text;
        bool after_first_block;
        int rc;
        int ppi;
    };
    // A 512-character value is one too long. Its 511-character substring in the last row is the
    // longest one accepted.
    const std::string long_value(512, '7');
    // Per the rows, trailing blanks are ignored, a non-number gives 0, and a repeated PPI keeps
    // the last value. A comment placed after the first block leaves the resolution at -1, and an
    // overlong name or value fails with -2.
    const std::vector<row> rows = {
        {"no comment", std::nullopt, false, 0, -1},
        {"PPI 500", "NIST_COM 3\nPIX_WIDTH 40\nPPI 500\n", false, 0, 500},
        {"PPI 255 with blanks", "NIST_COM 2\nPPI   255  \n", false, 0, 255},
        {"no PPI line", "NIST_COM 2\nPIX_WIDTH 40\nPIX_HEIGHT 30", false, 0, -1},
        {"PPI without value", "NIST_COM 2\nPIX_WIDTH 40\nPPI \n", false, 0, -1},
        {"PPI last, no value", "NIST_COM 2\nPIX_WIDTH 40\nPPI", false, 0, -1},
        {"PPI not a number", "NIST_COM 2\nPPI abc\n", false, 0, 0},
        {"PPI given twice", "NIST_COM 3\nPPI 500\nPPI 1000\n", false, 0, 1000},
        {"after the first block", "NIST_COM 2\nPPI 500\n", true, 0, -1},
        {"name too long", "NIST_COM 2\n" + std::string(512, 'N') + " 1\nPPI 500", false, -2, 0},
        {"value too long", "NIST_COM 2\nHISTORY " + long_value + "\nPPI 500", false, -2, 0},
        {"longest value", "NIST_COM 2\nHISTORY " + long_value.substr(1) + "\nPPI 500", false, 0, 500},
    };
    bytes pixels = picture(40, 30);
    for (const auto& r : rows) {
        test::wsq_encode_options o;
        o.nistcom = r.text;
        o.nistcom_after_first_block = r.after_first_block;
        decoded d = decode(test::wsq_encode(pixels, 40, 30, o));
        EXPECT_EQ(d.rc, r.rc) << r.what;
        // The resolution is checked only when both the expected and the actual decode succeed; a
        // wrong code is already reported above.
        if (r.rc == 0 && d.rc == 0) {
            EXPECT_EQ(d.ppi, r.ppi) << r.what;
        }
    }
}

TEST(WsqDecoder, CommentListGrowsPastItsFirstCapacity) {
    // The header line, 250 keys and a final PPI line make 252 entries, enough to force the list
    // past its first capacity.
    std::string text = "NIST_COM 251\n";
    for (int i = 0; i < 250; ++i) text += "KEY" + std::to_string(i) + " " + std::to_string(i) + "\n";
    text += "PPI 600\n";
    nistcom list;
    ASSERT_EQ(parse_nistcom(&list, text.c_str()), 0);
    // The count includes the NIST_COM line itself: 1 + 250 + 1 = 252.
    EXPECT_EQ(list.count, 252);
    EXPECT_GE(list.capacity, 252);
    EXPECT_EQ(nistcom_ppi(list), 600);
    // Entries keep the order of the text, with the header line first and its value kept as text.
    EXPECT_STREQ(list.names[0], "NIST_COM");
    EXPECT_STREQ(list.values[0], "251");
    free_nistcom(&list);

    // A leading blank makes the first name empty. The parse fails with -2 and leaves count at 0,
    // and the same list is then reused.
    EXPECT_EQ(parse_nistcom(&list, " PPI 500"), -2);  // an empty name
    EXPECT_EQ(list.count, 0);
    // Empty text parses to no entries, and the resolution then reads as -1.
    ASSERT_EQ(parse_nistcom(&list, ""), 0);
    EXPECT_EQ(nistcom_ppi(list), -1);
    free_nistcom(&list);
}

// Table segments and comments may stand before the frame, between blocks and after the last block.
TEST(WsqDecoder, SegmentsBetweenBlocksAreReadAndIgnored) {
    bytes pixels = picture(48, 40);
    test::wsq_encode_options plain;
    // A stream with no extra segments gives the pixels the other streams must match byte for byte.
    decoded reference = decode(test::wsq_encode(pixels, 48, 40, plain));
    ASSERT_EQ(reference.rc, 0);

    test::wsq_encode_options o;
    o.before_sof = com("made by a test");
    o.before_block2 = com("between blocks");
    bytes second = com("more");
    o.after_block3 = com("after the last block");
    // Two comments in a row follow the last block, so runs of trailing segments are read as well.
    o.after_block3.insert(o.after_block3.end(), second.begin(), second.end());
    decoded d = decode(test::wsq_encode(pixels, 48, 40, o));
    ASSERT_EQ(d.rc, 0);
    EXPECT_EQ(d.pixels, reference.pixels);

    // The same transform table again, between blocks.
    test::wsq_encode_options again;
    // A second transform table identical to the first, placed between blocks, must leave every
    // pixel unchanged.
    again.before_block2 = test::wsq_dtt_segment(test::wsq_transmitted(test::wsq_filters_9_7()));
    decoded d2 = decode(test::wsq_encode(pixels, 48, 40, again));
    ASSERT_EQ(d2.rc, 0);
    EXPECT_EQ(d2.pixels, reference.pixels);
}

TEST(WsqDecoder, ZeroWidthSubbandsCarryNoCoefficients) {
    bytes pixels = picture(64, 48);
    test::wsq_encode_options o;
    // Subbands 5, 40 and 59 are sent without coefficients. Losing them keeps the mean error under
    // 20 instead of failing the decode.
    o.zero_subbands = {5, 40, 59};
    decoded d = decode(test::wsq_encode(pixels, 64, 48, o));
    ASSERT_EQ(d.rc, 0);
    EXPECT_LT(mean_abs_error(d.pixels, pixels), 20.0);
}

TEST(WsqDecoder, BrokenStreamsFailWithTheirCodes) {
    // A DRT segment (0xFF 0xA7) whose length field of 2 covers only itself.
    const bytes drt = {0xFF, 0xA7, 0x00, 0x02};
    bytes com_then_drt = com("x");
    com_then_drt.insert(com_then_drt.end(), drt.begin(), drt.end());
    struct row {
        const char* what;
        test::wsq_encode_options options;
        int rc;
    };
    // Builds default options with one change applied, so each row differs from a good stream in a
    // single way.
    auto with = [](auto change) {
        test::wsq_encode_options o;
        change(o);
        return o;
    };
    // The same DRT gives -89 before the frame, -90 after a comment in front of a block, and -93
    // directly where a table segment may start. The code therefore depends on the decoder's
    // position in the stream.
    const std::vector<row> rows = {
        {"DRT before the frame", with([&](auto& o) { o.before_sof = drt; }), -89},
        {"DRT before a block", with([&](auto& o) { o.before_block2 = com_then_drt; }), -90},
        {"DRT where a table segment may start", with([&](auto& o) { o.before_block2 = drt; }), -93},
        {"unknown marker after the data", with([&](auto& o) { o.before_block2 = {0xFF, 0xC4, 0x00, 0x02}; }), -93},
        {"block names an undefined table", with([](auto& o) { o.block_table_id = 3; }), -51},
        {"block names table 9", with([](auto& o) { o.block_table_id = 9; }), -51},
        {"DHT for table 8", with([](auto& o) { o.table_id = 8; }), -2},
        {"one coefficient too many", with([](auto& o) { o.extra_symbols = {181}; }), -51},
        {"two coefficients too many", with([](auto& o) { o.extra_symbols = {181, 181}; }), -51},
        {"zeros too many", with([](auto& o) { o.extra_symbols = {7}; }), -51},
        {"one coefficient missing", with([](auto& o) { o.drop_coefficients = 1; }), -51},
        {"symbol 0", with([](auto& o) { o.extra_symbols = {0}; }), -52},
        {"symbol 255", with([](auto& o) { o.extra_symbols = {255}; }), -52},
        {"no quantization table", with([](auto& o) { o.with_dqt = false; }), -92},
        {"no transform table", with([](auto& o) { o.with_dtt = false; }), -95},
    };
    bytes pixels = picture(40, 30);
    for (const auto& r : rows) EXPECT_EQ(decode(test::wsq_encode(pixels, 40, 30, r.options)).rc, r.rc) << r.what;
}

bytes with_frame_size(bytes stream, unsigned width, unsigned height) {
    // Only the first 0xFF 0xA2 pair is patched. The bound i + 10 < size keeps bytes up to i + 9
    // inside the stream.
    for (std::size_t i = 0; i + 10 < stream.size(); ++i) {
        if (stream[i] == 0xFF && stream[i + 1] == 0xA2) {
            // Height goes to +6 and width to +8, each big-endian: 300 becomes 0x01 0x2C and 65535
            // becomes 0xFF 0xFF. The stream is taken by value, so the caller's copy is unchanged.
            stream[i + 6] = static_cast<unsigned char>(height >> 8);
            stream[i + 7] = static_cast<unsigned char>(height);
            stream[i + 8] = static_cast<unsigned char>(width >> 8);
            stream[i + 9] = static_cast<unsigned char>(width);
            break;
        }
    }
    return stream;
}

TEST(WsqDecoder, EmptyAndAbsurdSizesAreRefusedBeforeAllocating) {
    bytes stream = test::wsq_encode(picture(40, 30), 40, 30);
    // A zero width or zero height is refused with -53.
    EXPECT_EQ(decode(with_frame_size(stream, 0, 30)).rc, -53);
    EXPECT_EQ(decode(with_frame_size(stream, 40, 0)).rc, -53);
    // 65535 × 65535 is about 4.29 billion pixels, also refused with -53.
    EXPECT_EQ(decode(with_frame_size(stream, 65535, 65535)).rc, -53);
    EXPECT_EQ(decode(with_frame_size(stream, 40, 31)).rc, -51);  // the coefficients no longer fit
}

TEST(WsqDecoder, NotAStreamAndOutputsUntouchedOnFailure) {
    // Sentinel outputs: raster at 1 and every int at -7, so any write made during a failing call
    // would show.
    unsigned char* raster = reinterpret_cast<unsigned char*>(1);
    int w = -7, h = -7, depth = -7, ppi = -7, lossy = -7;
    const unsigned char jpeg[] = {0xFF, 0xD8, 0xFF, 0xE0};
    // A JPEG start is not a WSQ start and gives -88. A zero length or null data gives -40.
    EXPECT_EQ(wsq_decode_mem(&raster, &w, &h, &depth, &ppi, &lossy, jpeg, 4), -88);
    EXPECT_EQ(wsq_decode_mem(&raster, &w, &h, &depth, &ppi, &lossy, jpeg, 0), -40);
    EXPECT_EQ(wsq_decode_mem(&raster, &w, &h, &depth, &ppi, &lossy, nullptr, 10), -40);
    EXPECT_EQ(raster, reinterpret_cast<unsigned char*>(1));
    // The five outputs sum to -35 only if none was written.
    EXPECT_EQ(w + h + depth + ppi + lossy, -35);
    EXPECT_STRNE(wsq_error_message(-51), wsq_error_message(-52));
    EXPECT_STREQ(wsq_error_message(-1234), "unknown WSQ error");
}

// Every prefix of a stream fails cleanly.
TEST(WsqDecoder, TruncatedStreamsFail) {
    test::wsq_encode_options o;
    o.nistcom = test::wsq_default_nistcom(33, 21);
    bytes stream = test::wsq_encode(picture(33, 21), 33, 21, o);
    for (std::size_t n = 0; n < stream.size(); ++n) {
        bytes cut(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(n));
        decoded d = decode(cut);
        EXPECT_LT(d.rc, 0) << n;
    }
}

TEST(WsqOutput, RoundsAndClampsLikeTheFormat) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Halves round up, negatives, -inf and NaN go to 0, and anything above 255 goes to 255. For
    // example, 127.5 gives 128 and 127.49 gives 127.
    const std::vector<std::pair<float, int>> rows = {
        {254.5f, 255}, {255.2f, 255}, {1.49f, 1}, {-0.3f, 0}, {-0.6f, 0}, {0.5f, 1}, {127.49f, 127},
        {127.5f, 128}, {1e30f, 255}, {-1e30f, 0}, {inf, 255}, {-inf, 0}, {nan, 0}, {254.49998f, 254},
    };
    // Every row at every position of a run long enough for the wide paths and their overlapping
    // last group, and of one short enough for the one-by-one path.
    for (std::size_t length : {40u, 14u}) {
        // 19 shifts place each of the 14 rows at many positions. With length 14 every slot holds a
        // row and the rows wrap around the end.
        for (std::size_t shift = 0; shift < 19; ++shift) {
            std::vector<float> plane(length, 100.0f);
            for (std::size_t i = 0; i < rows.size(); ++i) plane[(i + shift) % plane.size()] = rows[i].first;
            // The output is prefilled with 7, so a byte left unwritten fails its row.
            std::vector<unsigned char> out(plane.size(), 7);
            // Scale 1 and shift 0 pass each row value straight to rounding and clamping.
            convert_to_bytes(out.data(), plane.data(), plane.size(), 1.0f, 0.0f);
            for (std::size_t i = 0; i < rows.size(); ++i)
                EXPECT_EQ(out[(i + shift) % plane.size()], rows[i].second)
                    << rows[i].first << " at " << (i + shift) % plane.size() << " of " << length;
        }
    }
    // f * R + M, each step rounded to single precision, against the same steps done one by one.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> value(-300.0f, 300.0f);
    std::vector<float> plane(1001);
    for (auto& f : plane) f = value(rng) / 7.0f;
    std::vector<unsigned char> out(plane.size());
    const float r = 1.7f, m = 117.3f;
    convert_to_bytes(out.data(), plane.data(), plane.size(), r, m);
    for (std::size_t i = 0; i < plane.size(); ++i) {
        // volatile forces the product and then the sum to be stored as float, so each step is
        // rounded to single precision.
        volatile float p = plane[i] * r;
        p = p + m;
        // 0.5 is added in double and the result rounded to float, then clamped and truncated. A p
        // of 127.49 gives 127.99, which becomes 127.
        double rounded = static_cast<float>(static_cast<double>(p) + 0.5);
        int expected = rounded > 255 ? 255 : (rounded < 0 ? 0 : static_cast<int>(rounded));
        ASSERT_EQ(out[i], expected) << plane[i];
    }
}

// Dequantization in bulk equals the formula done one coefficient at a time, in place too, also
// when Z / 2 is not a float (a denormal Z) and single and double arithmetic would part; subbands
// with a bin width of 0 take no coefficients.
TEST(WsqQuantization, BulkEqualsTheFormulaOneByOne) {
    // Three bin widths: an ordinary one, three times the smallest denormal (its half, 1.5 times
    // the smallest, is not a float), and 0.
    for (float zero_width : {1.2f * 7.3f, 1.4e-45f * 3.0f, 0.0f}) {
        wsq_context ctx{};
        ctx.frame.width = 37;
        ctx.frame.height = 29;
        build_quant_tree(ctx.quant_tree, 37, 29);
        ctx.quant.defined = 1;
        ctx.quant.bin_centre = 0.44f;
        for (int k = 0; k < 64; ++k) {
            // Step 0 for k % 7 == 3 (3, 10, 17, …) and for 60 to 63. These subbands must get
            // offset -1 and no coefficients.
            ctx.quant.step[k] = (k % 7 == 3 || k >= 60) ? 0.0f : 7.3f + static_cast<float>(k) * 0.01f;
            ctx.quant.zero_width[k] = zero_width;
        }
        std::ptrdiff_t offset[64];
        // Returns the total area of the coded subbands and fills each subband's starting index.
        const std::size_t count = subband_offsets(offset, ctx);
        std::mt19937 rng(9);
        std::vector<std::int32_t> q(count);
        // Values from -4 to 4, zero included, so all three branches of the formula are exercised.
        for (auto& v : q) v = static_cast<std::int32_t>(rng() % 9) - 4;
        std::vector<float> values(count, -1.0f);
        ASSERT_EQ(dequantize(values.data(), q.data(), ctx), 0);
        std::vector<std::int32_t> in_place = q;
        // In place: the int32 buffer is reread as floats, and each result is later copied out with
        // memcpy.
        ASSERT_EQ(dequantize(reinterpret_cast<float*>(in_place.data()), in_place.data(), ctx), 0);
        std::size_t next = 0;
        for (int k = 0; k < 64; ++k) {
            if (k >= 60 || ctx.quant.step[k] == 0.0f) {
                EXPECT_EQ(offset[k], -1) << k;
                continue;
            }
            // Each coded subband starts right after the previous coded one, so the offsets form a
            // running sum of the areas.
            ASSERT_EQ(offset[k], static_cast<std::ptrdiff_t>(next)) << k;
            const std::size_t area = static_cast<std::size_t>(ctx.quant_tree[k].width) * ctx.quant_tree[k].height;
            for (std::size_t i = next; i < next + area; ++i) {
                std::int32_t v = q[i];
                // The product is kept in float, the half width in double, and their sum rounded to
                // float once. For subband 0 with v = 2: (2 − 0.44)·7.3 = 11.388, plus Z/2.
                volatile float a = (static_cast<float>(v) + (v > 0 ? -0.44f : 0.44f)) * ctx.quant.step[k];
                double half = static_cast<double>(zero_width) * 0.5;
                float expected = v == 0 ? 0.0f : static_cast<float>(v > 0 ? a + half : a - half);
                ASSERT_EQ(values[i], expected) << "subband " << k << " q " << v << " Z " << zero_width;
                float moved;
                std::memcpy(&moved, &in_place[i], sizeof moved);
                ASSERT_EQ(moved, expected) << "in place, subband " << k;
            }
            next += area;
        }
        // Every coefficient was consumed, with none left over or skipped.
        EXPECT_EQ(next, count);
    }
    wsq_context no_table{};
    float values[1];
    std::int32_t q[1] = {0};
    // A context with no quantization table is refused with -92.
    EXPECT_EQ(dequantize(values, q, no_table), -92);
}

}  // namespace
}  // namespace lathmere
