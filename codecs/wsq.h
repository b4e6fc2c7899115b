// WSQ grey-scale fingerprint decoder: one complete stream in memory to an 8-bit raster.
#pragma once

namespace lathmere {

// Status codes of wsq_decode_mem. Several codes have more than one cause, as the format's readers
// have always reported them; wsq_error_message names them all.
constexpr int wsq_ok = 0;
constexpr int wsq_err_segment = -2;            // bad Huffman segment, "NIST_COM" comment or skipped segment; memory
constexpr int wsq_err_table_alloc = -3;        // memory for Huffman counts or the "NIST_COM" list
constexpr int wsq_err_too_many_values = -4;    // a Huffman table with more than 257 values; memory for the comment list
constexpr int wsq_err_values_alloc = -5;       // memory for Huffman values
constexpr int wsq_err_coefficient_alloc = -20; // memory for the coefficients (dequantized in place)
constexpr int wsq_err_raster_alloc = -21;      // memory for the output raster
constexpr int wsq_err_no_byte = -39;           // the stream ended inside a byte read
constexpr int wsq_err_short = -40;             // the stream ended inside a value
constexpr int wsq_err_marker_in_data = -41;    // a marker inside the extra bits of a coefficient or run
constexpr int wsq_err_coefficients = -51;      // undefined Huffman table, or coefficients not matching the image
constexpr int wsq_err_symbol = -52;            // a Huffman symbol outside 1..254, or a code longer than 16 bits
constexpr int wsq_err_dimensions = -53;        // width or height 0, or more pixels than the decoder accepts
constexpr int wsq_err_not_soi = -88;           // the stream does not start with SOI
constexpr int wsq_err_marker_before_frame = -89;
constexpr int wsq_err_marker_before_block = -90;
constexpr int wsq_err_marker_no_ff = -91;      // a marker not starting with 0xFF
constexpr int wsq_err_marker_range = -92;      // a marker outside 0xFFA0..0xFFA8; also no quantization table
constexpr int wsq_err_table_marker = -93;      // a table marker that is not DTT, DQT, DHT or COM (DRT included)
constexpr int wsq_err_no_lo_filter = -95;      // no transform table (low-pass filter) at synthesis
constexpr int wsq_err_no_hi_filter = -96;      // no transform table (high-pass filter) at synthesis
constexpr int wsq_err_scratch_alloc = -97;     // memory for the synthesis (node outputs and line buffers)

// Largest number of pixels accepted, refused before any image-sized allocation.
constexpr long long wsq_max_pixels = 1LL << 26;

// Decodes a WSQ stream. On success *raster receives width * height bytes, rows top to bottom
// without padding (malloc'd: the caller frees it), *depth 8, *ppi the "PPI" of the "NIST_COM"
// comment or -1, *lossy 1, and the call returns 0. On failure it returns a negative code above and
// leaves the outputs untouched.
int wsq_decode_mem(unsigned char** raster, int* width, int* height, int* depth, int* ppi, int* lossy,
                   const unsigned char* data, int length);

// Words for a status code of wsq_decode_mem, for people reading a log or an error box.
const char* wsq_error_message(int code);

}  // namespace lathmere
