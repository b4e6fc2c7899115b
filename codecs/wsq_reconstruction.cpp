#include "codecs/wsq_reconstruction.h"

#include <cstdint>
#include <cstdlib>

#include "codecs/malloc_ptr.h"
#include "codecs/wsq.h"
#include "codecs/wsq_output.h"
#include "codecs/wsq_quantization.h"
#include "codecs/wsq_synthesis.h"
#include "codecs/wsq_trees.h"

namespace lathmere {

namespace {

// Every node comes after the nodes it is made of. A's subtree comes first so that the outputs of
// B and C, needed only by the root, can take the place of the subtree's once A is done.
constexpr int node_order[wsq_wavelet_nodes] = {19, 18, 17, 16, 15, 14, 13, 12, 11, 10,
                                               9,  8,  7,  6,  5,  4,  1,  2,  3,  0};

// Rows of node outputs start on 64-byte boundaries, so that the vector loads and stores of whole
// rows are aligned.
constexpr int row_alignment = 16;

std::ptrdiff_t output_stride(const wavelet_node& n) {
    return (static_cast<std::ptrdiff_t>(n.width) + row_alignment - 1) / row_alignment * row_alignment;
}

std::size_t area(const wavelet_node& n) {
    return n.width > 0 && n.height > 0 ? static_cast<std::size_t>(output_stride(n)) * static_cast<std::size_t>(n.height) : 0;
}

// Where the output of each inner node lies in scratch (the root's output is the raster): A at the
// start, its subtree after it, and B and C after A again. Returns the floats needed.
std::size_t place_outputs(std::size_t* offset, const wavelet_node* tree) {
    offset[0] = 0;
    offset[1] = 0;
    std::size_t next = area(tree[1]);
    for (int i = 4; i < wsq_wavelet_nodes; ++i) {
        offset[i] = next;
        next += area(tree[i]);
    }
    offset[2] = area(tree[1]);
    offset[3] = offset[2] + area(tree[2]);
    const std::size_t outer = offset[3] + area(tree[3]);
    return (next > outer ? next : outer) + row_alignment;
}

// Samples of the first part of a stored line: the low-pass half, or the high-pass half when the
// line is inverted.
int first_part(int n, bool inverted) { return inverted ? n / 2 : (n + 1) / 2; }

// A rectangle of samples: row r starts at base + r * stride.
struct block {
    const float* base;
    std::ptrdiff_t stride;
};

struct node_buffers {
    const float* values;            // the dequantized subbands, one after the other
    const std::ptrdiff_t* subband;  // where each subband starts in values, -1 for one without any
    const subband_rect* rects;
    float* scratch;
    const std::size_t* offset;
    const float* zeros;  // a row of zeros as long as the image's longer side
};

// Quarter q (a, b, c, d) of node i: the output of the node it is, or its subband (every row of a
// subband that carries no values is the row of zeros).
block quarter_source(int i, int q, const wavelet_node* tree, const node_buffers& b) {
    const wavelet_quarter& part = wsq_node_quarters[i][q];
    if (part.node >= 0) return {b.scratch + b.offset[part.node], output_stride(tree[part.node])};
    if (b.subband[part.subband] < 0) return {b.zeros, 0};
    return {b.values + b.subband[part.subband], b.rects[part.subband].width};
}

// Where stored sample p of the first column of a column range lies: rows of the top quarter, then
// rows of the bottom one.
void column_rows(const float** rows, block top, block bottom, int split, int height) {
    for (int p = 0; p < split; ++p) rows[p] = top.base + p * top.stride;
    for (int p = split; p < height; ++p) rows[p] = bottom.base + (p - split) * bottom.stride;
}

struct node_work {
    synthesis_work columns;
    synthesis_work rows;
    malloc_ptr<const float*> tables;  // row tables of the left and right column ranges
    malloc_ptr<float> result;         // a row of the root before it becomes pixels
    int max_length = 0;

    ~node_work() {
        free_synthesis_work(&columns);
        free_synthesis_work(&rows);
    }
};

bool alloc_node_work(node_work* w, int width, int height) {
    const int longest = width > height ? width : height;
    const std::size_t entries = static_cast<std::size_t>(longest) + 1;
    w->max_length = longest;
    w->tables.reset(static_cast<const float**>(std::malloc(2 * entries * sizeof(float*))));
    w->result.reset(static_cast<float*>(std::malloc(entries * sizeof(float))));
    return w->tables && w->result && alloc_synthesis_work(&w->columns, longest) &&
           alloc_synthesis_work(&w->rows, longest);
}

// Where a node's output rows go: floats (output_stride apart), or pixels of the image.
struct node_output {
    float* samples;
    unsigned char* pixels;
    float scale, shift;
};

// One node, a row at a time: the columns of the row (left and right quarters separately, since
// their samples lie in different places), then the row itself. Inputs and output never overlap.
void synthesize_node(int i, const wavelet_node* tree, const node_buffers& b, const node_output& out,
                     const transform_table& filters, node_work& w) {
    const wavelet_node& node = tree[i];
    const int width = node.width, height = node.height;
    const int left = first_part(width, node.invert_rows != 0);
    const int top = first_part(height, node.invert_cols != 0);
    const float** left_rows = w.tables.get();
    const float** right_rows = w.tables.get() + w.max_length + 1;
    column_rows(left_rows, quarter_source(i, 0, tree, b), quarter_source(i, 2, tree, b), top, height);
    column_rows(right_rows, quarter_source(i, 1, tree, b), quarter_source(i, 3, tree, b), top, height);

    line_setup columns, rows;
    setup_lines(&columns, height, node.invert_cols != 0, filters, w.columns);
    setup_lines(&rows, width, node.invert_rows != 0, filters, w.rows);
    float* first = row_first_part(rows);
    float* second = row_second_part(rows);
    for (int m = 0; m < height; ++m) {
        const line_group groups[2] = {{first, left_rows, left}, {second, right_rows, width - left}};
        join_across(groups, 2, m, columns);
        if (out.pixels == nullptr) {
            join_row(out.samples + m * output_stride(node), rows);
        } else {
            join_row(w.result.get(), rows);
            convert_to_bytes(out.pixels + static_cast<std::ptrdiff_t>(m) * width, w.result.get(),
                             static_cast<std::size_t>(width), out.scale, out.shift);
        }
    }
}

}  // namespace

int reconstruct_image(unsigned char** raster, const float* values, const wsq_context& ctx) {
    if (ctx.transform.lo_defined != 1) return wsq_err_no_lo_filter;
    if (ctx.transform.hi_defined != 1) return wsq_err_no_hi_filter;
    const int width = ctx.frame.width;
    const int height = ctx.frame.height;
    node_work work;
    if (!alloc_node_work(&work, width, height)) return wsq_err_scratch_alloc;
    std::size_t offset[wsq_wavelet_nodes];
    malloc_ptr<float> outputs(static_cast<float*>(std::malloc(place_outputs(offset, ctx.wavelet_tree) * sizeof(float))));
    if (!outputs) return wsq_err_scratch_alloc;
    malloc_ptr<unsigned char> pixels(static_cast<unsigned char*>(
        std::malloc(static_cast<std::size_t>(width) * static_cast<std::size_t>(height))));
    if (!pixels) return wsq_err_raster_alloc;

    std::ptrdiff_t subband[wsq_subbands];
    subband_offsets(subband, ctx);
    // The first 64-byte boundary in the outputs' memory.
    float* scratch = outputs.get();
    const auto misalignment = reinterpret_cast<std::uintptr_t>(scratch) % (row_alignment * sizeof(float));
    if (misalignment != 0) scratch += (row_alignment * sizeof(float) - misalignment) / sizeof(float);
    const node_buffers buffers{values, subband, ctx.quant_tree, scratch, offset, work.columns.zeros};
    for (int i : node_order) {
        const wavelet_node& node = ctx.wavelet_tree[i];
        if (node.width <= 0 || node.height <= 0) continue;
        node_output out{scratch + offset[i], nullptr, 0.0f, 0.0f};
        if (i == 0) out = {nullptr, pixels.get(), ctx.frame.scale, ctx.frame.shift};
        synthesize_node(i, ctx.wavelet_tree, buffers, out, ctx.transform, work);
    }
    *raster = pixels.release();
    return 0;
}

}  // namespace lathmere
