// Readers of the JFIF APP0, SOF3 and SOS segments of a lossless JPEG stream.
#include <cstdio>
#include <cstring>

#include "codecs/jpegl_context.h"

namespace lathmere {

// The segment length is read only to move past it; it does not bound the fields, which are read
// one after another from the cursor.
int getc_jfif_header(jfif_header* header, byte_cursor& cur) {
    // Each field has its own code when the stream ends inside it.
    std::uint16_t length = 0;
    if (getc_ushort(&length, cur) != 0) return jpegl_err_app0;
    auto* id = reinterpret_cast<unsigned char*>(header->identifier);
    // The five bytes include the terminator, so the memcmp below accepts only "JFIF" followed by a
    // zero byte.
    if (getc_bytes(id, sizeof header->identifier, cur) != 0) return jpegl_err_identifier;
    if (std::memcmp(header->identifier, "JFIF", 5) != 0) return jpegl_err_not_jfif;
    if (getc_ushort(&header->version, cur) != 0) return jpegl_err_version;
    if (getc_byte(&header->units, cur) != 0) return jpegl_err_units;
    if (getc_ushort(&header->x_density, cur) != 0) return jpegl_err_x_density;
    if (getc_ushort(&header->y_density, cur) != 0) return jpegl_err_y_density;
    if (getc_byte(&header->thumb_width, cur) != 0) return jpegl_err_thumb_width;
    if (getc_byte(&header->thumb_height, cur) != 0) return jpegl_err_thumb_height;
    // Any thumbnail is refused, so no thumbnail pixels ever need to be skipped.
    if (header->thumb_width != 0 || header->thumb_height != 0) return jpegl_err_thumbnail;
    return jpegl_ok;
}

int get_ppi_jpegl(int* ppi, const jfif_header& header) {
    // JFIF units: 0 gives only an aspect ratio, 1 means dots per inch and 2 dots per centimetre;
    // only the horizontal density is used.
    switch (header.units) {
    case 0:
        *ppi = -1;
        return jpegl_ok;
    case 1:
        *ppi = header.x_density;
        return jpegl_ok;
    case 2:
        *ppi = static_cast<int>(header.x_density * 2.54 + 0.5);
        return jpegl_ok;
    default:
        return jpegl_err_stream;
    }
}

namespace {

int check_frame(const frame_header_jpegl& frame) {
    // Runs after every field has been read, so a bad precision is reported even when the rest of
    // the frame is well formed.
    if (frame.precision != jpegl_precision) {
        std::fprintf(stderr, "ERROR : getc_frame_header_jpegl : sample precision %d not supported, only %d\n",
                     frame.precision, jpegl_precision);
        return jpegl_err_precision;
    }
    if (frame.x == 0 || frame.y == 0) {
        std::fprintf(stderr, "ERROR : getc_frame_header_jpegl : image size %d x %d not supported\n", frame.x,
                     frame.y);
        return jpegl_err_dimensions;
    }
    for (int k = 0; k < frame.nf; ++k) {
        // The high nibble is the horizontal and the low nibble the vertical sampling factor: 0x11
        // passes, while 0x10 and 0x01 fail.
        if ((frame.hv[k] >> 4) == 0 || (frame.hv[k] & 0x0F) == 0) {
            std::fprintf(stderr, "ERROR : getc_frame_header_jpegl : sampling factors 0x%02X of component %d\n",
                         frame.hv[k], k);
            return jpegl_err_sampling;
        }
    }
    return jpegl_ok;
}

}  // namespace

int getc_frame_header_jpegl(frame_header_jpegl* frame, byte_cursor& cur) {
    std::uint16_t length = 0;
    if (int rc = getc_ushort(&length, cur); rc != 0) return rc;
    if (int rc = getc_byte(&frame->precision, cur); rc != 0) return rc;
    // SOF field order is precision, lines (Y) and then samples per line (X), so y is read before
    // x.
    if (int rc = getc_ushort(&frame->y, cur); rc != 0) return rc;
    if (int rc = getc_ushort(&frame->x, cur); rc != 0) return rc;
    if (int rc = getc_byte(&frame->nf, cur); rc != 0) return rc;
    // Checking nf before the loop keeps the three 4-entry component arrays from overflowing.
    if (frame->nf == 0 || frame->nf > jpegl_max_components) {
        std::fprintf(stderr, "ERROR : getc_frame_header_jpegl : %d components not in range 1 - %d\n", frame->nf,
                     jpegl_max_components);
        return jpegl_err_frame_components;
    }
    for (int k = 0; k < frame->nf; ++k) {
        if (int rc = getc_byte(&frame->c[k], cur); rc != 0) return rc;
        if (int rc = getc_byte(&frame->hv[k], cur); rc != 0) return rc;
        if (int rc = getc_byte(&frame->tq[k], cur); rc != 0) return rc;
    }
    return check_frame(*frame);
}

int getc_scan_header_jpegl(scan_header_jpegl* scan, byte_cursor& cur) {
    std::uint16_t length = 0;
    // The length is not checked against ns; the fields are read one after another from the cursor.
    if (int rc = getc_ushort(&length, cur); rc != 0) return rc;
    if (int rc = getc_byte(&scan->ns, cur); rc != 0) return rc;
    if (scan->ns == 0 || scan->ns > jpegl_max_components) {
        std::fprintf(stderr, "ERROR : getc_scan_header_jpegl : %d scan components not in range 1 - %d\n", scan->ns,
                     jpegl_max_components);
        return jpegl_err_scan_components;
    }
    for (int j = 0; j < scan->ns; ++j) {
        if (int rc = getc_byte(&scan->cs[j], cur); rc != 0) return rc;
        unsigned char tables = 0;
        if (int rc = getc_byte(&tables, cur); rc != 0) return rc;
        // Only the high nibble, the DC table selector, is kept; the low nibble, the AC selector,
        // is dropped.
        scan->td[j] = static_cast<std::uint8_t>(tables >> 4);
    }
    // In a lossless scan Ss carries the predictor selection and the low nibble of ah_al the point
    // transform; neither is checked here.
    if (int rc = getc_byte(&scan->ss, cur); rc != 0) return rc;
    if (int rc = getc_byte(&scan->se, cur); rc != 0) return rc;
    return getc_byte(&scan->ah_al, cur);
}

}  // namespace lathmere
