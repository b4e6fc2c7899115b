// Lossless JPEG (SOF3, JFIF header, one component per scan, 8-bit samples) decoder.
#pragma once

#include <cstdint>

namespace lathmere {

// Decoded image: one sample plane per component. Per-component arrays are indexed by the
// component's position in the frame (0..3).
struct IMG_DAT {
    std::int32_t max_width;            // frame width X
    std::int32_t max_height;           // frame height Y
    std::int32_t pix_depth;            // 8 x component_count
    std::int32_t ppi;                  // from the JFIF density, or -1
    std::int32_t interleaved;          // -1 before the first scan, then 1 if the last scan had several components
    std::int32_t component_count;      // frame Nf
    std::int32_t component_depth;      // frame sample precision P
    std::int32_t h_factor[4];
    std::int32_t v_factor[4];
    std::int32_t sample_width[4];      // samples per line of each plane
    std::int32_t sample_height[4];     // lines of each plane
    std::uint8_t point_transform[4];
    std::uint8_t predictor[4];
    std::uint8_t* image[4];            // sample_width x sample_height bytes, row by row (malloc)
    std::int16_t* difference[4];       // never filled by the decoder; released if present
};

// Return codes. The shared readers add -39/-40 (stream too short) and -2..-6 (marker of the
// wrong kind, marker inside entropy-coded data).
constexpr int jpegl_ok = 0;
constexpr int jpegl_err_stream = -2;            // bad marker or table, interleaved scan, undefined table, bad predictor or units, no memory
constexpr int jpegl_err_app0 = -3;              // no APP0 (or unreadable length), extra bytes after a table, no memory for a plane
constexpr int jpegl_err_identifier = -4;        // JFIF identifier unreadable, table identifier outside 0..3/16..19, bad marker before the frame
constexpr int jpegl_err_not_jfif = -5;          // identifier not "JFIF", table defined twice, bad marker before a scan
constexpr int jpegl_err_version = -6;           // JFIF version unreadable, bad marker
constexpr int jpegl_err_units = -7;             // JFIF units unreadable
constexpr int jpegl_err_x_density = -8;         // JFIF horizontal density unreadable
constexpr int jpegl_err_y_density = -9;         // JFIF vertical density unreadable
constexpr int jpegl_err_thumb_width = -10;      // JFIF thumbnail width unreadable
constexpr int jpegl_err_thumb_height = -11;     // JFIF thumbnail height unreadable
constexpr int jpegl_err_thumbnail = -12;        // JFIF thumbnail present
constexpr int jpegl_err_precision = -13;        // sample precision other than 8
constexpr int jpegl_err_frame_components = -14; // frame with no component or more than 4
constexpr int jpegl_err_sampling = -15;         // sampling factor 0
constexpr int jpegl_err_dimensions = -16;       // width or height 0
constexpr int jpegl_err_scan_components = -17;  // scan with no component or more than 4
constexpr int jpegl_err_selector = -18;         // scan selector names no frame component
constexpr int jpegl_err_category = -19;         // Huffman value above 9
constexpr int jpegl_err_point_transform = -20;  // point transform not below the precision
constexpr int jpegl_err_no_scan = -21;          // a component has no scan
constexpr int jpegl_err_no_byte = -39;          // stream ends inside a one-byte read or entropy-coded data
constexpr int jpegl_err_short = -40;            // stream ends inside a segment
constexpr int jpegl_err_bad_code = -52;         // entropy-coded data matches no Huffman code

// Decodes a complete stream into a new record (owned by the caller, free_IMG_DAT with flag 1)
// and a lossy flag of 0. Returns 0, or a negative code with nothing handed out. Failures
// are described on standard error. A negative length reads as an empty stream.
int jpegl_decode_mem(IMG_DAT** img_dat, int* lossy, const unsigned char* data, int length);

// Copies the planes one after another in component order into one new buffer (malloc; the
// caller frees) and hands out its length, width, height, depth and ppi. -2 when it cannot be
// allocated or a plane is missing.
int get_IMG_DAT_image(unsigned char** data, int* length, int* width, int* height, int* depth, int* ppi,
                      const IMG_DAT* img_dat);

// Releases the record, its difference buffers and, when free_image is non-zero, its planes.
void free_IMG_DAT(IMG_DAT* img_dat, int free_image);

// Words for a return code of jpegl_decode_mem or get_IMG_DAT_image.
const char* jpegl_error_message(int code);

}  // namespace lathmere
