// Reconstruction of the image from the dequantized subbands, node by node with each node's columns
// and rows done together, against the plain in-place synthesis of a coefficient plane.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "codecs/byte_cursor.h"
#include "codecs/wsq.h"
#include "codecs/wsq_context.h"
#include "codecs/wsq_output.h"
#include "codecs/wsq_quantization.h"
#include "codecs/wsq_reconstruction.h"
#include "codecs/wsq_synthesis.h"
#include "codecs/wsq_tables.h"
#include "codecs/wsq_trees.h"
#include "support/wsq_encoder.h"

namespace lathmere {
namespace {

using bytes = std::vector<unsigned char>;

wsq_context context_of(int width, int height, const test::wsq_filter_pair& pair, const std::vector<int>& empty) {
    wsq_context ctx{};
    ctx.frame.width = static_cast<std::uint16_t>(width);
    ctx.frame.height = static_cast<std::uint16_t>(height);
    ctx.frame.scale = 0.37f;
    ctx.frame.shift = 121.5f;
    build_wavelet_tree(ctx.wavelet_tree, width, height);
    build_quant_tree(ctx.quant_tree, width, height);
    std::vector<unsigned char> dtt = test::wsq_dtt_segment(test::wsq_transmitted(pair));
    byte_cursor cur{dtt.data() + 2, dtt.data() + dtt.size()};
    EXPECT_EQ(read_transform_table(&ctx.transform, cur), 0);
    ctx.quant.defined = 1;
    for (int k = 0; k < wsq_subbands; ++k) ctx.quant.step[k] = k >= wsq_coded_subbands ? 0.0f : 1.0f;
    for (int k : empty) ctx.quant.step[k] = 0.0f;
    return ctx;
}

// The synthesis as the format describes it: the subbands placed in a zeroed plane, then for nodes
// 19 down to 0 the columns into a scratch plane and the rows back, then the conversion to pixels.
bytes plane_reconstruction(const std::vector<float>& values, const wsq_context& ctx) {
    const int w = ctx.frame.width, h = ctx.frame.height;
    std::vector<float> plane(static_cast<std::size_t>(w) * h, 0.0f), scratch(plane.size());
    std::ptrdiff_t offset[wsq_subbands];
    subband_offsets(offset, ctx);
    for (int k = 0; k < wsq_subbands; ++k) {
        if (offset[k] < 0) continue;
        const subband_rect& r = ctx.quant_tree[k];
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x)
                plane[static_cast<std::size_t>(r.y + y) * w + r.x + x] =
                    values[static_cast<std::size_t>(offset[k]) + static_cast<std::size_t>(y) * r.width + x];
    }
    synthesis_work work;
    EXPECT_TRUE(alloc_synthesis_work(&work, w > h ? w : h));
    for (int i = wsq_wavelet_nodes - 1; i >= 0; --i) {
        const wavelet_node& n = ctx.wavelet_tree[i];
        if (n.width <= 0 || n.height <= 0) continue;
        float* corner = plane.data() + static_cast<std::ptrdiff_t>(n.y) * w + n.x;
        join_lines(scratch.data(), w, 1, corner, w, 1, n.height, n.width, n.invert_cols != 0, ctx.transform, work);
        join_lines(corner, 1, w, scratch.data(), 1, w, n.width, n.height, n.invert_rows != 0, ctx.transform, work);
    }
    free_synthesis_work(&work);
    bytes pixels(plane.size());
    convert_to_bytes(pixels.data(), plane.data(), plane.size(), ctx.frame.scale, ctx.frame.shift);
    return pixels;
}

// Every size (the tiny ones whose nodes have empty quarters included), odd and even filter pairs,
// and subbands that carry no values, give exactly the pixels of the plain synthesis.
TEST(WsqReconstruction, EqualsThePlainSynthesisOfThePlane) {
    const std::vector<std::pair<int, int>> sizes = {{1, 1}, {2, 3}, {5, 2}, {1, 40}, {40, 1}, {17, 5},
                                                    {33, 40}, {64, 64}, {101, 77}, {357, 504}};
    const std::vector<std::vector<int>> empty = {{}, {0, 5, 17, 51, 52, 59}};
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> value(-300.0f, 300.0f);
    test::wsq_filter_pair long_even;  // an even pair whose high-pass synthesis reaches far into the extension
    long_even.l0 = 6;
    long_even.l1 = 4;
    long_even.h0_half = {0.6, 0.21, -0.09};
    long_even.h1_half = {0.55, -0.18};
    for (const auto& pair : {test::wsq_filters_9_7(), test::wsq_filters_5_3(), test::wsq_filters_2_6(), long_even}) {
        for (auto [w, h] : sizes) {
            for (const auto& zero : empty) {
                SCOPED_TRACE(testing::Message() << w << "x" << h << " filters " << pair.l0 << "/" << pair.l1
                                                << " empty subbands " << zero.size());
                wsq_context ctx = context_of(w, h, pair, zero);
                std::ptrdiff_t offset[wsq_subbands];
                std::vector<float> values(subband_offsets(offset, ctx));
                for (auto& v : values) v = value(rng);
                unsigned char* raster = nullptr;
                ASSERT_EQ(reconstruct_image(&raster, values.data(), ctx), 0);
                bytes got(raster, raster + static_cast<std::size_t>(w) * h);
                std::free(raster);
                ASSERT_EQ(got, plane_reconstruction(values, ctx));
            }
        }
    }
}

TEST(WsqReconstruction, RefusesAMissingTransformTable) {
    wsq_context ctx = context_of(8, 8, test::wsq_filters_9_7(), {});
    std::vector<float> values(64, 1.0f);
    unsigned char* raster = nullptr;
    ctx.transform.hi_defined = 0;
    EXPECT_EQ(reconstruct_image(&raster, values.data(), ctx), wsq_err_no_hi_filter);
    ctx.transform.lo_defined = 0;
    EXPECT_EQ(reconstruct_image(&raster, values.data(), ctx), wsq_err_no_lo_filter);
    EXPECT_EQ(raster, nullptr);
}

}  // namespace
}  // namespace lathmere
