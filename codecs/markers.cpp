/*
 * Reads a two-byte marker and checks it against the set allowed at the caller's point in a WSQ or
 * lossless JPEG stream. Each reader first refuses a kind it does not know, then reads the value. A
 * failed read returns its own status unchanged, and *marker is written only when the value is
 * allowed.
 */
#include "codecs/markers.h"

#include "codecs/reader_codes.h"

namespace lathmere {

namespace {

bool is_wsq_table(std::uint16_t m) { return m == wsq_dtt || m == wsq_dqt || m == wsq_dht || m == wsq_com; }

bool is_jpegl_table(std::uint16_t m) { return m == jpegl_dht || m == jpegl_com; }

}  // namespace

int getc_marker_wsq(std::uint16_t* marker, int kind, byte_cursor& cur) {
    if (kind != wsq_kind_soi && kind != wsq_kind_tables_or_sof && kind != wsq_kind_tables_or_sob &&
        kind != wsq_kind_any)
        return wsq_marker_bad_kind;
    std::uint16_t m = 0;
    if (int rc = getc_ushort(&m, cur); rc != 0) return rc;
    switch (kind) {
    case wsq_kind_soi:
        if (m != wsq_soi) return wsq_marker_not_soi;
        break;
    case wsq_kind_tables_or_sof:
        if (!is_wsq_table(m) && m != wsq_sof) return wsq_marker_not_table_or_sof;
        break;
    case wsq_kind_tables_or_sob:
        if (!is_wsq_table(m) && m != wsq_sob) return wsq_marker_not_table_or_sob;
        break;
    default:
        // For the WSQ any kind, a marker must lie in 0xFFA0..0xFFA8, so EOI and DRT pass here
        // although neither table kind accepts them.
        if ((m >> 8) != 0xFF) return wsq_marker_no_ff;
        if (m < wsq_soi || m > wsq_com) return wsq_marker_out_of_range;
        break;
    }
    *marker = m;
    return reader_ok;
}

int getc_marker_jpegl(std::uint16_t* marker, int kind, byte_cursor& cur) {
    if (kind != jpegl_kind_soi && kind != jpegl_kind_app0 && kind != jpegl_kind_tables_or_sof &&
        kind != jpegl_kind_tables_or_sos && kind != jpegl_kind_any)
        return jpegl_marker_bad;
    std::uint16_t m = 0;
    if (int rc = getc_ushort(&m, cur); rc != 0) return rc;
    switch (kind) {
    case jpegl_kind_soi:
        if (m != jpegl_soi) return jpegl_marker_not_soi;
        break;
    case jpegl_kind_app0:
        if (m != jpegl_app0) return jpegl_marker_not_app0;
        break;
    case jpegl_kind_tables_or_sof:
        if (!is_jpegl_table(m) && m != jpegl_sof3) return jpegl_marker_not_table_or_sof;
        break;
    case jpegl_kind_tables_or_sos:
        if (!is_jpegl_table(m) && m != jpegl_sos) return jpegl_marker_not_table_or_sos;
        break;
    default:
        // The lossless JPEG any kind checks only that the high byte is 0xFF, so every marker code
        // passes here.
        if ((m >> 8) != 0xFF) return jpegl_marker_bad;
        break;
    }
    *marker = m;
    return reader_ok;
}

}  // namespace lathmere
