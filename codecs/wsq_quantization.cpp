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

// The same, four at a time, in single precision: adding two floats in double and rounding the sum
// to single gives the correctly rounded single sum (double has more than twice the precision), so
// this equals dequantize_one whenever Z / 2 is itself a float.
inline v4 dequantize_four(v4i q, v4 centre, v4 step, v4 half_zero) {
    v4 f = __builtin_convertvector(q, v4);
    v4 pos = (f - centre) * step;
    pos = pos + half_zero;
    v4 neg = (f + centre) * step;
    neg = neg - half_zero;
    v4 zero = splat4(0.0f);
    return q > 0 ? pos : (q < 0 ? neg : zero);
}

void dequantize_subband(float* plane, int stride, const subband_rect& r, const std::int32_t*& q, const bin& b) {
    const bool exact_float = static_cast<double>(b.half_zero) == b.half_zero_exact;
    const v4 centre = splat4(b.centre), step = splat4(b.step), half_zero = splat4(b.half_zero);
    for (int row = 0; row < r.height; ++row) {
        float* out = plane + static_cast<std::ptrdiff_t>(r.y + row) * stride + r.x;
        int col = 0;
        if (exact_float) {
            for (; col + 4 <= r.width; col += 4)
                store4(out + col, dequantize_four(load4i(q + col), centre, step, half_zero));
        }
        for (; col < r.width; ++col) out[col] = dequantize_one(q[col], b);
        q += r.width;
    }
}

void zero_rect(float* plane, int stride, const subband_rect& r) {
    for (int row = 0; row < r.height; ++row)
        for (int col = 0; col < r.width; ++col) plane[static_cast<std::ptrdiff_t>(r.y + row) * stride + r.x + col] = 0.0f;
}

}  // namespace

int dequantize(float* plane, const std::int32_t* coefficients, const wsq_context& ctx) {
    if (!ctx.quant.defined) return wsq_err_marker_range;
    const std::int32_t* q = coefficients;
    for (int k = 0; k < wsq_subbands; ++k) {
        const float step = ctx.quant.step[k];
        if (k >= wsq_coded_subbands || step == 0.0f) {
            zero_rect(plane, ctx.frame.width, ctx.quant_tree[k]);
            continue;
        }
        const float zero_width = ctx.quant.zero_width[k];
        const bin b{ctx.quant.bin_centre, step, zero_width * 0.5f, static_cast<double>(zero_width) * 0.5};
        dequantize_subband(plane, ctx.frame.width, ctx.quant_tree[k], q, b);
    }
    return 0;
}

}  // namespace lathmere
