// The decoded-image record of a lossless JPEG stream: set up from the frame, updated by each scan.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "codecs/jpegl_context.h"

namespace lathmere {

namespace {

// Position in the frame of the component that a scan selector names, or -1.
int component_index(const frame_header_jpegl& frame, std::uint8_t selector) {
    for (int k = 0; k < frame.nf; ++k) {
        if (frame.c[k] == selector) return k;
    }
    return -1;
}

// Bytes of entropy-coded data before the first marker or the end of the stream.
std::size_t entropy_coded_length(const byte_cursor& data, bool* at_marker) {
    const unsigned char* p = data.next;
    *at_marker = false;
    while (p < data.end) {
        p = static_cast<const unsigned char*>(std::memchr(p, 0xFF, static_cast<std::size_t>(data.end - p)));
        if (p == nullptr || data.end - p < 2) break;
        if (p[1] != 0) {
            *at_marker = true;
            return static_cast<std::size_t>(p - data.next);
        }
        p += 2;
    }
    return static_cast<std::size_t>(data.end - data.next);
}

// Every sample takes at least one bit, so a plane larger than eight samples per byte of data
// cannot be decoded; refusing it first keeps a short stream from asking for a huge plane.
int check_plane_fits(long long samples, int k, const byte_cursor& data) {
    bool at_marker = false;
    const std::size_t length = entropy_coded_length(data, &at_marker);
    if (static_cast<unsigned long long>(samples) <= 8ull * length) return jpegl_ok;
    std::fprintf(stderr, "ERROR : update_IMG_DAT_decode : %lld samples of component %d cannot fit in %zu bytes of data\n",
                 samples, k, length);
    return at_marker ? jpegl_err_stream : jpegl_err_no_byte;
}

int allocate_plane(IMG_DAT* img_dat, int k, const byte_cursor& data) {
    const long long samples = static_cast<long long>(img_dat->sample_width[k]) * img_dat->sample_height[k];
    if (int rc = check_plane_fits(samples, k, data); rc != 0) return rc;
    std::free(img_dat->image[k]);
    img_dat->image[k] = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(samples)));
    if (img_dat->image[k] == nullptr) {
        std::fprintf(stderr, "ERROR : update_IMG_DAT_decode : malloc : img_dat->image[%d]\n", k);
        return jpegl_err_app0;
    }
    return jpegl_ok;
}

}  // namespace

int setup_IMG_DAT_decode(img_dat_ptr* img_dat, int ppi, const frame_header_jpegl& frame) {
    img_dat_ptr record(static_cast<IMG_DAT*>(std::calloc(1, sizeof(IMG_DAT))));
    if (!record) {
        std::fprintf(stderr, "ERROR : setup_IMG_DAT_decode : calloc : img_dat\n");
        return jpegl_err_stream;
    }
    record->max_width = frame.x;
    record->max_height = frame.y;
    record->pix_depth = 8 * frame.nf;
    record->ppi = ppi;
    record->interleaved = -1;
    record->component_count = frame.nf;
    record->component_depth = frame.precision;
    int hmax = 0, vmax = 0;
    for (int k = 0; k < frame.nf; ++k) {
        record->h_factor[k] = frame.hv[k] >> 4;
        record->v_factor[k] = frame.hv[k] & 0x0F;
        if (record->h_factor[k] > hmax) hmax = record->h_factor[k];
        if (record->v_factor[k] > vmax) vmax = record->v_factor[k];
    }
    for (int k = 0; k < frame.nf; ++k) {
        record->sample_width[k] = static_cast<std::int32_t>(std::ceil(static_cast<double>(record->h_factor[k]) / hmax * frame.x));
        record->sample_height[k] = static_cast<std::int32_t>(std::ceil(static_cast<double>(record->v_factor[k]) / vmax * frame.y));
    }
    *img_dat = std::move(record);
    return jpegl_ok;
}

int update_IMG_DAT_decode(IMG_DAT* img_dat, int* component, const scan_header_jpegl& scan,
                          const frame_header_jpegl& frame, const huffman_table_jpegl* slots, const byte_cursor& data) {
    img_dat->interleaved = scan.ns > 1 ? 1 : 0;
    for (int j = 0; j < scan.ns; ++j) {
        const int k = component_index(frame, scan.cs[j]);
        if (k < 0) {
            std::fprintf(stderr, "ERROR : update_IMG_DAT_decode : scan component %d is not in the frame\n", scan.cs[j]);
            return jpegl_err_selector;
        }
        if (j == 0) *component = k;
        // The table of a component is the one defined for its position, whatever the scan selects.
        if (!slots[k].defined) {
            std::fprintf(stderr, "ERROR : update_IMG_DAT_decode : huffman table %d not defined\n", k);
            return jpegl_err_stream;
        }
        if (scan.ah_al >= img_dat->component_depth) {
            std::fprintf(stderr, "ERROR : update_IMG_DAT_decode : point transform %d not below precision %d\n",
                         scan.ah_al, img_dat->component_depth);
            return jpegl_err_point_transform;
        }
        img_dat->point_transform[k] = scan.ah_al;
        img_dat->predictor[k] = scan.ss;
        // An interleaved scan is refused next, so it gets no planes.
        if (scan.ns == 1) {
            if (int rc = allocate_plane(img_dat, k, data); rc != 0) return rc;
        }
    }
    return jpegl_ok;
}

}  // namespace lathmere
