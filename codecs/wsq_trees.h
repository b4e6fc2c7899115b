// The decomposition trees of a WSQ image of any width and height: the 20 wavelet-tree nodes that
// synthesis undoes and the 64 subband rectangles that the coefficients fill.
#pragma once

#include "codecs/wsq_context.h"

namespace lathmere {

// Nodes in an order that lists every node before the nodes inside it: R, A, B, C, AA, AB, AC, AAA,
// AAB, AAC, AAD, AAAA, ABA, ABB, ABC, ABD, ACA, ACB, ACC, ACD.
void build_wavelet_tree(wavelet_node* nodes, int width, int height);

// What a quarter of a node is: another node, or a subband (the root's bottom-right quarter stands
// for the four never-coded subbands 60..63, which split it).
struct wavelet_quarter {
    int node;     // -1 for a subband
    int subband;  // -1 for a node
};

// The quarters a, b, c and d of each node of that order.
inline constexpr wavelet_quarter wsq_node_quarters[wsq_wavelet_nodes][4] = {
    {{1, -1}, {2, -1}, {3, -1}, {-1, 60}},      {{4, -1}, {5, -1}, {6, -1}, {-1, 51}},
    {{-1, 52}, {-1, 53}, {-1, 54}, {-1, 55}},   {{-1, 56}, {-1, 57}, {-1, 58}, {-1, 59}},
    {{7, -1}, {8, -1}, {9, -1}, {10, -1}},      {{12, -1}, {13, -1}, {14, -1}, {15, -1}},
    {{16, -1}, {17, -1}, {18, -1}, {19, -1}},   {{11, -1}, {-1, 4}, {-1, 5}, {-1, 6}},
    {{-1, 7}, {-1, 8}, {-1, 9}, {-1, 10}},      {{-1, 11}, {-1, 12}, {-1, 13}, {-1, 14}},
    {{-1, 15}, {-1, 16}, {-1, 17}, {-1, 18}},   {{-1, 0}, {-1, 1}, {-1, 2}, {-1, 3}},
    {{-1, 19}, {-1, 20}, {-1, 21}, {-1, 22}},   {{-1, 23}, {-1, 24}, {-1, 25}, {-1, 26}},
    {{-1, 27}, {-1, 28}, {-1, 29}, {-1, 30}},   {{-1, 31}, {-1, 32}, {-1, 33}, {-1, 34}},
    {{-1, 35}, {-1, 36}, {-1, 37}, {-1, 38}},   {{-1, 39}, {-1, 40}, {-1, 41}, {-1, 42}},
    {{-1, 43}, {-1, 44}, {-1, 45}, {-1, 46}},   {{-1, 47}, {-1, 48}, {-1, 49}, {-1, 50}}};

// Subbands 0..59 in coding order, then the four quarters of the never-coded bottom-right quadrant.
void build_quant_tree(subband_rect* rects, int width, int height);

}  // namespace lathmere
