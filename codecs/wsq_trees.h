// The decomposition trees of a WSQ image of any width and height: the 20 wavelet-tree nodes that
// synthesis undoes and the 64 subband rectangles that the coefficients fill.
#pragma once

#include "codecs/wsq_context.h"

namespace lathmere {

// Nodes in an order that lists every node before the nodes inside it: R, A, B, C, AA, AB, AC, AAA,
// AAB, AAC, AAD, AAAA, ABA, ABB, ABC, ABD, ACA, ACB, ACC, ACD.
void build_wavelet_tree(wavelet_node* nodes, int width, int height);

// Subbands 0..59 in coding order, then the four quarters of the never-coded bottom-right quadrant.
void build_quant_tree(subband_rect* rects, int width, int height);

}  // namespace lathmere
