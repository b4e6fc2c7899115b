// The state of one WSQ decode: tables, frame header and decomposition trees.
#pragma once

#include <cstdint>

namespace lathmere {

constexpr int wsq_max_filter = 255;
constexpr int wsq_huffman_slots = 8;
constexpr int wsq_max_huffman_values = 256;
constexpr int wsq_subbands = 64;
constexpr int wsq_coded_subbands = 60;
constexpr int wsq_wavelet_nodes = 20;

// Synthesis filters, unfolded from the DTT segment: element i of each array is the tap of index
// i - centre, in increasing order (see wsq_tables.cpp).
struct transform_table {
    float hi_filter[wsq_max_filter];
    float lo_filter[wsq_max_filter];
    std::uint8_t hi_size;
    std::uint8_t lo_size;
    std::uint8_t hi_defined;
    std::uint8_t lo_defined;
};

struct quant_table {
    float bin_centre;
    float step[wsq_subbands];
    float zero_width[wsq_subbands];
    std::uint8_t defined;
};

struct huffman_slot {
    std::uint8_t defined;
    unsigned char counts[16];
    unsigned char values[wsq_max_huffman_values + 1];
};

struct wsq_frame {
    std::uint8_t black;
    std::uint8_t white;
    std::uint16_t height;
    std::uint16_t width;
    float shift;  // M, added after scaling
    float scale;  // R, the multiplier
    std::uint8_t encoder;
    std::uint16_t software;
};

struct wavelet_node {
    std::int32_t x, y, width, height;
    std::uint8_t invert_rows, invert_cols;
};

// Signed 32-bit rather than 16-bit: an image up to 65535 wide has subbands starting past 32767.
struct subband_rect {
    std::int32_t x, y, width, height;
};

struct wsq_context {
    transform_table transform;
    quant_table quant;
    huffman_slot slots[wsq_huffman_slots];
    wsq_frame frame;
    wavelet_node wavelet_tree[wsq_wavelet_nodes];
    subband_rect quant_tree[wsq_subbands];
};

}  // namespace lathmere
