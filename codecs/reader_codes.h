// Status codes of the shared byte, marker, bit and Huffman readers of both codecs.
#pragma once

namespace lathmere {

constexpr int reader_ok = 0;
constexpr int reader_no_byte = -39;          // a one-byte read (or a bit reader) found no byte left
constexpr int reader_short = -40;            // fewer bytes left than a read needs
constexpr int reader_marker_in_bits = -41;   // WSQ data: 0xFF and a non-zero byte met by a request for more than one bit
constexpr int reader_segment = -2;           // bad comment or segment length, comment allocation, jpegl marker in data

// getc_huffman_table
constexpr int huffman_no_bytes = -2;         // the segment has no bytes left for another table
constexpr int huffman_counts_alloc = -3;
constexpr int huffman_too_many_values = -4;  // the counts add up to more than the codec allows plus one
constexpr int huffman_values_alloc = -5;
constexpr int huffman_code_list_alloc = -2;  // build_code_sizes
constexpr int huffman_no_code = -52;         // the bits match no code of 16 bits or fewer (corrupt data)

// getc_marker_wsq
constexpr int wsq_marker_not_soi = -88;
constexpr int wsq_marker_not_table_or_sof = -89;
constexpr int wsq_marker_not_table_or_sob = -90;
constexpr int wsq_marker_no_ff = -91;
constexpr int wsq_marker_out_of_range = -92;
constexpr int wsq_marker_bad_kind = -93;

// getc_marker_jpegl
constexpr int jpegl_marker_not_soi = -2;
constexpr int jpegl_marker_not_app0 = -3;
constexpr int jpegl_marker_not_table_or_sof = -4;
constexpr int jpegl_marker_not_table_or_sos = -5;
constexpr int jpegl_marker_bad = -6;

}  // namespace lathmere
