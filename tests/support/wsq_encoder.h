// A small WSQ encoder for tests, fuzz seeds and benchmarks: valid streams of any size, with knobs
// that break them in chosen ways. Built from the format's analysis formulas, independently of the
// decoder's code, so that a round trip checks both.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lathmere::test {

// A filter pair as the transform table carries it: the right halves of the analysis low-pass (h0)
// and high-pass (h1) filters, centre first, and their lengths.
struct wsq_filter_pair {
    int l0 = 0;
    int l1 = 0;
    std::vector<double> h0_half;
    std::vector<double> h1_half;
};

wsq_filter_pair wsq_filters_9_7();   // the pair every real stream uses
wsq_filter_pair wsq_filters_5_3();   // another odd-length pair
wsq_filter_pair wsq_filters_2_2();   // Haar, an even-length pair
wsq_filter_pair wsq_filters_2_6();   // an even-length pair with a longer high-pass filter

// The halves rounded to the nine decimals the encoder transmits (what a decoder sees).
wsq_filter_pair wsq_transmitted(const wsq_filter_pair& pair);

// One-dimensional analysis of a line: the stored line [L..., H...], or [H..., L...] when inverted.
std::vector<double> wsq_analysis_line(const std::vector<double>& x, bool inverted, const wsq_filter_pair& pair);

// A COM segment (marker included) holding text.
std::vector<unsigned char> wsq_com_segment(const std::string& text);

// The DTT segment (marker included) of a pair.
std::vector<unsigned char> wsq_dtt_segment(const wsq_filter_pair& pair);

struct wsq_encode_options {
    double step = 6.0;                     // bin width of the finest subbands; coarser ones get less
    wsq_filter_pair filters = wsq_filters_9_7();
    std::optional<std::string> nistcom;    // text of a "NIST_COM" comment after SOF; none when empty
    bool nistcom_after_first_block = false;  // put that comment after the first block instead
    bool with_dtt = true;
    bool with_dqt = true;
    int table_id = 0;                      // identifier of the Huffman table in DHT
    int block_table_id = -1;               // identifier named by the block headers (-1: table_id)
    std::vector<unsigned char> before_sof;     // raw bytes put in front of the SOF marker
    std::vector<unsigned char> before_block2;  // raw bytes put in front of the second SOB marker
    std::vector<unsigned char> after_block3;   // raw bytes put between the last block and EOI
    std::vector<int> extra_symbols;        // raw Huffman symbols appended to the last block (must be coded)
    int drop_coefficients = 0;             // leave out that many coefficients at the end
    std::vector<int> zero_subbands;        // subbands coded with bin width 0 (no coefficients)
};

// Default "NIST_COM" text for a picture: entry count, sizes, depth, PPI 500 and so on.
std::string wsq_default_nistcom(int width, int height);

// Encodes 8-bit grey pixels (rows top to bottom) as a WSQ stream. With reference, also hands out
// the double-precision decode of that stream (wsq_reference_decode of its quantized coefficients).
std::vector<unsigned char> wsq_encode(const std::vector<unsigned char>& pixels, int width, int height,
                                      const wsq_encode_options& options = {},
                                      std::vector<unsigned char>* reference = nullptr);

// Double-precision decode of a dequantized coefficient plane, straight from the definitions:
// synthesis filters from the analysis pair, symmetric extension by folding, nodes 19 to 0 with
// columns before rows, then f * scale + shift rounded to the nearest integer and clamped.
std::vector<unsigned char> wsq_reference_decode(std::vector<double> plane, int width, int height,
                                                const wsq_filter_pair& pair, double scale, double shift);

// A fingerprint-like test picture: curved ridges with noise and a blank margin.
std::vector<unsigned char> synthetic_fingerprint(int width, int height, unsigned seed = 1);

}  // namespace lathmere::test
