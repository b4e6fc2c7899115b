#include "codecs/wsq_synthesis_kernels.h"

#include "codecs/wsq_simd.h"

namespace lathmere {

namespace {

// Vector kernels. Each lane is an ordinary IEEE operation, so a kernel gives exactly what the
// scalar sums give, whatever the vector width: 4 lanes everywhere, 8 where the processor has AVX2
// (chosen at run time). Term lists whose lengths are known when compiling (those of the 9/7 pair)
// are unrolled with their coefficients kept in registers; a length of 0 takes the list's own.
// Every kernel helper is forced inline, so no 8-lane vector crosses a call: the ABI note that
// GCC gives for such types does not apply.

#pragma GCC diagnostic ignored "-Wpsabi"

template <class V>
constexpr int lanes = static_cast<int>(sizeof(V) / sizeof(float));

template <class V>
[[gnu::always_inline]] inline V vload(const float* p) {
    V v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

template <class V>
[[gnu::always_inline]] inline V vsplat(float f) {
    V v;
    for (int i = 0; i < lanes<V>; ++i) v[i] = f;
    return v;
}

// acc + coef[0] * src[0][i..] + coef[1] * src[1][i..] + ..., added in that order.
template <class V, int N>
[[gnu::always_inline]] inline V sum_terms(V acc, const V* coef, const float* const* src, int count, int i) {
    if constexpr (N > 0) {
#pragma GCC unroll 16
        for (int t = 0; t < N; ++t) acc = acc + coef[t] * vload<V>(src[t] + i);
    } else {
        for (int t = 0; t < count; ++t) acc = acc + coef[t] * vload<V>(src[t] + i);
    }
    return acc;
}

// The same for sources that follow one another in one line: src[t] is first + t.
template <class V, int N>
[[gnu::always_inline]] inline V sum_consecutive(V acc, const V* coef, const float* first, int count, int i) {
    if constexpr (N > 0) {
#pragma GCC unroll 16
        for (int t = 0; t < N; ++t) acc = acc + coef[t] * vload<V>(first + i + t);
    } else {
        for (int t = 0; t < count; ++t) acc = acc + coef[t] * vload<V>(first + i + t);
    }
    return acc;
}

// One term list made ready for a kernel: coefficients broadcast, and the source of the first term
// (the offsets of a list are consecutive).
template <class V, int N>
struct vector_terms {
    V coef[N ? N : max_terms];
    const float* first;
    int count;
};

template <class V, int N>
[[gnu::always_inline]] inline void prepare(vector_terms<V, N>& v, const term_list& list, const float* half) {
    v.count = N ? N : list.count;
    for (int t = 0; t < v.count; ++t) v.coef[t] = vsplat<V>(list.coef[t]);
    v.first = half + (list.count > 0 ? list.offset[0] : 0);
}

// Both parities of a contiguous output line for k from begin, a vector of pairs at a time while
// they stay below end, interleaved on the way out; returns where it stopped.
template <class V, int L0, int H0, int L1, int H1>
[[gnu::always_inline]] inline int interleaved_kernel(float* out, const float* low, const float* high,
                                                     const line_plan& plan, int begin, int end) {
    vector_terms<V, L0> l0;
    vector_terms<V, H0> h0;
    vector_terms<V, L1> l1;
    vector_terms<V, H1> h1;
    prepare(l0, plan.low[0], low);
    prepare(h0, plan.high[0], high);
    prepare(l1, plan.low[1], low);
    prepare(h1, plan.high[1], high);
    const V zero = vsplat<V>(0.0f);
    constexpr int n = lanes<V>;
    int k = begin;
    for (; k + n <= end; k += n) {
        V even_low = sum_consecutive<V, L0>(zero, l0.coef, l0.first, l0.count, k);
        V even = even_low + sum_consecutive<V, H0>(zero, h0.coef, h0.first, h0.count, k);
        V odd_low = sum_consecutive<V, L1>(zero, l1.coef, l1.first, l1.count, k);
        V odd = odd_low + sum_consecutive<V, H1>(zero, h1.coef, h1.first, h1.count, k);
        V first, second;
        if constexpr (n == 4) {
            first = __builtin_shufflevector(even, odd, 0, 4, 1, 5);
            second = __builtin_shufflevector(even, odd, 2, 6, 3, 7);
        } else {
            first = __builtin_shufflevector(even, odd, 0, 8, 1, 9, 2, 10, 3, 11);
            second = __builtin_shufflevector(even, odd, 4, 12, 5, 13, 6, 14, 7, 15);
        }
        __builtin_memcpy(out + 2 * k, &first, sizeof first);
        __builtin_memcpy(out + 2 * k + n, &second, sizeof second);
    }
    return k;
}

// One output sample of lines lying side by side, a vector of lines at a time; returns how many
// lines it did.
template <class V, int NL, int NH>
[[gnu::always_inline]] inline int across_kernel(float* dst, int lines, const float* const* low_src,
                                                const float* low_coef, int nl, const float* const* high_src,
                                                const float* high_coef, int nh) {
    if (NL) nl = NL;
    if (NH) nh = NH;
    V lc[NL ? NL : max_terms], hc[NH ? NH : max_terms];
    for (int t = 0; t < nl; ++t) lc[t] = vsplat<V>(low_coef[t]);
    for (int t = 0; t < nh; ++t) hc[t] = vsplat<V>(high_coef[t]);
    const V zero = vsplat<V>(0.0f);
    int l = 0;
    for (; l + lanes<V> <= lines; l += lanes<V>) {
        V lo = sum_terms<V, NL>(zero, lc, low_src, nl, l);
        V sum = lo + sum_terms<V, NH>(zero, hc, high_src, nh, l);
        __builtin_memcpy(dst + l, &sum, sizeof sum);
    }
    if constexpr (lanes<V> == 8) {
        // Four more lines at half width before the caller's one-by-one rest.
        if (l + 4 <= lines) {
            v4 lc4[NL ? NL : max_terms], hc4[NH ? NH : max_terms];
            for (int t = 0; t < nl; ++t) lc4[t] = vsplat<v4>(low_coef[t]);
            for (int t = 0; t < nh; ++t) hc4[t] = vsplat<v4>(high_coef[t]);
            v4 lo = sum_terms<v4, NL>(vsplat<v4>(0.0f), lc4, low_src, nl, l);
            v4 sum = lo + sum_terms<v4, NH>(vsplat<v4>(0.0f), hc4, high_src, nh, l);
            __builtin_memcpy(dst + l, &sum, sizeof sum);
            l += 4;
        }
    }
    return l;
}

int interleaved_97(float* out, const float* low, const float* high, const line_plan& plan, int begin, int end) {
    return interleaved_kernel<v4, 3, 4, 4, 5>(out, low, high, plan, begin, end);
}
int interleaved_any(float* out, const float* low, const float* high, const line_plan& plan, int begin, int end) {
    return interleaved_kernel<v4, 0, 0, 0, 0>(out, low, high, plan, begin, end);
}
int across_97_even(float* d, int n, const float* const* ls, const float* lc, int nl, const float* const* hs,
                   const float* hc, int nh) {
    return across_kernel<v4, 3, 4>(d, n, ls, lc, nl, hs, hc, nh);
}
int across_97_odd(float* d, int n, const float* const* ls, const float* lc, int nl, const float* const* hs,
                  const float* hc, int nh) {
    return across_kernel<v4, 4, 5>(d, n, ls, lc, nl, hs, hc, nh);
}
int across_any(float* d, int n, const float* const* ls, const float* lc, int nl, const float* const* hs,
               const float* hc, int nh) {
    return across_kernel<v4, 0, 0>(d, n, ls, lc, nl, hs, hc, nh);
}

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define LATHMERE_WSQ_AVX2 1
__attribute__((target("avx2"))) int interleaved_97_avx2(float* out, const float* low, const float* high,
                                                        const line_plan& plan, int begin, int end) {
    return interleaved_kernel<v8, 3, 4, 4, 5>(out, low, high, plan, begin, end);
}
__attribute__((target("avx2"))) int across_97_even_avx2(float* d, int n, const float* const* ls, const float* lc,
                                                        int nl, const float* const* hs, const float* hc, int nh) {
    return across_kernel<v8, 3, 4>(d, n, ls, lc, nl, hs, hc, nh);
}
__attribute__((target("avx2"))) int across_97_odd_avx2(float* d, int n, const float* const* ls, const float* lc,
                                                       int nl, const float* const* hs, const float* hc, int nh) {
    return across_kernel<v8, 4, 5>(d, n, ls, lc, nl, hs, hc, nh);
}
#endif

bool has_avx2() {
#ifdef LATHMERE_WSQ_AVX2
    static const bool present = __builtin_cpu_supports("avx2");
    return present;
#else
    return false;
#endif
}

}  // namespace

synthesis_kernels choose_kernels(const line_plan& plan, bool allow_wide) {
    if (!is_9_7(plan)) return {interleaved_any, across_any, across_any, 4};
#ifdef LATHMERE_WSQ_AVX2
    if (allow_wide && has_avx2()) return {interleaved_97_avx2, across_97_even_avx2, across_97_odd_avx2, 8};
#endif
    return {interleaved_97, across_97_even, across_97_odd, 4};
}

}  // namespace lathmere
