// Baseline JPEG image records, through libjpeg. Library errors come back as a failure code (the
// error manager jumps back to the decoding function), and the library's warnings are not printed.
#include "image_paths.h"

#include "NIST.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

namespace lathmere {

namespace {

constexpr int jpegb_err_memory = -2;
constexpr int jpegb_err_library = -3;
// More scans than any real progressive stream has; a hostile stream could otherwise ask for millions.
constexpr int jpegb_max_scans = 1000;

struct jpeg_reader {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    jpeg_source_mgr source{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump{};
    bool created = false;

    jpeg_reader() = default;
    jpeg_reader(const jpeg_reader&) = delete;
    jpeg_reader& operator=(const jpeg_reader&) = delete;
    ~jpeg_reader() {
        if (created) jpeg_destroy_decompress(&cinfo);
    }
};

jpeg_reader* reader_of(j_common_ptr cinfo) { return static_cast<jpeg_reader*>(cinfo->client_data); }

[[noreturn]] void jump_back(j_common_ptr cinfo) { std::longjmp(reader_of(cinfo)->jump, 1); }
void stay_silent(j_common_ptr) {}

void stop_after_too_many_scans(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > jpegb_max_scans) ERREXIT(cinfo, JERR_NOT_COMPILED);
}

// The whole stream is in the buffer from the start: asking for more is an error.
void init_source(j_decompress_ptr) {}
boolean fill_input_buffer(j_decompress_ptr cinfo) {
    ERREXIT(cinfo, JERR_INPUT_EOF);
    return FALSE;
}
void skip_input_data(j_decompress_ptr cinfo, long count) {
    if (count <= 0) return;
    jpeg_source_mgr* src = cinfo->src;
    if (static_cast<unsigned long>(count) > src->bytes_in_buffer) ERREXIT(cinfo, JERR_INPUT_EOF);
    src->next_input_byte += count;
    src->bytes_in_buffer -= static_cast<size_t>(count);
}
void term_source(j_decompress_ptr) {}

// Resolution from the JFIF density: 0 and the ppi (-1 without a unit), or -2 for an unknown unit.
int get_ppi_jpegb(int* ppi, const jpeg_decompress_struct& cinfo) {
    switch (cinfo.density_unit) {
    case 0: *ppi = -1; return 0;
    case 1: *ppi = cinfo.X_density; return 0;
    case 2: *ppi = static_cast<int>(cinfo.X_density * 2.54 + 0.5); return 0;
    default:
        std::fprintf(stderr, "ERROR : get_ppi_jpegb : ");
        std::fprintf(stderr, "illegal density unit = %u\n", static_cast<unsigned>(cinfo.density_unit));
        return jpegb_err_memory;
    }
}

void attach(jpeg_reader& r, const unsigned char* data, size_t length) {
    r.cinfo.err = jpeg_std_error(&r.errors);
    r.errors.error_exit = jump_back;
    r.errors.output_message = stay_silent;
    r.cinfo.client_data = &r;
    r.source.next_input_byte = data;
    r.source.bytes_in_buffer = length;
    r.source.init_source = init_source;
    r.source.fill_input_buffer = fill_input_buffer;
    r.source.skip_input_data = skip_input_data;
    r.source.resync_to_restart = jpeg_resync_to_restart;
    r.source.term_source = term_source;
    r.progress.progress_monitor = stop_after_too_many_scans;
}

// Everything between the library's first and last call. Only plain values live in this frame, so
// the jump back from the error manager leaves nothing unreleased; the caller owns the rest.
int run_decompressor(jpeg_reader& r, malloc_ptr<unsigned char>& output, decoded_raster* out) {
    if (setjmp(r.jump)) return jpegb_err_library;
    r.created = true;
    jpeg_create_decompress(&r.cinfo);  // keeps the error manager and client data set by attach
    r.cinfo.src = &r.source;
    r.cinfo.progress = &r.progress;
    jpeg_read_header(&r.cinfo, TRUE);
    if (static_cast<long long>(r.cinfo.image_width) * r.cinfo.image_height > max_decoded_pixels)
        return jpegb_err_library;
#ifdef JCS_EXTENSIONS
    // libjpeg-turbo writes colour pixels in the bitmap's own order, which saves a pass over them.
    if (r.cinfo.out_color_space == JCS_RGB) r.cinfo.out_color_space = JCS_EXT_BGR;
#endif
    jpeg_start_decompress(&r.cinfo);

    const size_t stride = static_cast<size_t>(r.cinfo.output_width) * static_cast<size_t>(r.cinfo.output_components);
    const size_t bytes = stride * r.cinfo.output_height;
    output.reset(static_cast<unsigned char*>(std::malloc(bytes ? bytes : 1)));
    if (!output) return jpegb_err_memory;
    while (r.cinfo.output_scanline < r.cinfo.output_height) {
        JSAMPROW row = output.get() + r.cinfo.output_scanline * stride;
        jpeg_read_scanlines(&r.cinfo, &row, 1);
    }
    out->length = bytes;
    out->width = static_cast<int>(r.cinfo.output_width);
    out->height = static_cast<int>(r.cinfo.output_height);
    out->depth = 8 * r.cinfo.output_components;
    out->swap = r.cinfo.out_color_space == JCS_RGB;
    out->lossy = 1;
    if (int rc = get_ppi_jpegb(&out->ppi, r.cinfo); rc) return rc;
    jpeg_finish_decompress(&r.cinfo);
    return 0;
}

}  // namespace

int decode_jpegb(image_bytes bytes, decoded_raster* out) {
    if (!passes_jpeg_signature(bytes.data, bytes.length)) return NISTCodes::ImageUnreadable;
    jpeg_reader reader;
    attach(reader, bytes.data, bytes.length);
    malloc_ptr<unsigned char> output;
    if (run_decompressor(reader, output, out) != 0) return NISTCodes::ImageUnreadable;
    const size_t length = out->length;
    out->take(output.release(), length);
    return 0;
}

}  // namespace lathmere
