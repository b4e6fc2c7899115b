// jpegl_decode_mem: the order of segments in a lossless JPEG stream, from SOI to EOI.
#include <cstdio>

#include "codecs/jpegl_context.h"
#include "codecs/markers.h"

namespace lathmere {

namespace {

// Both are large arrays in one stack object: four tables, each with a 512-entry look-up, and the
// 10 x 512 difference table, which is built once per decode.
struct decode_context {
    huffman_table_jpegl slots[jpegl_huffman_slots];
    difference_table differences;
};

// SOI, the JFIF APP0 segment and the resolution it gives.
int read_header(int* ppi, byte_cursor& cur) {
    std::uint16_t marker = 0;
    // The stream must open with SOI and then APP0; getc_marker_jpegl rejects any other marker at
    // each step.
    if (int rc = getc_marker_jpegl(&marker, jpegl_kind_soi, cur); rc != 0) return rc;
    if (int rc = getc_marker_jpegl(&marker, jpegl_kind_app0, cur); rc != 0) return rc;
    jfif_header jfif{};
    if (int rc = getc_jfif_header(&jfif, cur); rc != 0) return rc;
    return get_ppi_jpegl(ppi, jfif);
}

// Table segments up to the marker `last`, which is left read.
int read_tables_until(std::uint16_t last, int kind, std::uint16_t* marker, huffman_table_jpegl* slots,
                      byte_cursor& cur) {
    // On success *marker equals `last` and its segment is still unread, so the caller reads the
    // frame or scan header next.
    while (*marker != last) {
        if (int rc = getc_table_segment_jpegl(*marker, slots, cur); rc != 0) return rc;
        if (int rc = getc_marker_jpegl(marker, kind, cur); rc != 0) return rc;
    }
    return jpegl_ok;
}

int check_every_component_scanned(const IMG_DAT& img_dat) {
    for (int k = 0; k < img_dat.component_count; ++k) {
        // A plane stays null when no scan named that component, so a stream whose scans skip a
        // component fails here.
        if (img_dat.image[k] == nullptr) {
            std::fprintf(stderr, "ERROR : jpegl_decode_mem : component %d has no scan\n", k);
            return jpegl_err_no_scan;
        }
    }
    return jpegl_ok;
}

int read_scan(IMG_DAT* img_dat, const frame_header_jpegl& frame, decode_context& ctx, byte_cursor& cur) {
    scan_header_jpegl scan{};
    if (int rc = getc_scan_header_jpegl(&scan, cur); rc != 0) return rc;
    int c = 0;
    if (int rc = update_IMG_DAT_decode(img_dat, &c, scan, frame, ctx.slots, cur); rc != 0) return rc;
    // Only scans with a single component are decoded; update_IMG_DAT_decode has already recorded
    // whether this one had several.
    if (img_dat->interleaved != 0) {
        std::fprintf(stderr, "ERROR: jpegl_decode_mem : Sorry, this decoder does not handle encoded data that is interleaved.\n");
        return jpegl_err_stream;
    }
    // The decoder is taken from slots[c], with c the position of the scan's component in the
    // frame.
    return decode_scan_jpegl(img_dat, c, ctx.slots[c].decoder, ctx.differences, cur);
}

}  // namespace

int jpegl_decode_mem(IMG_DAT** img_dat, int* lossy, const unsigned char* data, int length) {
    // A null buffer or a length of 0 or less gives an empty cursor, so the first marker read fails
    // with -39.
    byte_cursor cur{data, data != nullptr && length > 0 ? data + length : data};
    decode_context ctx;
    build_difference_table(ctx.differences);

    int ppi = -1;
    if (int rc = read_header(&ppi, cur); rc != 0) return rc;
    std::uint16_t marker = 0;
    if (int rc = getc_marker_jpegl(&marker, jpegl_kind_tables_or_sof, cur); rc != 0) return rc;
    if (int rc = read_tables_until(jpegl_sof3, jpegl_kind_tables_or_sof, &marker, ctx.slots, cur); rc != 0) return rc;

    frame_header_jpegl frame{};
    if (int rc = getc_frame_header_jpegl(&frame, cur); rc != 0) return rc;
    img_dat_ptr record;
    // From here the record is freed by img_dat_ptr on every failure, so nothing is handed out
    // unless the decode completes.
    if (int rc = setup_IMG_DAT_decode(&record, ppi, frame); rc != 0) return rc;

    if (int rc = getc_marker_jpegl(&marker, jpegl_kind_tables_or_sos, cur); rc != 0) return rc;
    // Each pass reads any table segments up to SOS and then one scan; EOI right after a scan, or
    // right after the frame, ends the loop.
    while (marker != jpegl_eoi) {
        if (int rc = read_tables_until(jpegl_sos, jpegl_kind_tables_or_sos, &marker, ctx.slots, cur); rc != 0)
            return rc;
        if (int rc = read_scan(record.get(), frame, ctx, cur); rc != 0) return rc;
        // Whatever follows a scan is taken as the next marker, without a kind.
        if (int rc = getc_ushort(&marker, cur); rc != 0) return rc;
    }
    // Components are checked only after EOI, so a stream with a frame and no scans fails here with
    // -21.
    if (int rc = check_every_component_scanned(*record); rc != 0) return rc;
    *img_dat = record.release();
    *lossy = 0;
    return jpegl_ok;
}

}  // namespace lathmere
