#include "codecs/wsq_synthesis.h"

#include <cstdlib>

#include "codecs/wsq_line_plan.h"
#include "codecs/wsq_synthesis_kernels.h"
#include "codecs/wsq.h"

namespace lathmere {

namespace {

// Fills entries from..to (inclusive, clamped to first..last) of a half's extended buffer, whose
// entry 0 stands for index first: stored samples directly, folded margins through the map.
void gather_half(float* ext, const float* in, std::ptrdiff_t step, int first, int last, int from, int to, int start,
                 int count, const int* pos, const signed char* sign) {
    if (from < first) from = first;
    if (to > last) to = last;
    for (int e = from; e <= to; ++e) {
        float* dst = ext + (e - first);
        if (e >= 0 && e < count) {
            *dst = in[(start + e) * step];
            continue;
        }
        int s = sign == nullptr ? 1 : sign[e - first];
        if (s == 0) {
            *dst = 0.0f;  // the antisymmetry centre, or a line too short to have a high-pass half
            continue;
        }
        float v = in[pos[e - first] * step];
        *dst = s > 0 ? v : -v;
    }
}

// Smallest and largest offset of the terms of both parities.
void offset_range(const term_list* lists, int* lowest, int* highest) {
    *lowest = 0;
    *highest = 0;
    for (int p = 0; p < 2; ++p) {
        if (lists[p].count == 0) continue;
        *lowest = lists[p].offset[0] < *lowest ? lists[p].offset[0] : *lowest;
        int top = lists[p].offset[lists[p].count - 1];
        *highest = top > *highest ? top : *highest;
    }
}

// The outputs of pairs k0 .. k1 - 1 (k1 - k0 at most the kernel's lanes), computed a whole vector
// at a time from the extended halves into a small buffer, of which the valid ones are kept.
void extended_block(float* out, const float* low, const float* high, int k0, int k1, const line_plan& plan,
                    const synthesis_kernels& kernels) {
    float block[2 * 8];
    kernels.interleaved(block, low + k0, high + k0, plan, 0, kernels.lanes);
    for (int k = k0; k < k1; ++k) {
        out[2 * k] = block[2 * (k - k0)];
        if (k < plan.high_count) out[2 * k + 1] = block[2 * (k - k0) + 1];
    }
}

// A line whose outputs are not contiguous: everything from the extended halves, one by one.
void join_strided_line(float* out, std::ptrdiff_t out_step, const float* in, std::ptrdiff_t in_step,
                       const line_plan& plan, int low_start, int high_start, synthesis_work& w) {
    gather_half(w.low_ext, in, in_step, plan.low_first, plan.low_last, plan.low_first, plan.low_last, low_start,
                plan.low_count, w.low_pos, nullptr);
    gather_half(w.high_ext, in, in_step, plan.high_first, plan.high_last, plan.high_first, plan.high_last, high_start,
                plan.high_count, w.high_pos, w.high_sign);
    const float* low = w.low_ext - plan.low_first;
    const float* high = w.high_ext - plan.high_first;
    for (int k = 0; k < plan.low_count; ++k) {
        out[2 * k * out_step] = parity_sum(plan.low[0], low + k, plan.high[0], high + k);
        if (k < plan.high_count) out[(2 * k + 1) * out_step] = parity_sum(plan.low[1], low + k, plan.high[1], high + k);
    }
}

// Lines whose samples are contiguous (rows). Where every term reads inside the stored halves the
// kernel reads the line in place; only the ends, whose terms reach into the symmetric extension,
// go through the extended buffers (a whole vector at a time, the extra lanes thrown away).
void join_contiguous_line(float* out, std::ptrdiff_t out_step, const float* in, std::ptrdiff_t in_step,
                          const line_plan& plan, bool inverted, synthesis_work& w) {
    const int low_start = inverted ? plan.high_count : 0;
    const int high_start = inverted ? 0 : plan.low_count;
    if (out_step != 1) {
        join_strided_line(out, out_step, in, in_step, plan, low_start, high_start, w);
        return;
    }
    const synthesis_kernels kernels = choose_kernels(plan);
    int low_min, low_max, high_min, high_max;
    offset_range(plan.low, &low_min, &low_max);
    offset_range(plan.high, &high_min, &high_max);
    int inside_begin = -low_min > -high_min ? -low_min : -high_min;
    int inside_end = plan.high_count;
    if (plan.low_count - low_max < inside_end) inside_end = plan.low_count - low_max;
    if (plan.high_count - high_max < inside_end) inside_end = plan.high_count - high_max;

    int stop = inside_begin;
    if (in_step == 1 && inside_end - inside_begin >= kernels.lanes)
        stop = kernels.interleaved(out, in + low_start, in + high_start, plan, inside_begin, inside_end);
    const int head = stop > inside_begin ? inside_begin : 0;  // pairs before the part read in place
    const int tail = stop > inside_begin ? stop : 0;          // first pair after it

    const float* low = w.low_ext - plan.low_first;
    const float* high = w.high_ext - plan.high_first;
    if (head > 0) {
        gather_half(w.low_ext, in, in_step, plan.low_first, plan.low_last, plan.low_first,
                    kernels.lanes - 1 + low_max, low_start, plan.low_count, w.low_pos, nullptr);
        gather_half(w.high_ext, in, in_step, plan.high_first, plan.high_last, plan.high_first,
                    kernels.lanes - 1 + high_max, high_start, plan.high_count, w.high_pos, w.high_sign);
        extended_block(out, low, high, 0, head, plan, kernels);
    }
    if (tail < plan.low_count) {
        gather_half(w.low_ext, in, in_step, plan.low_first, plan.low_last, tail + low_min, plan.low_last, low_start,
                    plan.low_count, w.low_pos, nullptr);
        gather_half(w.high_ext, in, in_step, plan.high_first, plan.high_last, tail + high_min, plan.high_last,
                    high_start, plan.high_count, w.high_pos, w.high_sign);
        for (int k = tail; k < plan.low_count; k += kernels.lanes) {
            int end = k + kernels.lanes < plan.low_count ? k + kernels.lanes : plan.low_count;
            extended_block(out, low, high, k, end, plan, kernels);
        }
    }
}

// Many lines side by side (columns, one sample apart): each output sample of all lines at once.
void join_across_lines(float* out, std::ptrdiff_t out_sample_step, const float* in, std::ptrdiff_t in_sample_step,
                       int lines, const line_plan& plan, synthesis_work& w) {
    const float* low_src[max_terms];
    const float* high_src[max_terms];
    float low_coef[max_terms];
    float high_coef[max_terms];
    const synthesis_kernels chosen = choose_kernels(plan);
    for (int m = 0; m < plan.n; ++m) {
        const int p = m & 1, k = m >> 1;
        const term_list& lt = plan.low[p];
        const term_list& ht = plan.high[p];
        // The sources of this output: one input line each, the sign folded into the coefficient.
        for (int t = 0; t < lt.count; ++t) {
            low_src[t] = in + w.low_pos[k + lt.offset[t] - plan.low_first] * in_sample_step;
            low_coef[t] = lt.coef[t];
        }
        for (int t = 0; t < ht.count; ++t) {
            int e = k + ht.offset[t] - plan.high_first;
            int s = w.high_sign[e];
            high_src[t] = s == 0 ? w.zeros : in + w.high_pos[e] * in_sample_step;
            high_coef[t] = s > 0 ? ht.coef[t] : (s < 0 ? -ht.coef[t] : 0.0f);
        }
        float* dst = out + m * out_sample_step;
        across_fn kernel = p == 0 ? chosen.across_even : chosen.across_odd;
        int l = kernel(dst, lines, low_src, low_coef, lt.count, high_src, high_coef, ht.count);
        for (; l < lines; ++l) {
            float lo = 0.0f, hi = 0.0f;
            for (int t = 0; t < lt.count; ++t) lo = lo + low_coef[t] * low_src[t][l];
            for (int t = 0; t < ht.count; ++t) hi = hi + high_coef[t] * high_src[t][l];
            dst[l] = lo + hi;
        }
    }
}

}  // namespace

bool alloc_synthesis_work(synthesis_work* w, int max_length) {
    free_synthesis_work(w);
    // Room for a whole vector of pairs past the last output, read by the kernels and thrown away.
    std::size_t ext = static_cast<std::size_t>((max_length + 1) / 2 + 2 * max_reach + 2 + 16);
    w->low_pos = static_cast<int*>(std::malloc(ext * sizeof(int)));
    w->high_pos = static_cast<int*>(std::malloc(ext * sizeof(int)));
    w->high_sign = static_cast<signed char*>(std::malloc(ext));
    w->low_ext = static_cast<float*>(std::calloc(ext, sizeof(float)));
    w->high_ext = static_cast<float*>(std::calloc(ext, sizeof(float)));
    w->zeros = static_cast<float*>(std::calloc(static_cast<std::size_t>(max_length) + 1, sizeof(float)));
    w->max_length = max_length;
    if (!w->low_pos || !w->high_pos || !w->high_sign || !w->low_ext || !w->high_ext || !w->zeros) {
        free_synthesis_work(w);
        return false;
    }
    return true;
}

void free_synthesis_work(synthesis_work* w) {
    std::free(w->low_pos);
    std::free(w->high_pos);
    std::free(w->high_sign);
    std::free(w->low_ext);
    std::free(w->high_ext);
    std::free(w->zeros);
    *w = synthesis_work{};
}

void join_lines(float* out, std::ptrdiff_t out_sample_step, std::ptrdiff_t out_line_step, const float* in,
                std::ptrdiff_t in_sample_step, std::ptrdiff_t in_line_step, int n, int lines, bool inverted,
                const transform_table& filters, synthesis_work& work) {
    if (n <= 0 || lines <= 0) return;
    line_plan plan;
    make_line_plan(plan, n, inverted, filters, {work.low_pos, work.high_pos, work.high_sign});
    // Lines lying side by side in memory are done together; lines of contiguous samples one by one.
    if (in_line_step == 1 && out_line_step == 1 && lines > 1) {
        join_across_lines(out, out_sample_step, in, in_sample_step, lines, plan, work);
        return;
    }
    for (int l = 0; l < lines; ++l)
        join_contiguous_line(out + l * out_line_step, out_sample_step, in + l * in_line_step, in_sample_step, plan,
                             inverted, work);
}

int reconstruct_image(float* plane, float* scratch, const wsq_context& ctx) {
    if (ctx.transform.lo_defined != 1) return wsq_err_no_lo_filter;
    if (ctx.transform.hi_defined != 1) return wsq_err_no_hi_filter;
    const int width = ctx.frame.width;
    const int height = ctx.frame.height;
    synthesis_work work;
    if (!alloc_synthesis_work(&work, width > height ? width : height)) return wsq_err_scratch_alloc;

    for (int i = wsq_wavelet_nodes - 1; i >= 0; --i) {
        const wavelet_node& node = ctx.wavelet_tree[i];
        if (node.width <= 0 || node.height <= 0) continue;
        float* corner = plane + static_cast<std::ptrdiff_t>(node.y) * width + node.x;
        join_lines(scratch, width, 1, corner, width, 1, node.height, node.width, node.invert_cols != 0,
                   ctx.transform, work);
        join_lines(corner, 1, width, scratch, 1, width, node.width, node.height, node.invert_rows != 0,
                   ctx.transform, work);
    }
    free_synthesis_work(&work);
    return 0;
}

}  // namespace lathmere
