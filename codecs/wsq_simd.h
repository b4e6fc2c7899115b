// Float and int vectors of 4, 8 and 16 lanes for the WSQ pixel loops (GCC and Clang vector
// extensions). Every lane is an ordinary IEEE operation, so a vector loop gives exactly what the
// scalar one gives, whatever its width; the codecs are compiled without contraction into fused
// multiply-adds.
#pragma once

// Processors for which AVX2 and AVX-512 versions of the pixel loops are built, chosen at run time.
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define LATHMERE_WSQ_X86 1
#endif

namespace lathmere {

typedef float v4 __attribute__((vector_size(16)));
typedef float v8 __attribute__((vector_size(32)));  // only inside functions compiled for AVX2
typedef float v16 __attribute__((vector_size(64)));  // only inside functions compiled for AVX-512
typedef int v4i __attribute__((vector_size(16)));
typedef int v8i __attribute__((vector_size(32)));   // only inside functions compiled for AVX2
typedef int v16i __attribute__((vector_size(64)));  // only inside functions compiled for AVX-512

// Helpers for loops of any width. Vectors go in and out by reference only: a wide vector passed
// by value between functions compiled for different processors changes the calling convention
// (GCC notes it, Clang refuses it), and references leave no such question. Always inlined.
template <class V>
constexpr int lanes = static_cast<int>(sizeof(V) / sizeof(float));

template <class V, class T>
[[gnu::always_inline]] inline void load_vector(V& v, const T* p) {
    __builtin_memcpy(&v, p, sizeof v);
}

template <class V, class T>
[[gnu::always_inline]] inline void store_vector(T* p, const V& v) {
    __builtin_memcpy(p, &v, sizeof v);
}

template <class V>
[[gnu::always_inline]] inline void fill_vector(V& v, float f) {
    for (int i = 0; i < lanes<V>; ++i) v[i] = f;
}

// Whether the processor runs the AVX2 and AVX-512 versions of the pixel loops (asked once).
inline bool cpu_has_avx2() {
#ifdef LATHMERE_WSQ_X86
    static const bool present = __builtin_cpu_supports("avx2");
    return present;
#else
    return false;
#endif
}

inline bool cpu_has_avx512() {
#ifdef LATHMERE_WSQ_X86
    static const bool present = __builtin_cpu_supports("avx512f");
    return present;
#else
    return false;
#endif
}

}  // namespace lathmere
