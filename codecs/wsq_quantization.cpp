#include "codecs/wsq_quantization.h"

#include "codecs/wsq.h"
#include "codecs/wsq_simd.h"

namespace lathmere {

namespace {

struct bin {
    float centre;
    float step;
    float half_zero;         // Z / 2 as a float, when that is exact
    double half_zero_exact;  // Z * 0.5 in double precision
};

// (q -/+ C) * Q in single precision; Z / 2 as Z * 0.5 added or subtracted in double precision.
inline float dequantize_one(std::int32_t q, const bin& b) {
    auto f = static_cast<float>(q);
    if (q > 0) return static_cast<float>(static_cast<double>((f - b.centre) * b.step) + b.half_zero_exact);
    if (q < 0) return static_cast<float>(static_cast<double>((f + b.centre) * b.step) - b.half_zero_exact);
    return 0.0f;
}

// The same, a vector at a time, in single precision: adding two floats in double and rounding the
// sum to single gives the correctly rounded single sum (double has more than twice the precision),
// so this equals dequantize_one whenever Z / 2 is itself a float.
template <class V, class VI>
[[gnu::always_inline]] inline void dequantize_vector(V& out, const VI& q, const V& centre, const V& step,
                                                     const V& half_zero) {
    const V f = __builtin_convertvector(q, V);
    V pos = (f - centre) * step;
    pos = pos + half_zero;
    V neg = (f + centre) * step;
    neg = neg - half_zero;
    V zero;
    fill_vector(zero, 0.0f);
    out = q > 0 ? pos : (q < 0 ? neg : zero);
}

// Whole vectors of count values; returns how many it did.
template <class V, class VI>
[[gnu::always_inline]] inline std::size_t dequantize_vectors(float* values, const std::int32_t* q, std::size_t count,
                                                              const bin& b) {
    V centre, step, half_zero, f;
    VI v;
    fill_vector(centre, b.centre);
    fill_vector(step, b.step);
    fill_vector(half_zero, b.half_zero);
    std::size_t i = 0;
    for (; i + lanes<V> <= count; i += lanes<V>) {
        load_vector(v, q + i);
        dequantize_vector(f, v, centre, step, half_zero);
        store_vector(values + i, f);
    }
    return i;
}

std::size_t dequantize_vectors_sse(float* values, const std::int32_t* q, std::size_t count, const bin& b) {
    return dequantize_vectors<v4, v4i>(values, q, count, b);
}

#ifdef LATHMERE_WSQ_X86
__attribute__((target("avx2"))) std::size_t dequantize_vectors_avx2(float* values, const std::int32_t* q,
                                                                      std::size_t count, const bin& b) {
    return dequantize_vectors<v8, v8i>(values, q, count, b);
}

__attribute__((target("avx512f"))) std::size_t dequantize_vectors_avx512(float* values, const std::int32_t* q,
                                                                          std::size_t count, const bin& b) {
    return dequantize_vectors<v16, v16i>(values, q, count, b);
}
#endif

void dequantize_run(float* values, const std::int32_t* q, std::size_t count, const bin& b) {
    std::size_t i = 0;
    if (static_cast<double>(b.half_zero) == b.half_zero_exact) {
#ifdef LATHMERE_WSQ_X86
        if (cpu_has_avx512())
            i = dequantize_vectors_avx512(values, q, count, b);
        else if (cpu_has_avx2())
            i = dequantize_vectors_avx2(values, q, count, b);
#endif
        i += dequantize_vectors_sse(values + i, q + i, count - i, b);
    }
    for (; i < count; ++i) values[i] = dequantize_one(q[i], b);
}

}  // namespace

std::size_t subband_offsets(std::ptrdiff_t* offset, const wsq_context& ctx) {
    std::size_t next = 0;
    for (int k = 0; k < wsq_subbands; ++k) {
        if (k >= wsq_coded_subbands || ctx.quant.step[k] == 0.0f) {
            offset[k] = -1;
            continue;
        }
        offset[k] = static_cast<std::ptrdiff_t>(next);
        const subband_rect& r = ctx.quant_tree[k];
        next += static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height);
    }
    return next;
}

int dequantize(float* values, const std::int32_t* coefficients, const wsq_context& ctx) {
    if (!ctx.quant.defined) return wsq_err_marker_range;
    std::ptrdiff_t offset[wsq_subbands];
    subband_offsets(offset, ctx);
    for (int k = 0; k < wsq_coded_subbands; ++k) {
        if (offset[k] < 0) continue;
        const float zero_width = ctx.quant.zero_width[k];
        const bin b{ctx.quant.bin_centre, ctx.quant.step[k], zero_width * 0.5f, static_cast<double>(zero_width) * 0.5};
        const subband_rect& r = ctx.quant_tree[k];
        dequantize_run(values + offset[k], coefficients + offset[k],
                       static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height), b);
    }
    return 0;
}

}  // namespace lathmere
