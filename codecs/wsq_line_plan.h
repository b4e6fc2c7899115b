// What each output sample of the one-dimensional WSQ synthesis sums: the terms of both output
// parities and where the symmetrically extended halves of a stored line come from.
#pragma once

#include "codecs/wsq_context.h"

namespace lathmere {

// Largest distance, in subband samples, between an output and a subband sample it uses.
constexpr int max_reach = (wsq_max_filter + 3) / 2 + 1;
constexpr int max_terms = wsq_max_filter / 2 + 2;

// The terms of one output parity: y(2k + p) sums coef[t] * half(k + offset[t]), the offsets
// consecutive and ascending.
struct term_list {
    int count = 0;
    int offset[max_terms];
    float coef[max_terms];
};

struct line_plan {
    int n, low_count, high_count;
    term_list low[2], high[2];  // by output parity
    int low_first, low_last;    // extended index ranges the terms reach
    int high_first, high_last;
};

// Extension maps, indexed from low_first and high_first: the position in the stored line of each
// extended low-pass and high-pass index, and the sign of the high-pass one (0: a zero sample).
struct extension_map {
    int* low_pos;
    int* high_pos;
    signed char* high_sign;
};

// The plan of a line of n samples (the high-pass half first when inverted) and its extension maps,
// which must have room for (n + 1) / 2 + 2 * max_reach entries.
void make_line_plan(line_plan& plan, int n, bool inverted, const transform_table& filters, const extension_map& map);

// Whether the term lists have the lengths of the 9/7 pair: 3 and 4 for even outputs, 4 and 5 for odd.
inline bool is_9_7(const line_plan& plan) {
    return plan.low[0].count == 3 && plan.high[0].count == 4 && plan.low[1].count == 4 && plan.high[1].count == 5;
}

}  // namespace lathmere
