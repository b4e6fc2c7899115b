// Four-lane float and int vectors for the WSQ pixel loops (GCC and Clang vector extensions).
// Every lane is an ordinary IEEE operation, so a vector loop gives exactly what the scalar one
// gives; the codecs are compiled without contraction into fused multiply-adds.
#pragma once

namespace lathmere {

typedef float v4 __attribute__((vector_size(16)));
typedef float v8 __attribute__((vector_size(32)));  // only inside functions compiled for AVX2
typedef int v4i __attribute__((vector_size(16)));

inline v4 load4(const float* p) {
    v4 v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

inline v4i load4i(const int* p) {
    v4i v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

inline void store4(float* p, v4 v) { __builtin_memcpy(p, &v, sizeof v); }

inline v4 splat4(float f) { return v4{f, f, f, f}; }

}  // namespace lathmere
