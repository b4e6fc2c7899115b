// The WSQ wavelet synthesis: one-dimensional line synthesis (join_lines) and the reconstruction of
// the image from the coefficient plane, node by node of the wavelet tree.
#pragma once

#include <cstddef>

#include "codecs/wsq_context.h"

namespace lathmere {

// Scratch memory of the line synthesis for lines up to max_length samples (malloc'd).
struct synthesis_work {
    int* low_pos = nullptr;          // extended low-pass index -> position in the stored line
    int* high_pos = nullptr;         // extended high-pass index -> position in the stored line
    signed char* high_sign = nullptr;  // and its sign (0: the antisymmetry centre, a zero sample)
    float* low_ext = nullptr;        // one line's low-pass half, extended at both ends
    float* high_ext = nullptr;
    float* zeros = nullptr;          // a line of zeros, standing for high-pass samples that do not exist
    int max_length = 0;
};

// Allocates work for lines of up to max_length samples; false when memory runs out (whatever was
// allocated is released).
bool alloc_synthesis_work(synthesis_work* work, int max_length);
void free_synthesis_work(synthesis_work* work);

// One-dimensional synthesis of `lines` lines of n samples: line l of `in` starts at
// in + l * in_line_step with samples in_sample_step apart, and holds the low-pass half of
// (n + 1) / 2 samples and the high-pass half of the rest, the high-pass half first when inverted.
// Each output sample is the sum of the upsampled, symmetrically extended low-pass half filtered
// with lo_filter and the high-pass half filtered with hi_filter, written to out in the same layout.
// n, and lines when lines lie side by side, must be within the work's limit; out must not overlap in.
void join_lines(float* out, std::ptrdiff_t out_sample_step, std::ptrdiff_t out_line_step, const float* in,
                std::ptrdiff_t in_sample_step, std::ptrdiff_t in_line_step, int n, int lines, bool inverted,
                const transform_table& filters, synthesis_work& work);

// Undoes the wavelet decomposition of plane (width * height) in place, from node 19 down to 0:
// columns first into scratch (another width * height plane), then rows back into plane. -95
// without a low-pass filter, -96 without a high-pass filter, -97 when work memory runs out.
int reconstruct_image(float* plane, float* scratch, const wsq_context& ctx);

}  // namespace lathmere
