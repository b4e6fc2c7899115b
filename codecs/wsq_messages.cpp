/*
 * Maps each WSQ return code to a fixed English message, with 0 meaning success and any other code
 * falling through to a generic text.
 */
#include "codecs/wsq.h"

namespace lathmere {

const char* wsq_error_message(int code) {
    switch (code) {
    case wsq_ok: return "success";
    // parse_pairs also returns this code for an empty or overlong name or value in the comment.
    case wsq_err_segment: return "malformed Huffman table segment, \"NIST_COM\" comment or marker segment, or out of memory";
    case wsq_err_table_alloc: return "out of memory for a Huffman table or the \"NIST_COM\" comment";
    // grow in wsq_nist_com.cpp returns this code when realloc fails, hence the comment case.
    case wsq_err_too_many_values: return "Huffman table with more than 257 values, or out of memory for the \"NIST_COM\" comment";
    case wsq_err_values_alloc: return "out of memory for Huffman table values";
    case wsq_err_coefficient_alloc: return "out of memory for the quantized coefficients";
    case wsq_err_raster_alloc: return "out of memory for the decoded image";
    case wsq_err_no_byte: return "the stream ends too early";
    case wsq_err_short: return "the stream ends inside a value";
    // Raised when fewer bits than a symbol's extra bits remain and a marker lies ahead.
    case wsq_err_marker_in_data: return "a marker interrupts the coded coefficients";
    // decode_huffman_blocks returns this both for a block naming an undefined slot and for a
    // coefficient count other than the expected total.
    case wsq_err_coefficients: return "corrupt coded data: undefined Huffman table, or too many or too few coefficients";
    case wsq_err_symbol: return "corrupt coded data: invalid Huffman code or symbol";
    case wsq_err_dimensions: return "the image is empty or too large";
    case wsq_err_not_soi: return "not a WSQ stream (no SOI marker)";
    case wsq_err_marker_before_frame: return "unexpected marker before the frame header";
    case wsq_err_marker_before_block: return "unexpected marker before a block";
    case wsq_err_marker_no_ff: return "invalid marker";
    case wsq_err_marker_range: return "unknown marker, or no quantization table";
    case wsq_err_table_marker: return "unexpected table marker";
    case wsq_err_no_lo_filter: return "no transform table (low-pass filter)";
    case wsq_err_no_hi_filter: return "no transform table (high-pass filter)";
    case wsq_err_scratch_alloc: return "out of memory for the wavelet synthesis";
    // Codes with no case here still return a usable string, never null.
    default: return "unknown WSQ error";
    }
}

}  // namespace lathmere
