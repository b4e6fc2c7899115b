/*
 * Decodes a complete WSQ stream held in memory into an 8-bit grey raster. read_header fills a
 * zeroed context with the tables found before SOF and with the frame header. Once the dimensions
 * pass their check, a second scan of the same bytes looks for the resolution, and the two trees
 * are built from width and height. The blocks are then Huffman-decoded into one coefficient
 * buffer, dequantized in place and reconstructed. Any nonzero code returns at once, and the
 * caller's outputs are written only when every step succeeds.
 */
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "codecs/malloc_ptr.h"
#include "codecs/markers.h"
#include "codecs/wsq.h"
#include "codecs/wsq_context.h"
#include "codecs/wsq_frame.h"
#include "codecs/wsq_huffman_blocks.h"
#include "codecs/wsq_nist_com.h"
#include "codecs/wsq_quantization.h"
#include "codecs/wsq_reconstruction.h"
#include "codecs/wsq_tables.h"
#include "codecs/wsq_trees.h"

namespace lathmere {

namespace {

// SOI, the table segments before the frame, and the frame header.
int read_header(wsq_context* ctx, byte_cursor& cur) {
    // The stream must begin with SOI; after it, table segments are read into ctx until the SOF
    // marker ends the loop.
    std::uint16_t marker = 0;
    if (int rc = getc_marker_wsq(&marker, wsq_kind_soi, cur); rc != 0) return rc;
    if (int rc = getc_marker_wsq(&marker, wsq_kind_tables_or_sof, cur); rc != 0) return rc;
    while (marker != wsq_sof) {
        if (int rc = read_table_segment(ctx, marker, cur); rc != 0) return rc;
        if (int rc = getc_marker_wsq(&marker, wsq_kind_tables_or_sof, cur); rc != 0) return rc;
    }
    return read_frame_header(&ctx->frame, cur);
}

}  // namespace

int wsq_decode_mem(unsigned char** raster, int* width, int* height, int* depth, int* ppi, int* lossy,
                   const unsigned char* data, int length) {
    // A null pointer or a negative length is treated as zero bytes of data.
    std::size_t size = (data == nullptr || length < 0) ? 0 : static_cast<std::size_t>(length);
    byte_cursor cur{data, data + size};
    // About 3 KB of tables: kept off the stack of callers with small stacks.
    auto ctx = calloc_array<wsq_context>(1);
    if (!ctx) return wsq_err_coefficient_alloc;
    if (int rc = read_header(ctx.get(), cur); rc != 0) return rc;

    const int w = ctx->frame.width;
    const int h = ctx->frame.height;
    const std::size_t pixels = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    // A width or height of 0 gives 0 pixels and is refused here, before any tree or buffer is
    // built.
    if (pixels == 0 || pixels > static_cast<std::size_t>(wsq_max_pixels)) return wsq_err_dimensions;

    int resolution = -1;
    // This scans from the start of data again, independent of cur; resolution stays -1 when no
    // "NIST_COM" comment comes before the first block.
    if (int rc = find_nistcom_ppi(&resolution, data, size); rc != 0) return rc;

    build_wavelet_tree(ctx->wavelet_tree, w, h);
    build_quant_tree(ctx->quant_tree, w, h);

    // The quantized coefficients, then (in place) their dequantized values.
    malloc_ptr<std::int32_t> coefficients(static_cast<std::int32_t*>(
        std::malloc((pixels + wsq_coefficient_padding) * sizeof(std::int32_t))));
    if (!coefficients) return wsq_err_coefficient_alloc;
    if (int rc = decode_huffman_blocks(ctx.get(), coefficients.get(), cur); rc != 0) return rc;
    // The dequantized floats overwrite the integer coefficients in the same storage.
    auto* values = reinterpret_cast<float*>(coefficients.get());
    if (int rc = dequantize(values, coefficients.get(), *ctx); rc != 0) return rc;
    unsigned char* out = nullptr;
    if (int rc = reconstruct_image(&out, values, *ctx); rc != 0) return rc;

    *raster = out;
    *width = w;
    *height = h;
    *depth = 8;
    *ppi = resolution;
    *lossy = 1;
    return 0;
}

}  // namespace lathmere
