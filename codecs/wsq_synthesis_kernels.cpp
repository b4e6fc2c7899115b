#include "codecs/wsq_synthesis_kernels.h"

#include "codecs/wsq_simd.h"

namespace lathmere {

namespace {

// Vector kernels. Each lane is an ordinary IEEE operation, so a kernel gives exactly what the
// scalar sums give, whatever the vector width: 4 lanes everywhere, 8 where the processor has AVX2
// and 16 where it has AVX-512 (chosen at run time). Term lists whose lengths are known when
// compiling (those of the 9/7 pair) are unrolled with their coefficients kept in registers; a
// length of 0 takes the list's own. The helpers are forced inline and take vectors by reference.

// acc + coef[0] * src[0][i..] + coef[1] * src[1][i..] + ..., added in that order.
template <class V, int N>
[[gnu::always_inline]] inline void sum_terms(V& acc, const V* coef, const float* const* src, int count, int i) {
    V x;
    if constexpr (N > 0) {
#pragma GCC unroll 16
        for (int t = 0; t < N; ++t) {
            load_vector(x, src[t] + i);
            acc = acc + coef[t] * x;
        }
    } else {
        for (int t = 0; t < count; ++t) {
            load_vector(x, src[t] + i);
            acc = acc + coef[t] * x;
        }
    }
}

// The same for sources that follow one another in one line: src[t] is first + t.
template <class V, int N>
[[gnu::always_inline]] inline void sum_consecutive(V& acc, const V* coef, const float* first, int count, int i) {
    V x;
    if constexpr (N > 0) {
#pragma GCC unroll 16
        for (int t = 0; t < N; ++t) {
            load_vector(x, first + i + t);
            acc = acc + coef[t] * x;
        }
    } else {
        for (int t = 0; t < count; ++t) {
            load_vector(x, first + i + t);
            acc = acc + coef[t] * x;
        }
    }
}

// One term list made ready for a kernel: coefficients broadcast, and the source of the first term
// (the offsets of a list are consecutive).
template <class V, int N>
struct vector_terms {
    V coef[N ? N : max_terms];
    const float* first;
    int count;
};

// coef[t] broadcast to a vector, for N terms (count when N is 0).
template <class V, int N>
[[gnu::always_inline]] inline void splat_all(V* v, const float* coef, int count) {
    if constexpr (N > 0) {
#pragma GCC unroll 16
        for (int t = 0; t < N; ++t) fill_vector(v[t], coef[t]);
    } else {
        for (int t = 0; t < count; ++t) fill_vector(v[t], coef[t]);
    }
}

template <class V, int N>
[[gnu::always_inline]] inline void prepare(vector_terms<V, N>& v, const term_list& list, const float* half) {
    v.count = N ? N : list.count;
    splat_all<V, N>(v.coef, list.coef, list.count);
    v.first = half + (list.count > 0 ? list.offset[0] : 0);
}

// Even and odd outputs side by side in one vector each, interleaved into out.
template <class V>
[[gnu::always_inline]] inline void store_pairs(float* out, const V& even, const V& odd) {
    V first, second;
    if constexpr (lanes<V> == 4) {
        first = __builtin_shufflevector(even, odd, 0, 4, 1, 5);
        second = __builtin_shufflevector(even, odd, 2, 6, 3, 7);
    } else if constexpr (lanes<V> == 8) {
        first = __builtin_shufflevector(even, odd, 0, 8, 1, 9, 2, 10, 3, 11);
        second = __builtin_shufflevector(even, odd, 4, 12, 5, 13, 6, 14, 7, 15);
    } else {
        first = __builtin_shufflevector(even, odd, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
        second = __builtin_shufflevector(even, odd, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
    }
    store_vector(out, first);
    store_vector(out + lanes<V>, second);
}

// Both parities of a contiguous output line for k from begin to end, a vector of pairs at a time,
// the last vector overlapping the one before; interleaved on the way out. Returns end, or begin
// when there are fewer pairs than a vector.
template <class V, int L0, int H0, int L1, int H1>
[[gnu::always_inline]] inline int interleaved_kernel(float* out, const float* low, const float* high,
                                                     const line_plan& plan, int begin, int end) {
    constexpr int n = lanes<V>;
    if (end - begin < n) return begin;
    vector_terms<V, L0> l0;
    vector_terms<V, H0> h0;
    vector_terms<V, L1> l1;
    vector_terms<V, H1> h1;
    prepare(l0, plan.low[0], low);
    prepare(h0, plan.high[0], high);
    prepare(l1, plan.low[1], low);
    prepare(h1, plan.high[1], high);
    V zero;
    fill_vector(zero, 0.0f);
    for (int k = begin;; k += n) {
        if (k + n > end) k = end - n;
        V even_low = zero, even_high = zero, odd_low = zero, odd_high = zero;
        sum_consecutive<V, L0>(even_low, l0.coef, l0.first, l0.count, k);
        sum_consecutive<V, H0>(even_high, h0.coef, h0.first, h0.count, k);
        sum_consecutive<V, L1>(odd_low, l1.coef, l1.first, l1.count, k);
        sum_consecutive<V, H1>(odd_high, h1.coef, h1.first, h1.count, k);
        store_pairs(out + 2 * k, V(even_low + even_high), V(odd_low + odd_high));
        if (k + n == end) return end;
    }
}

template <class V>
struct half_width;
template <>
struct half_width<v16> {
    using type = v8;
};
template <>
struct half_width<v8> {
    using type = v4;
};

// One output sample of lines lying side by side, a vector of lines at a time, the last vector
// overlapping the one before; fewer lines than a vector go to half the width.
template <class V, int NL, int NH>
[[gnu::always_inline]] inline int across_kernel(float* dst, int lines, const float* const* low_src,
                                                const float* low_coef, int nl, const float* const* high_src,
                                                const float* high_coef, int nh) {
    constexpr int n = lanes<V>;
    if (lines < n) {
        if constexpr (n > 4) {
            return across_kernel<typename half_width<V>::type, NL, NH>(dst, lines, low_src, low_coef, nl, high_src,
                                                                        high_coef, nh);
        } else {
            return 0;
        }
    }
    V lc[NL ? NL : max_terms], hc[NH ? NH : max_terms];
    splat_all<V, NL>(lc, low_coef, nl);
    splat_all<V, NH>(hc, high_coef, nh);
    V zero;
    fill_vector(zero, 0.0f);
    for (int l = 0;; l += n) {
        if (l + n > lines) l = lines - n;
        V lo = zero, hi = zero;
        sum_terms<V, NL>(lo, lc, low_src, nl, l);
        sum_terms<V, NH>(hi, hc, high_src, nh, l);
        store_vector(dst + l, V(lo + hi));
        if (l + n == lines) return lines;
    }
}

// The kernels of one vector width, for the 9/7 pair and for any pair.
#define LATHMERE_WSQ_KERNELS(suffix, target, V)                                                                  \
    target int interleaved_97##suffix(float* out, const float* low, const float* high, const line_plan& plan,   \
                                      int begin, int end) {                                                      \
        return interleaved_kernel<V, 3, 4, 4, 5>(out, low, high, plan, begin, end);                              \
    }                                                                                                            \
    target int interleaved_any##suffix(float* out, const float* low, const float* high, const line_plan& plan,  \
                                       int begin, int end) {                                                     \
        return interleaved_kernel<V, 0, 0, 0, 0>(out, low, high, plan, begin, end);                              \
    }                                                                                                            \
    target int across_97_even##suffix(float* d, int n, const float* const* ls, const float* lc, int nl,          \
                                      const float* const* hs, const float* hc, int nh) {                         \
        return across_kernel<V, 3, 4>(d, n, ls, lc, nl, hs, hc, nh);                                             \
    }                                                                                                            \
    target int across_97_odd##suffix(float* d, int n, const float* const* ls, const float* lc, int nl,           \
                                     const float* const* hs, const float* hc, int nh) {                          \
        return across_kernel<V, 4, 5>(d, n, ls, lc, nl, hs, hc, nh);                                             \
    }                                                                                                            \
    target int across_any##suffix(float* d, int n, const float* const* ls, const float* lc, int nl,              \
                                  const float* const* hs, const float* hc, int nh) {                             \
        return across_kernel<V, 0, 0>(d, n, ls, lc, nl, hs, hc, nh);                                             \
    }                                                                                                            \
    synthesis_kernels kernels##suffix(bool nine_seven) {                                                         \
        if (nine_seven) return {interleaved_97##suffix, across_97_even##suffix, across_97_odd##suffix, lanes<V>}; \
        return {interleaved_any##suffix, across_any##suffix, across_any##suffix, lanes<V>};                     \
    }

LATHMERE_WSQ_KERNELS(_sse, , v4)
#ifdef LATHMERE_WSQ_X86
LATHMERE_WSQ_KERNELS(_avx2, __attribute__((target("avx2"))), v8)
LATHMERE_WSQ_KERNELS(_avx512, __attribute__((target("avx512f"))), v16)
#endif

}  // namespace

synthesis_kernels choose_kernels(const line_plan& plan, int max_lanes) {
    const bool nine_seven = is_9_7(plan);
#ifdef LATHMERE_WSQ_X86
    if (max_lanes >= 16 && cpu_has_avx512()) return kernels_avx512(nine_seven);
    if (max_lanes >= 8 && cpu_has_avx2()) return kernels_avx2(nine_seven);
#endif
    (void)max_lanes;
    return kernels_sse(nine_seven);
}

}  // namespace lathmere
