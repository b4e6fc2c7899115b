// The WSQ one-dimensional synthesis (join_lines): lines of a plane, single contiguous lines and
// output samples of many lines side by side.
#pragma once

#include <cstddef>

#include "codecs/wsq_context.h"
#include "codecs/wsq_line_plan.h"
#include "codecs/wsq_synthesis_kernels.h"

namespace lathmere {

// Scratch memory of the line synthesis for lines up to max_length samples (malloc'd).
struct synthesis_work {
    int* low_pos = nullptr;          // extended low-pass index -> position in the stored line
    int* high_pos = nullptr;         // extended high-pass index -> position in the stored line
    signed char* high_sign = nullptr;  // and its sign (0: the antisymmetry centre, a zero sample)
    float* low_ext = nullptr;        // one line's low-pass half, with room to extend it at both ends
    float* high_ext = nullptr;
    float* low_half = nullptr;       // index 0 of each half inside those
    float* high_half = nullptr;
    float* zeros = nullptr;          // a line of zeros, standing for high-pass samples that do not exist
    float* line = nullptr;           // one output line
    const float** rows = nullptr;    // where each stored sample of the first of many lines lies
    int max_length = 0;
};

// Allocates work for lines of up to max_length samples; false when memory runs out (whatever was
// allocated is released).
bool alloc_synthesis_work(synthesis_work* work, int max_length);
void free_synthesis_work(synthesis_work* work);

// Lines of one length and direction made ready for synthesis: the plan, its extension maps (kept
// in work, which must stay untouched while the setup is used) and the kernels chosen for it.
struct line_setup {
    line_plan plan;
    synthesis_kernels kernels;
    bool inverted = false;
    synthesis_work* work = nullptr;
};

// Prepares lines of n samples (1 <= n <= the work's limit).
void setup_lines(line_setup* setup, int n, bool inverted, const transform_table& filters, synthesis_work& work);

// Where a stored line goes for join_row: its first part (the low-pass half, or the high-pass half
// when inverted) and its second part, each from index 0.
float* row_first_part(const line_setup& setup);
float* row_second_part(const line_setup& setup);

// One line put in those parts: out receives its n output samples (and nothing beyond them).
void join_row(float* out, const line_setup& setup);

// Lines lying side by side: stored sample p of line l is rows[p][l], and out[l] receives an
// output sample of line l.
struct line_group {
    float* out;
    const float* const* rows;
    int lines;
};

// Output sample m of every line of `count` groups of lines.
void join_across(const line_group* groups, int count, int m, const line_setup& setup);

// One-dimensional synthesis of `lines` lines of n samples: line l of `in` starts at
// in + l * in_line_step with samples in_sample_step apart, and holds the low-pass half of
// (n + 1) / 2 samples and the high-pass half of the rest, the high-pass half first when inverted.
// Each output sample is the sum of the upsampled, symmetrically extended low-pass half filtered
// with lo_filter and the high-pass half filtered with hi_filter, written to out in the same layout.
// n, and lines when lines lie side by side, must be within the work's limit; out must not overlap in.
void join_lines(float* out, std::ptrdiff_t out_sample_step, std::ptrdiff_t out_line_step, const float* in,
                std::ptrdiff_t in_sample_step, std::ptrdiff_t in_line_step, int n, int lines, bool inverted,
                const transform_table& filters, synthesis_work& work);

}  // namespace lathmere
