// Vector kernels of the one-dimensional WSQ synthesis, chosen per line plan (and processor).
#pragma once

#include "codecs/wsq_line_plan.h"

namespace lathmere {

// Both output parities of a contiguous line for k from begin to end, interleaved into out (outputs
// 2 * begin to 2 * end), a vector of k at a time, the last vector overlapping k already done (which
// it computes again, to the same values); low and high point at index 0 of the halves. Returns
// end, or begin when there are fewer than a vector of k.
using interleaved_fn = int (*)(float* out, const float* low, const float* high, const line_plan& plan, int begin,
                               int end);

// One output sample of lines lying side by side: dst[l] = sum of low_coef[t] * low_src[t][l], then
// plus the same over the high-pass terms, a vector of lines at a time (the last vector overlapping
// lines already done, which it computes again to the same values). Returns how many lines it did:
// all of them, unless there are fewer than four.
using across_fn = int (*)(float* dst, int lines, const float* const* low_src, const float* low_coef, int low_count,
                          const float* const* high_src, const float* high_coef, int high_count);

struct synthesis_kernels {
    interleaved_fn interleaved;
    across_fn across_even;  // outputs 2k
    across_fn across_odd;   // outputs 2k + 1
    int lanes;              // k values (pairs of outputs) the interleaved kernel does at once
};

// Unrolled kernels for the 9/7 pair, general ones otherwise: 16 lanes where the processor has
// AVX-512, 8 where it has AVX2, 4 elsewhere, but no more than max_lanes. All give the same results.
synthesis_kernels choose_kernels(const line_plan& plan, int max_lanes = 16);

// One output of parity p in plain floats, in the kernels' order of operations.
inline float parity_sum(const term_list& lt, const float* low, const term_list& ht, const float* high) {
    float lo = 0.0f, hi = 0.0f;
    for (int t = 0; t < lt.count; ++t) lo = lo + lt.coef[t] * low[lt.offset[t]];
    for (int t = 0; t < ht.count; ++t) hi = hi + ht.coef[t] * high[ht.offset[t]];
    return lo + hi;
}

}  // namespace lathmere
