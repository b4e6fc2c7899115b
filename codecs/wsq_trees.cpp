#include "codecs/wsq_trees.h"

#include <initializer_list>

namespace lathmere {

namespace {

// Quarters of a region a (top-left), b (top-right), c (bottom-left), d (bottom-right). The low-pass
// part of a direction has the larger half unless the region is inverted (mirrored) in that
// direction; a quarter is inverted in the directions in which it is the second part.
void quarter(const wavelet_node& r, wavelet_node* q) {
    int w1 = r.invert_rows ? r.width / 2 : (r.width + 1) / 2;
    int h1 = r.invert_cols ? r.height / 2 : (r.height + 1) / 2;
    int w2 = r.width - w1;
    int h2 = r.height - h1;
    q[0] = {r.x, r.y, w1, h1, 0, 0};
    q[1] = {r.x + w1, r.y, w2, h1, 1, 0};
    q[2] = {r.x, r.y + h1, w1, h2, 0, 1};
    q[3] = {r.x + w1, r.y + h1, w2, h2, 1, 1};
}

subband_rect rect_of(const wavelet_node& n) { return {n.x, n.y, n.width, n.height}; }

}  // namespace

void build_wavelet_tree(wavelet_node* nodes, int width, int height) {
    wavelet_node r{0, 0, width, height, 0, 0};
    wavelet_node q[4], a[4], aa[4], aaa[4], ab[4], ac[4];
    quarter(r, q);        // A B C D
    quarter(q[0], a);     // AA AB AC AD
    quarter(a[0], aa);    // AAA AAB AAC AAD
    quarter(aa[0], aaa);  // AAAA ...
    quarter(a[1], ab);
    quarter(a[2], ac);
    const wavelet_node order[wsq_wavelet_nodes] = {r,     q[0],  q[1],  q[2],  a[0],  a[1],  a[2],
                                                   aa[0], aa[1], aa[2], aa[3], aaa[0], ab[0], ab[1],
                                                   ab[2], ab[3], ac[0], ac[1], ac[2], ac[3]};
    for (int i = 0; i < wsq_wavelet_nodes; ++i) nodes[i] = order[i];
}

void build_quant_tree(subband_rect* rects, int width, int height) {
    wavelet_node n[wsq_wavelet_nodes];
    build_wavelet_tree(n, width, height);
    for (int i = 0; i < wsq_wavelet_nodes; ++i) {
        wavelet_node q[4];
        quarter(n[i], q);
        for (int j = 0; j < 4; ++j) {
            const int k = wsq_node_quarters[i][j].subband;
            if (k < 0) continue;
            if (k < wsq_coded_subbands) {
                rects[k] = rect_of(q[j]);
                continue;
            }
            wavelet_node d[4];
            quarter(q[j], d);
            for (int m = 0; m < 4; ++m) rects[k + m] = rect_of(d[m]);
        }
    }
}

}  // namespace lathmere
