#include "codecs/wsq_synthesis.h"

#include <cstdint>
#include <cstdlib>

namespace lathmere {

namespace {

// Room on each side of a half for its symmetric extension, and past its end for the extra lanes
// of a last vector, which are read and thrown away.
constexpr int half_margin = max_reach + 1;
constexpr int vector_room = 32;

// The folded samples beyond both ends of the halves, from the samples inside them.
void extend_halves(const line_plan& plan, bool inverted, synthesis_work& w) {
    const int low_start = inverted ? plan.high_count : 0;
    const int high_start = inverted ? 0 : plan.low_count;
    float* low = w.low_half;
    float* high = w.high_half;
    const int low_head_end = plan.low_last < 0 ? plan.low_last : -1;
    const int low_tail = plan.low_first > plan.low_count ? plan.low_first : plan.low_count;
    for (int e = plan.low_first; e <= low_head_end; ++e) low[e] = low[w.low_pos[e - plan.low_first] - low_start];
    for (int e = low_tail; e <= plan.low_last; ++e) low[e] = low[w.low_pos[e - plan.low_first] - low_start];

    // A sign of 0: the antisymmetry centre, or a line too short to have a high-pass half.
    auto fold_high = [&](int e) {
        const int sign = w.high_sign[e - plan.high_first];
        const float v = sign == 0 ? 0.0f : high[w.high_pos[e - plan.high_first] - high_start];
        high[e] = sign < 0 ? -v : v;
    };
    const int high_head_end = plan.high_last < 0 ? plan.high_last : -1;
    const int high_tail = plan.high_first > plan.high_count ? plan.high_first : plan.high_count;
    for (int e = plan.high_first; e <= high_head_end; ++e) fold_high(e);
    for (int e = high_tail; e <= plan.high_last; ++e) fold_high(e);
}

// A line of fewer pairs than a vector: computed as a whole vector into a small buffer, of which the
// outputs that exist are kept.
void join_short_line(float* out, const line_plan& plan, const synthesis_kernels& kernels, const synthesis_work& w) {
    float block[2 * vector_room];
    kernels.interleaved(block, w.low_half, w.high_half, plan, 0, kernels.lanes);
    for (int k = 0; k < plan.low_count; ++k) {
        out[2 * k] = block[2 * k];
        if (k < plan.high_count) out[2 * k + 1] = block[2 * k + 1];
    }
}

// A stored line anywhere in memory, samples in_step apart, to outputs out_step apart.
void join_strided_line(float* out, std::ptrdiff_t out_step, const float* in, std::ptrdiff_t in_step,
                       const line_setup& s) {
    const line_plan& plan = s.plan;
    synthesis_work& w = *s.work;
    float* first = row_first_part(s);
    float* second = row_second_part(s);
    const int split = s.inverted ? plan.high_count : plan.low_count;
    for (int i = 0; i < split; ++i) first[i] = in[i * in_step];
    for (int i = split; i < plan.n; ++i) second[i - split] = in[i * in_step];
    if (out_step == 1) {
        join_row(out, s);
        return;
    }
    join_row(w.line, s);
    for (int i = 0; i < plan.n; ++i) out[i * out_step] = w.line[i];
}

}  // namespace

bool alloc_synthesis_work(synthesis_work* w, int max_length) {
    free_synthesis_work(w);
    const std::size_t half = static_cast<std::size_t>((max_length + 1) / 2 + 2 * half_margin + vector_room + 16);
    const std::size_t ext = static_cast<std::size_t>((max_length + 1) / 2 + 2 * max_reach + 2);
    w->low_pos = static_cast<int*>(std::malloc(ext * sizeof(int)));
    w->high_pos = static_cast<int*>(std::malloc(ext * sizeof(int)));
    w->high_sign = static_cast<signed char*>(std::malloc(ext));
    w->low_ext = static_cast<float*>(std::calloc(half, sizeof(float)));
    w->high_ext = static_cast<float*>(std::calloc(half, sizeof(float)));
    w->zeros = static_cast<float*>(std::calloc(static_cast<std::size_t>(max_length) + 1, sizeof(float)));
    w->line = static_cast<float*>(std::malloc((static_cast<std::size_t>(max_length) + 1) * sizeof(float)));
    w->rows = static_cast<const float**>(std::malloc((static_cast<std::size_t>(max_length) + 1) * sizeof(float*)));
    w->max_length = max_length;
    if (!w->low_pos || !w->high_pos || !w->high_sign || !w->low_ext || !w->high_ext || !w->zeros || !w->line ||
        !w->rows) {
        free_synthesis_work(w);
        return false;
    }
    // Index 0 of each half on a 64-byte boundary, where the column pass stores whole vectors.
    auto aligned = [](float* p) {
        const auto misalignment = reinterpret_cast<std::uintptr_t>(p) % 64;
        return misalignment == 0 ? p : p + (64 - misalignment) / sizeof(float);
    };
    w->low_half = aligned(w->low_ext + half_margin);
    w->high_half = aligned(w->high_ext + half_margin);
    return true;
}

void free_synthesis_work(synthesis_work* w) {
    std::free(w->low_pos);
    std::free(w->high_pos);
    std::free(w->high_sign);
    std::free(w->low_ext);
    std::free(w->high_ext);
    std::free(w->zeros);
    std::free(w->line);
    std::free(w->rows);
    *w = synthesis_work{};
}

void setup_lines(line_setup* s, int n, bool inverted, const transform_table& filters, synthesis_work& work) {
    make_line_plan(s->plan, n, inverted, filters, {work.low_pos, work.high_pos, work.high_sign});
    s->kernels = choose_kernels(s->plan);
    s->inverted = inverted;
    s->work = &work;
}

float* row_first_part(const line_setup& s) { return s.inverted ? s.work->high_half : s.work->low_half; }

float* row_second_part(const line_setup& s) { return s.inverted ? s.work->low_half : s.work->high_half; }

void join_row(float* out, const line_setup& s) {
    const line_plan& plan = s.plan;
    const float* low = s.work->low_half;
    const float* high = s.work->high_half;
    extend_halves(plan, s.inverted, *s.work);
    // Whole pairs, then the even output without a pair at the end of an odd line; a line shorter
    // than a vector of pairs goes through a buffer.
    if (s.kernels.interleaved(out, low, high, plan, 0, plan.high_count) < plan.high_count) {
        join_short_line(out, plan, s.kernels, *s.work);
        return;
    }
    const int k = plan.high_count;
    if (k < plan.low_count) out[2 * k] = parity_sum(plan.low[0], low + k, plan.high[0], high + k);
}

void join_across(const line_group* groups, int count, int m, const line_setup& s) {
    int low_at[max_terms], high_at[max_terms];
    const float* low_src[max_terms];
    const float* high_src[max_terms];
    float low_coef[max_terms];
    float high_coef[max_terms];
    const line_plan& plan = s.plan;
    const synthesis_work& w = *s.work;
    const int p = m & 1, k = m >> 1;
    const term_list& lt = plan.low[p];
    const term_list& ht = plan.high[p];
    // Which stored sample each term reads, the sign folded into the coefficient (-1: a zero).
    for (int t = 0; t < lt.count; ++t) {
        low_at[t] = w.low_pos[k + lt.offset[t] - plan.low_first];
        low_coef[t] = lt.coef[t];
    }
    for (int t = 0; t < ht.count; ++t) {
        const int e = k + ht.offset[t] - plan.high_first;
        const int sign = w.high_sign[e];
        high_at[t] = sign == 0 ? -1 : w.high_pos[e];
        high_coef[t] = sign > 0 ? ht.coef[t] : (sign < 0 ? -ht.coef[t] : 0.0f);
    }
    across_fn kernel = p == 0 ? s.kernels.across_even : s.kernels.across_odd;
    for (int g = 0; g < count; ++g) {
        const line_group& group = groups[g];
        if (group.lines <= 0) continue;
        for (int t = 0; t < lt.count; ++t) low_src[t] = group.rows[low_at[t]];
        for (int t = 0; t < ht.count; ++t) high_src[t] = high_at[t] < 0 ? w.zeros : group.rows[high_at[t]];
        float* out = group.out;
        for (int l = kernel(out, group.lines, low_src, low_coef, lt.count, high_src, high_coef, ht.count);
             l < group.lines; ++l) {
            float lo = 0.0f, hi = 0.0f;
            for (int t = 0; t < lt.count; ++t) lo = lo + low_coef[t] * low_src[t][l];
            for (int t = 0; t < ht.count; ++t) hi = hi + high_coef[t] * high_src[t][l];
            out[l] = lo + hi;
        }
    }
}

void join_lines(float* out, std::ptrdiff_t out_sample_step, std::ptrdiff_t out_line_step, const float* in,
                std::ptrdiff_t in_sample_step, std::ptrdiff_t in_line_step, int n, int lines, bool inverted,
                const transform_table& filters, synthesis_work& work) {
    if (n <= 0 || lines <= 0) return;
    line_setup s;
    setup_lines(&s, n, inverted, filters, work);
    // Lines lying side by side in memory are done together; lines of contiguous samples one by one.
    if (in_line_step == 1 && out_line_step == 1 && lines > 1) {
        for (int p = 0; p < n; ++p) work.rows[p] = in + p * in_sample_step;
        for (int m = 0; m < n; ++m) {
            const line_group group{out + m * out_sample_step, work.rows, lines};
            join_across(&group, 1, m, s);
        }
        return;
    }
    for (int l = 0; l < lines; ++l)
        join_strided_line(out + l * out_line_step, out_sample_step, in + l * in_line_step, in_sample_step, s);
}

}  // namespace lathmere
