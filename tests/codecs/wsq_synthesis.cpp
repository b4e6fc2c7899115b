// The WSQ wavelet synthesis and decomposition trees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "codecs/byte_cursor.h"
#include "codecs/wsq_context.h"
#include "codecs/wsq_line_plan.h"
#include "codecs/wsq_synthesis.h"
#include "codecs/wsq_synthesis_kernels.h"
#include "codecs/wsq_tables.h"
#include "codecs/wsq_trees.h"
#include "support/wsq_encoder.h"

namespace lathmere {
namespace {

using test::wsq_filter_pair;

transform_table table_of(const wsq_filter_pair& pair) {
    std::vector<unsigned char> dtt = test::wsq_dtt_segment(test::wsq_transmitted(pair));
    // Parsing starts two bytes into the segment, and the check below requires the reader to
    // consume every remaining byte. A reader that stops early fails there. The checks are EXPECTs
    // rather than ASSERTs, so after a failed parse the zero-initialised table is still returned
    // and the calling test goes on with it.
    byte_cursor cur{dtt.data() + 2, dtt.data() + dtt.size()};
    transform_table t{};
    EXPECT_EQ(read_transform_table(&t, cur), 0);
    EXPECT_EQ(cur.next, cur.end);
    return t;
}

// Tap m of a synthesis filter array (element i holds tap i - centre).
float tap(const float* filter, int size, int m) {
    // Odd sizes centre on the middle element and even sizes on the element just left of the
    // middle. Size 7 gives centre 3, so taps -3..3, and size 9 gives 4. Size 2 gives 0, so element
    // 0 is tap 0 and element 1 is tap +1, which is why an even pair is symmetric about +1/2.
    int centre = size % 2 != 0 ? (size - 1) / 2 : size / 2 - 1;
    int i = m + centre;
    // Taps outside the array read as zero, so callers can sweep any range of m without bounds
    // checks.
    return (i < 0 || i >= size) ? 0.0f : filter[i];
}

// The synthesis written straight from its definition: every output sums, in increasing sample
// order, the low-pass terms and then the high-pass terms of the folded halves, in float.
std::vector<float> reference_join(const std::vector<float>& line, bool inverted, const transform_table& f) {
    const int n = static_cast<int>(line.size());
    // nl rounds up and nh rounds down. For n = 5 the low half has 3 samples and the high half 2;
    // for n = 1 the high half is empty.
    const int nl = (n + 1) / 2, nh = n / 2;
    // The low-pass length picks the extension: even filters use half-sample reflection and odd
    // ones whole-sample reflection.
    const bool even = f.lo_size % 2 == 0;
    auto low = [&](int i) {
        // Maps a low-half index i, possibly outside 0..nl-1, to a sample of the extended half. In
        // the even case with n = 4, i = 0,1,2,3 gives q = 1,3,5,7, r = 0,2,2,0 and so samples
        // 0,1,1,0, with each end sample repeated; i = -1 gives q = 7 and sample 0.
        int j = 2 * i, r;
        if (even) {
            int q = ((j + 1) % (2 * n) + 2 * n) % (2 * n);
            r = q <= n ? q - 1 : 2 * n - 1 - q;
        } else if (n == 1) {
            r = 0;
        } else {
            // In the odd case with n = 5 the period is 8. i = 0..4 gives r = 0,2,4,6,0, and after
            // folding 6 to 2 the samples are 0,1,2,1,0, reflected about each end without repeating
            // it.
            r = ((j % (2 * n - 2)) + 2 * n - 2) % (2 * n - 2);
            if (r > n - 1) r = 2 * n - 2 - r;
        }
        // When inverted, the low half is stored after the high half at offset nh; otherwise it
        // starts the line.
        return line[static_cast<std::size_t>((inverted ? nh : 0) + r / 2)];
    };
    auto high = [&](int i) {
        if (even) {
            // The high half of an even pair is extended antisymmetrically. With n = 4, i = 0,1,2,3
            // gives q = 1,3,5,7 and values h0, h1, -h1, -h0; the sign flips wherever q falls past
            // n.
            int q = ((2 * i + 1) % (2 * n) + 2 * n) % (2 * n);
            int r = q <= n ? q - 1 : 2 * n - 1 - q;
            // For odd n the reflection can land where no sample is stored. With n = 5, i = 2 gives
            // q = 5, r = 4 and r / 2 = 2 = nh, which reads as zero.
            if (r / 2 >= nh) return 0.0f;
            float v = line[static_cast<std::size_t>((inverted ? 0 : nl) + r / 2)];
            return q <= n ? v : -v;
        }
        // A one-sample line has no high half, and the period below would be zero.
        if (n == 1) return 0.0f;
        // In the odd case with n = 5, i = 0,1,2,3 gives r = 1, 3, 5 folded to 3, and 7 folded to
        // 1. That reads samples 0,1,1,0, a whole-sample reflection about the odd positions.
        int r = (((2 * i + 1) % (2 * n - 2)) + 2 * n - 2) % (2 * n - 2);
        if (r > n - 1) r = 2 * n - 2 - r;
        return line[static_cast<std::size_t>((inverted ? 0 : nl) + (r - 1) / 2)];
    };
    // Odd pairs shift the high-pass taps by one output sample relative to the low-pass ones.
    const int delta = even ? 0 : 1;
    std::vector<float> y(static_cast<std::size_t>(n));
    for (int m = 0; m < n; ++m) {
        float lo = 0.0f, hi = 0.0f;
        // The range -200..200+n is wider than any filter here, and tap() is zero outside the
        // filter. Skipping zero taps keeps the sum to exactly the terms a kernel adds, which the
        // exact equality checks rely on.
        for (int i = -200; i <= 200 + n; ++i) {
            float g0 = tap(f.lo_filter, f.lo_size, m - 2 * i);
            if (g0 != 0.0f) lo = lo + g0 * low(i);
        }
        for (int i = -200; i <= 200 + n; ++i) {
            float g1 = tap(f.hi_filter, f.hi_size, m - 2 * i - delta);
            if (g1 != 0.0f) hi = hi + g1 * high(i);
        }
        // Each output is the low-pass total plus the high-pass total, in that order. Float
        // addition is not associative, so this order is part of what the kernels must match.
        y[static_cast<std::size_t>(m)] = lo + hi;
    }
    return y;
}

// Built once on first call and returned by reference, so every test iterates the same four named
// pairs.
const std::vector<std::pair<const char*, wsq_filter_pair>>& pairs() {
    static const std::vector<std::pair<const char*, wsq_filter_pair>> all = {
        {"9/7", test::wsq_filters_9_7()},
        {"5/3", test::wsq_filters_5_3()},
        {"2/2", test::wsq_filters_2_2()},
        {"2/6", test::wsq_filters_2_6()},
    };
    return all;
}

TEST(WsqSynthesis, FiltersUnfoldToTheSynthesisPair) {
    // Unfolds the transmitted 9/7 halves into full synthesis filters and compares every tap with
    // fixed values. The high-pass filter has 9 taps and the low-pass 7.
    transform_table t = table_of(test::wsq_filters_9_7());
    ASSERT_EQ(t.hi_size, 9);
    ASSERT_EQ(t.lo_size, 7);
    const float g0[7] = {-0.064538883f, -0.040689418f, 0.418092273f, 0.788485616f, 0.418092273f, -0.040689418f, -0.064538883f};
    const float g1[9] = {0.037828456f, 0.023849465f, -0.110624404f, -0.377402856f, 0.852698679f,
                         -0.377402856f, -0.110624404f, 0.023849465f, 0.037828456f};
    for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(t.lo_filter[i], g0[i]) << i;
    for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(t.hi_filter[i], g1[i]) << i;

    // Even pair: g0 symmetric and g1 antisymmetric about +1/2.
    transform_table h = table_of(test::wsq_filters_2_2());
    // The 2/2 pair has two taps per filter: equal low-pass taps and opposite high-pass taps.
    EXPECT_FLOAT_EQ(h.lo_filter[0], h.lo_filter[1]);
    EXPECT_FLOAT_EQ(h.hi_filter[0], -h.hi_filter[1]);
    EXPECT_GT(h.lo_filter[0], 0.0f);
    // These sums run over the 9/7 table t, not h. The low-pass taps total sqrt(2) and the
    // high-pass taps cancel to zero.
    float sum0 = 0, sum1 = 0;
    for (int i = 0; i < t.lo_size; ++i) sum0 += t.lo_filter[i];
    for (int i = 0; i < t.hi_size; ++i) sum1 += t.hi_filter[i];
    EXPECT_NEAR(sum0, std::sqrt(2.0f), 1e-6);
    EXPECT_NEAR(sum1, 0.0f, 1e-6);
}

// Analysis followed by synthesis gives the line back, for every length, both inversion flags and
// odd and even pairs; the synthesis of lines side by side (columns) and of single contiguous lines
// (rows) both equal the definition exactly.
TEST(WsqSynthesis, AnalysisThenSynthesisReturnsTheLine) {
    // A fixed seed keeps any failing length and flag reproducible.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> value(-100.0, 100.0);
    for (const auto& [name, pair] : pairs()) {
        transform_table t = table_of(pair);
        wsq_filter_pair sent = test::wsq_transmitted(pair);
        synthesis_work work;
        // One work area sized for the longest line (40) serves every length and both flags of this
        // pair.
        ASSERT_TRUE(alloc_synthesis_work(&work, 40));
        for (int n = 1; n <= 40; ++n) {
            for (bool inverted : {false, true}) {
                SCOPED_TRACE(testing::Message() << name << " n=" << n << " inverted=" << inverted);
                std::vector<double> x(static_cast<std::size_t>(n));
                for (auto& v : x) v = value(rng);
                // The analysis runs in double on the transmitted filters. Its output is narrowed
                // to float before synthesis, so the round trip is only checked to within 2e-4
                // below.
                std::vector<double> coded = test::wsq_analysis_line(x, inverted, sent);
                std::vector<float> line(coded.begin(), coded.end());

                std::vector<float> row(static_cast<std::size_t>(n));
                // The same line is synthesised into a contiguous row and then with an output step
                // of 2, which must fill the even elements with the same values.
                join_lines(row.data(), 1, 0, line.data(), 1, 0, n, 1, inverted, t, work);
                std::vector<float> spaced(static_cast<std::size_t>(2 * n));
                join_lines(spaced.data(), 2, 0, line.data(), 1, 0, n, 1, inverted, t, work);

                // Nine columns side by side, each the line times a power of two (so exactly the
                // line's result times it), covering both the four-at-once and the remaining columns.
                const float factor[9] = {1, -1, 2, -0.5f, 4, 0.25f, -2, 1, -4};
                // Column c of input row i sits at 9 * i + c. Multiplying by a power of two is
                // exact in float, so each column's output must be exactly factor[c] times the
                // single-line result.
                std::vector<float> columns(static_cast<std::size_t>(9 * n)), out(static_cast<std::size_t>(9 * n));
                for (int i = 0; i < n; ++i)
                    for (int c = 0; c < 9; ++c)
                        columns[static_cast<std::size_t>(9 * i + c)] = factor[c] * line[static_cast<std::size_t>(i)];
                join_lines(out.data(), 9, 1, columns.data(), 9, 1, n, 9, inverted, t, work);

                // Every synthesis result is compared with exact equality to the definition, so the
                // kernels must use the same taps in the same summation order.
                std::vector<float> expected = reference_join(line, inverted, t);
                for (int i = 0; i < n; ++i) {
                    float e = expected[static_cast<std::size_t>(i)];
                    ASSERT_EQ(row[static_cast<std::size_t>(i)], e) << "row sample " << i;
                    ASSERT_EQ(spaced[static_cast<std::size_t>(2 * i)], e) << "spaced sample " << i;
                    for (int c = 0; c < 9; ++c)
                        ASSERT_EQ(out[static_cast<std::size_t>(9 * i + c)], factor[c] * e) << "column " << c << " sample " << i;
                    // Only this check measures reconstruction; the tolerance absorbs the float
                    // rounding of the coded line.
                    ASSERT_NEAR(e, x[static_cast<std::size_t>(i)], 2e-4) << "sample " << i;
                }
            }
        }
        free_synthesis_work(&work);
    }
}

// The pairs above reach the negated extension of an even pair's high-pass half only through short
// filters; a six-tap first filter (the synthesis high-pass filter) reaches well into it at both
// ends. Not a perfect-reconstruction pair, so only the definition is checked.
TEST(WsqSynthesis, LongEvenHighPassFilterFollowsTheDefinition) {
    // A hand-made even pair given by its halves; table_of unfolds it into the full filters that
    // the definition uses.
    test::wsq_filter_pair pair;
    pair.l0 = 6;
    pair.l1 = 4;
    pair.h0_half = {0.6, 0.21, -0.09};
    pair.h1_half = {0.55, -0.18};
    transform_table t = table_of(pair);
    synthesis_work work;
    ASSERT_TRUE(alloc_synthesis_work(&work, 24));
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> value(-100.0f, 100.0f);
    for (int n = 1; n <= 24; ++n) {
        for (bool inverted : {false, true}) {
            SCOPED_TRACE(testing::Message() << "n=" << n << " inverted=" << inverted);
            std::vector<float> line(static_cast<std::size_t>(n));
            for (auto& v : line) v = value(rng);
            std::vector<float> row(static_cast<std::size_t>(n));
            join_lines(row.data(), 1, 0, line.data(), 1, 0, n, 1, inverted, t, work);
            std::vector<float> columns(static_cast<std::size_t>(3 * n)), out(columns.size());
            // Three identical columns, with sample i of each at 3 * i; only the last column
            // (offset 2) is compared below.
            for (int i = 0; i < 3 * n; ++i) columns[static_cast<std::size_t>(i)] = line[static_cast<std::size_t>(i / 3)];
            join_lines(out.data(), 3, 1, columns.data(), 3, 1, n, 3, inverted, t, work);
            std::vector<float> expected = reference_join(line, inverted, t);
            for (int i = 0; i < n; ++i) {
                ASSERT_EQ(row[static_cast<std::size_t>(i)], expected[static_cast<std::size_t>(i)]) << "row sample " << i;
                ASSERT_EQ(out[static_cast<std::size_t>(3 * i + 2)], expected[static_cast<std::size_t>(i)]) << "column sample " << i;
            }
        }
    }
    free_synthesis_work(&work);
}

TEST(WsqSynthesis, ConstantLowPassGivesConstantOverRootTwo) {
    for (const auto& [name, pair] : pairs()) {
        transform_table t = table_of(pair);
        synthesis_work work;
        ASSERT_TRUE(alloc_synthesis_work(&work, 33));
        for (int n : {1, 2, 3, 8, 33}) {
            for (bool inverted : {false, true}) {
                std::vector<float> line(static_cast<std::size_t>(n), 0.0f), out(static_cast<std::size_t>(n));
                // start places the low half where join_lines looks for it. n = 33 gives nl = 17
                // and, when inverted, start = 16, so samples 16..32 hold 10.
                int nl = (n + 1) / 2, start = inverted ? n / 2 : 0;
                for (int i = 0; i < nl; ++i) line[static_cast<std::size_t>(start + i)] = 10.0f;
                join_lines(out.data(), 1, 0, line.data(), 1, 0, n, 1, inverted, t, work);
                // With 10 in every low-half sample and zeros in the high half, each output is 10
                // times the sum of the low-pass taps that reach it. The expectation is that these
                // always sum to 1/sqrt(2), half the total of sqrt(2).
                for (float v : out) EXPECT_NEAR(v, 10.0 / std::sqrt(2.0), 1e-5) << name << " n=" << n;
            }
        }
        free_synthesis_work(&work);
    }
}

// Every kernel set (the 9/7 ones four and, where the processor allows, eight and sixteen lanes
// wide, and the general ones) computes the same outputs.
TEST(WsqSynthesis, KernelsOfEveryWidthAgree) {
    transform_table t = table_of(test::wsq_filters_9_7());
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> value(-50.0f, 50.0f);
    std::vector<int> low_pos(200), high_pos(200);
    std::vector<signed char> high_sign(200);
    for (int n : {17, 24, 40, 61, 83}) {
        line_plan plan;
        // The plan is built for the non-inverted line, and the three vectors lend it 200 entries
        // each of storage for positions and signs.
        make_line_plan(plan, n, false, t, {low_pos.data(), high_pos.data(), high_sign.data()});
        ASSERT_TRUE(is_9_7(plan));
        std::vector<float> halves(static_cast<std::size_t>(n) + 32);
        for (auto& v : halves) v = value(rng);
        // The halves are padded and the low half starts 4 samples in, so kernels reading taps just
        // before pair 2 stay inside the buffer. The high half follows the low half at (n + 1) / 2.
        const float* low = halves.data() + 4;
        const float* high = halves.data() + 4 + (n + 1) / 2;
        std::vector<float> lines(64 * 9);
        for (auto& v : lines) v = value(rng);
        const float* sources[9];
        for (int i = 0; i < 9; ++i) sources[i] = lines.data() + 64 * i;
        const float coef[9] = {0.5f, -0.25f, 1.5f, 0.125f, -2.0f, 0.75f, 1.0f, -1.0f, 0.3f};

        for (int widest : {16, 8, 4}) {
            SCOPED_TRACE(testing::Message() << "n=" << n << " widest=" << widest);
            // The kernel set can be narrower than widest where the processor lacks the wider
            // instructions; k.lanes reports the width it uses.
            synthesis_kernels k = choose_kernels(plan, widest);
            // Scalar sums, in the kernels' order, over the pairs the kernel did (all or none).
            std::vector<float> out(static_cast<std::size_t>(2 * n) + 32, 0.0f);
            // interleaved covers pairs 2 up to end and returns where it stopped: all of them when
            // at least k.lanes pairs are available, none otherwise. n = 17 gives end = 5, only 3
            // pairs, so stop = 2. n = 83 gives end = 38 and 36 pairs, enough for 16 lanes.
            const int end = n / 2 - 3;
            int stop = k.interleaved(out.data(), low, high, plan, 2, end);
            EXPECT_EQ(stop, end - 2 >= k.lanes ? end : 2);
            // Output 2p uses the first parity's low and high taps and output 2p + 1 the second's,
            // each compared exactly with parity_sum over the same windows.
            for (int p = 2; p < stop; ++p) {
                ASSERT_EQ(out[static_cast<std::size_t>(2 * p)], parity_sum(plan.low[0], low + p, plan.high[0], high + p)) << p;
                ASSERT_EQ(out[static_cast<std::size_t>(2 * p + 1)], parity_sum(plan.low[1], low + p, plan.high[1], high + p)) << p;
            }
            // Line counts that end in a whole vector, an overlapping one, a narrower one, or none.
            for (int count : {64, 61, 13, 5, 3}) {
                std::vector<float> dst(64, 0.0f);
                // Combines four sources with coef[0..3] and five with coef[4..8] into dst for each
                // of count lines. It returns count when count is at least 4 and 0 for 3, leaving
                // short runs to the caller.
                int done = k.across_odd(dst.data(), count, sources, coef, 4, sources + 4, coef + 4, 5);
                ASSERT_EQ(done, count >= 4 ? count : 0) << count;
                for (int l = 0; l < done; ++l) {
                    // Same order as the kernel: the four first-group products, then the five
                    // second-group ones, then their sum.
                    float lo = 0.0f, hi = 0.0f;
                    for (int i = 0; i < 4; ++i) lo = lo + coef[i] * sources[i][l];
                    for (int i = 4; i < 9; ++i) hi = hi + coef[i] * sources[i][l];
                    ASSERT_EQ(dst[static_cast<std::size_t>(l)], lo + hi) << count << " lines, line " << l;
                }
            }
        }
    }
}

struct rect {
    int x, y, w, h;
};

TEST(WsqTrees, WorkedExamples) {
    struct example {
        int width, height;
        std::vector<std::pair<int, rect>> nodes;
        std::vector<std::pair<int, rect>> subbands;
    };
    // Positions and sizes of chosen tree nodes and subband rectangles for three image sizes. In
    // the 500 x 500 case node 5 covers 125 x 125 at (125, 0), and node 8 takes the last 62 of the
    // first 125 columns, starting at x = 63.
    const std::vector<example> examples = {
        {500, 500,
         {{0, {0, 0, 500, 500}}, {5, {125, 0, 125, 125}}, {8, {63, 0, 62, 63}}, {12, {125, 0, 62, 63}},
          {13, {187, 0, 63, 63}}, {19, {63, 187, 62, 63}}},
         {{0, {0, 0, 16, 16}}, {24, {218, 0, 32, 32}}, {51, {125, 125, 125, 125}}, {60, {250, 250, 125, 125}},
          {63, {375, 375, 125, 125}}}},
        {804, 752,
         {{1, {0, 0, 402, 376}}, {11, {0, 0, 51, 47}}, {15, {301, 94, 101, 94}}, {18, {0, 282, 101, 94}}},
         {{1, {26, 0, 25, 24}}, {3, {26, 24, 25, 23}}, {34, {351, 141, 51, 47}}, {59, {201, 564, 201, 188}}}},
        {357, 504,
         {{2, {179, 0, 178, 252}}, {5, {90, 0, 89, 126}}, {12, {90, 0, 44, 63}}, {13, {134, 0, 45, 63}},
          {17, {45, 126, 45, 63}}},
         {{0, {0, 0, 12, 16}}, {8, {67, 0, 23, 32}}, {37, {0, 158, 23, 31}}, {51, {90, 126, 89, 126}},
          {53, {268, 0, 89, 126}}, {61, {268, 252, 89, 126}}}},
    };
    for (const auto& ex : examples) {
        // 20 nodes and 64 rectangles, the counts the two builders fill.
        wavelet_node nodes[20];
        subband_rect rects[64];
        build_wavelet_tree(nodes, ex.width, ex.height);
        build_quant_tree(rects, ex.width, ex.height);
        for (const auto& [i, r] : ex.nodes) {
            const auto& n = nodes[i];
            EXPECT_EQ((std::vector<int>{n.x, n.y, n.width, n.height}), (std::vector<int>{r.x, r.y, r.w, r.h}))
                << ex.width << "x" << ex.height << " node " << i;
        }
        for (const auto& [k, r] : ex.subbands) {
            const auto& s = rects[k];
            EXPECT_EQ((std::vector<int>{s.x, s.y, s.width, s.height}), (std::vector<int>{r.x, r.y, r.w, r.h}))
                << ex.width << "x" << ex.height << " subband " << k;
        }
        // The same flags are expected for all three sizes: node 5 inverts rows only, node 19
        // inverts rows and columns, and node 16 does not invert rows.
        EXPECT_EQ(nodes[5].invert_rows, 1);
        EXPECT_EQ(nodes[5].invert_cols, 0);
        EXPECT_EQ(nodes[19].invert_rows, 1);
        EXPECT_EQ(nodes[19].invert_cols, 1);
        EXPECT_EQ(nodes[16].invert_rows, 0);
    }
}

// The 64 rectangles tile the image once for every size, and the four never-coded ones make up
// floor(W/2) x floor(H/2).
TEST(WsqTrees, SubbandsTileEveryImage) {
    std::vector<std::pair<int, int>> sizes;
    // 40 widths by 14 heights (1, 4, ..., 40), plus the worked sizes and a 65535 x 3 image with an
    // extreme aspect.
    for (int w = 1; w <= 40; ++w)
        for (int h = 1; h <= 40; h += 3) sizes.push_back({w, h});
    sizes.insert(sizes.end(), {{500, 500}, {804, 752}, {357, 504}, {238, 357}, {65535, 3}});
    for (auto [w, h] : sizes) {
        subband_rect rects[64];
        build_quant_tree(rects, w, h);
        // Counts how many rectangles cover each pixel. A gap leaves 0 and an overlap gives 2 or
        // more, and either fails below.
        std::vector<unsigned char> cover(static_cast<std::size_t>(w) * h, 0);
        long long uncoded = 0;
        for (int k = 0; k < 64; ++k) {
            const auto& r = rects[k];
            ASSERT_GE(r.width, 0);
            ASSERT_GE(r.height, 0);
            ASSERT_LE(r.x + r.width, w);
            ASSERT_LE(r.y + r.height, h);
            for (int y = r.y; y < r.y + r.height; ++y)
                for (int x = r.x; x < r.x + r.width; ++x) ++cover[static_cast<std::size_t>(y) * w + x];
            // Rectangles 60..63 are the never-coded ones. For 500 x 500 they are four 125 x 125
            // squares, 62500 pixels, which equals 250 x 250.
            if (k >= 60) uncoded += static_cast<long long>(r.width) * r.height;
        }
        for (auto c : cover) ASSERT_EQ(c, 1) << w << "x" << h;
        EXPECT_EQ(uncoded, static_cast<long long>(w / 2) * (h / 2)) << w << "x" << h;
    }
    subband_rect rects[64];
    build_quant_tree(rects, 238, 357);
    auto area = [&](int from, int to) {
        long long a = 0;
        for (int k = from; k <= to; ++k) a += static_cast<long long>(rects[k].width) * rects[k].height;
        return a;
    };
    // For 238 x 357 these groups cover 5400, 15901 and 42483 pixels. With the uncoded 119 x 178 =
    // 21182, they add up to 84966 = 238 x 357.
    EXPECT_EQ(area(0, 18), 5400);
    EXPECT_EQ(area(19, 51), 15901);
    EXPECT_EQ(area(52, 59), 42483);
}

}  // namespace
}  // namespace lathmere
