#include "codecs/wsq_output.h"

#include "codecs/wsq_simd.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lathmere {

namespace {

// p + 0.5 rounded once to single precision equals p + 0.5 done in double precision and then
// rounded to single: double has more than twice the precision, so the double rounding is harmless.
// Written so that NaN falls to 0 and no out-of-range float reaches the integer conversion.
inline v4i to_levels(v4 f, v4 r, v4 m) {
    const v4 top = splat4(255.0f), zero = splat4(0.0f);
    v4 p = f * r;
    p = p + m;
    p = p + splat4(0.5f);
    p = p > top ? top : p;
    p = p >= zero ? p : zero;
    return __builtin_convertvector(p, v4i);
}

inline unsigned char to_level(float f, float scale, float shift) {
    float p = f * scale;
    p = p + shift;
    auto rounded = static_cast<float>(static_cast<double>(p) + 0.5);
    float clamped = rounded > 255.0f ? 255.0f : (rounded >= 0.0f ? rounded : 0.0f);
    return static_cast<unsigned char>(static_cast<int>(clamped));
}

}  // namespace

void convert_to_bytes(unsigned char* raster, const float* plane, std::size_t count, float scale, float shift) {
    const v4 r = splat4(scale), m = splat4(shift);
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= count; i += 16) {
        __m128i a = (__m128i)to_levels(load4(plane + i), r, m);
        __m128i b = (__m128i)to_levels(load4(plane + i + 4), r, m);
        __m128i c = (__m128i)to_levels(load4(plane + i + 8), r, m);
        __m128i d = (__m128i)to_levels(load4(plane + i + 12), r, m);
        __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(raster + i), bytes);
    }
#endif
    for (; i + 4 <= count; i += 4) {
        v4i q = to_levels(load4(plane + i), r, m);
        for (int lane = 0; lane < 4; ++lane) raster[i + static_cast<std::size_t>(lane)] = static_cast<unsigned char>(q[lane]);
    }
    for (; i < count; ++i) raster[i] = to_level(plane[i], scale, shift);
}

}  // namespace lathmere
