// Words for the return codes of the lossless JPEG decoder.
#include "codecs/jpegl.h"

namespace lathmere {

// Each result is a string literal that the caller must not free, and no code gets a null result.
const char* jpegl_error_message(int code) {
    switch (code) {
    case jpegl_ok: return "success";
    // Several codes are shared between header fields and later stages, so each message lists every
    // cause that can produce it.
    case jpegl_err_stream:
        return "not a lossless JPEG stream this decoder handles (no SOI, unexpected marker or table, "
               "interleaved scan, undefined Huffman table, marker inside the scan data, bad predictor or "
               "density units) or out of memory";
    // -3 comes from the APP0 length as well as from table and plane stages, hence the combined
    // wording.
    case jpegl_err_app0: return "no JFIF APP0 segment, or extra bytes after a Huffman table, or out of memory for a plane";
    case jpegl_err_identifier: return "unexpected marker before the frame, bad Huffman table identifier, or JFIF identifier cut short";
    case jpegl_err_not_jfif: return "unexpected marker before a scan, Huffman table defined twice, or APP0 segment not JFIF";
    case jpegl_err_version: return "bad marker, or JFIF version cut short";
    case jpegl_err_units: return "JFIF density units cut short";
    case jpegl_err_x_density: return "JFIF horizontal density cut short";
    case jpegl_err_y_density: return "JFIF vertical density cut short";
    case jpegl_err_thumb_width: return "JFIF thumbnail width cut short";
    case jpegl_err_thumb_height: return "JFIF thumbnail height cut short";
    case jpegl_err_thumbnail: return "JFIF thumbnail present";
    case jpegl_err_precision: return "sample precision other than 8 bits";
    case jpegl_err_frame_components: return "frame with no component or more than 4";
    case jpegl_err_sampling: return "sampling factor 0";
    case jpegl_err_dimensions: return "image width or height 0";
    case jpegl_err_scan_components: return "scan with no component or more than 4";
    case jpegl_err_selector: return "scan names a component that is not in the frame";
    case jpegl_err_category: return "Huffman table with a difference category above 9";
    case jpegl_err_point_transform: return "point transform not below the sample precision";
    case jpegl_err_no_scan: return "a component has no scan";
    // -39 is the shared reader code for a one-byte read or entropy-coded data that runs past the
    // end of the buffer.
    case jpegl_err_no_byte: return "stream ends too early";
    // -40 is the shared reader code for a multi-byte read or segment that runs past the end.
    case jpegl_err_short: return "stream ends inside a segment";
    case jpegl_err_bad_code: return "scan data matches no Huffman code";
    // Any code not listed above, positive values included, gets this generic text.
    default: return "unknown lossless JPEG error";
    }
}

}  // namespace lathmere
