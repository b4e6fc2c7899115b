#include "codecs/wsq_output.h"

#include "codecs/wsq_simd.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace lathmere {

namespace {

// p + 0.5 rounded once to single precision equals p + 0.5 done in double precision and then
// rounded to single: double has more than twice the precision, so the double rounding is harmless.
// Written so that NaN falls to 0 and no out-of-range float reaches the integer conversion.
template <class V, class VI>
[[gnu::always_inline]] inline void to_levels(VI& levels, const V& f, const V& r, const V& m) {
    V top, zero, half;
    fill_vector(top, 255.0f);
    fill_vector(zero, 0.0f);
    fill_vector(half, 0.5f);
    V p = f * r;
    p = p + m;
    p = p + half;
    p = p > top ? top : p;
    p = p >= zero ? p : zero;
    levels = __builtin_convertvector(p, VI);
}

inline unsigned char to_level(float f, float scale, float shift) {
    float p = f * scale;
    p = p + shift;
    auto rounded = static_cast<float>(static_cast<double>(p) + 0.5);
    float clamped = rounded > 255.0f ? 255.0f : (rounded >= 0.0f ? rounded : 0.0f);
    return static_cast<unsigned char>(static_cast<int>(clamped));
}

// Whole groups of 16 pixels; returns how many it did.
std::size_t convert_wide(unsigned char* raster, const float* plane, std::size_t count, float scale, float shift) {
    std::size_t i = 0;
#if defined(__SSE2__)
    v4 r, m, fa, fb, fc, fd;
    v4i a, b, c, d;
    fill_vector(r, scale);
    fill_vector(m, shift);
    for (; i + 16 <= count; i += 16) {
        load_vector(fa, plane + i);
        load_vector(fb, plane + i + 4);
        load_vector(fc, plane + i + 8);
        load_vector(fd, plane + i + 12);
        to_levels(a, fa, r, m);
        to_levels(b, fb, r, m);
        to_levels(c, fc, r, m);
        to_levels(d, fd, r, m);
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32((__m128i)a, (__m128i)b),
                                               _mm_packs_epi32((__m128i)c, (__m128i)d));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(raster + i), bytes);
    }
#endif
    return i;
}

#ifdef LATHMERE_WSQ_X86
// Groups of 32 pixels; the packs work within each 128-bit half, and the permutation puts the groups
// of four back in order.
__attribute__((target("avx2"))) std::size_t convert_wide_avx2(unsigned char* raster, const float* plane,
                                                                std::size_t count, float scale, float shift) {
    v8 r, m, fa, fb, fc, fd;
    v8i a, b, c, d;
    fill_vector(r, scale);
    fill_vector(m, shift);
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    std::size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        load_vector(fa, plane + i);
        load_vector(fb, plane + i + 8);
        load_vector(fc, plane + i + 16);
        load_vector(fd, plane + i + 24);
        to_levels(a, fa, r, m);
        to_levels(b, fb, r, m);
        to_levels(c, fc, r, m);
        to_levels(d, fd, r, m);
        const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32((__m256i)a, (__m256i)b),
                                                  _mm256_packs_epi32((__m256i)c, (__m256i)d));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(raster + i), _mm256_permutevar8x32_epi32(bytes, order));
    }
    return i;
}

// Groups of 16 pixels; the levels are below 256, so keeping the low byte of each is exact.
__attribute__((target("avx512f"))) std::size_t convert_wide_avx512(unsigned char* raster, const float* plane,
                                                                     std::size_t count, float scale, float shift) {
    typedef unsigned char bytes16 __attribute__((vector_size(16)));
    v16 r, m, f;
    v16i q;
    fill_vector(r, scale);
    fill_vector(m, shift);
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) {
        load_vector(f, plane + i);
        to_levels(q, f, r, m);
        const bytes16 levels = __builtin_convertvector(q, bytes16);
        store_vector(raster + i, levels);
    }
    return i;
}
#endif

}  // namespace

void convert_to_bytes(unsigned char* raster, const float* plane, std::size_t count, float scale, float shift) {
    std::size_t i = 0;
#ifdef LATHMERE_WSQ_X86
    if (cpu_has_avx512())
        i = convert_wide_avx512(raster, plane, count, scale, shift);
    else if (cpu_has_avx2())
        i = convert_wide_avx2(raster, plane, count, scale, shift);
#endif
    i += convert_wide(raster + i, plane + i, count - i, scale, shift);
    // The last pixels as one more group of 16 that overlaps pixels already done (it gives them the
    // same levels again), or one by one in a run shorter than that.
    if (i < count && count >= 16 && convert_wide(raster + count - 16, plane + count - 16, 16, scale, shift) == 16) return;
    for (; i < count; ++i) raster[i] = to_level(plane[i], scale, shift);
}

}  // namespace lathmere
