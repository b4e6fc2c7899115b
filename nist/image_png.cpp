// PNG image records, through libpng reading from memory. Library errors come back as a failure
// code (the error handler jumps back to the decoding function); nothing is printed.
#include "image_paths.h"

#include "NIST.h"

#include <cstring>

#include <png.h>

namespace lathmere {

namespace {

// Reading cursor over the record's bytes, with position never past length.
struct png_source {
    const unsigned char* data;
    size_t length;
    size_t position;
};

// A request past the end raises a libpng error instead of returning short data. The error jumps
// back to the setjmp point in read_header or read_rows.
void read_source(png_structp png, png_bytep out, size_t count) {
    auto* s = static_cast<png_source*>(png_get_io_ptr(png));
    if (count > s->length - s->position) png_error(png, "Read Error");
    std::memcpy(out, s->data + s->position, count);
    s->position += count;
}

// The error handler never returns; it jumps to the setjmp point of whichever function is running.
[[noreturn]] void jump_back(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void stay_silent(png_structp, png_const_charp) {}

struct png_reader {
    png_structp png = nullptr;
    png_infop info = nullptr;

    // Either pointer may stay null when creation fails, and decode_png checks both before any
    // other libpng call.
    png_reader() {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, jump_back, stay_silent);
        if (png) info = png_create_info_struct(png);
    }
    png_reader(const png_reader&) = delete;
    png_reader& operator=(const png_reader&) = delete;
    ~png_reader() {
        // Info is destroyed only when it was created.
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

// The header, checked before anything image-sized is allocated: 0 or -303.
int read_header(png_reader& r, decoded_raster* out) {
    // Only plain values live in this frame, so the jump back leaves nothing to release; the
    // reader's destructor frees the libpng state.
    if (setjmp(png_jmpbuf(r.png))) return NISTCodes::ImageUnreadable;
    png_read_info(r.png, r.info);
    // Only 8-bit samples are accepted, so 1, 2, 4 and 16-bit images are refused.
    if (png_get_bit_depth(r.png, r.info) != 8) return NISTCodes::ImageUnreadable;
    // Lets png_read_image deliver interlaced images as full rows.
    png_set_interlace_handling(r.png);
    // Colour pixels come in the bitmap's own order, blue first.
    if (png_get_color_type(r.png, r.info) == PNG_COLOR_TYPE_RGB) png_set_bgr(r.png);
    png_read_update_info(r.png, r.info);
    const png_uint_32 width = png_get_image_width(r.png, r.info);
    const png_uint_32 height = png_get_image_height(r.png, r.info);
    const int channels = png_get_channels(r.png, r.info);
    // Grey-alpha and RGBA samples (depth 16 and 32) make no bitmap.
    if (channels != 1 && channels != 3) return NISTCodes::ImageUnreadable;
    // Example: 8192 x 8192 = 2^26 is accepted, and one more row is refused.
    if (static_cast<long long>(width) * height > max_decoded_pixels) return NISTCodes::ImageUnreadable;
    out->width = static_cast<int>(width);
    out->height = static_cast<int>(height);
    out->depth = 8 * channels;
    out->swap = false;
    return 0;
}

int read_rows(png_reader& r, png_bytepp rows) {
    if (setjmp(png_jmpbuf(r.png))) return NISTCodes::ImageUnreadable;
    png_read_image(r.png, rows);
    return 0;
}

}  // namespace

int decode_png(image_bytes bytes, decoded_raster* out) {
    png_reader reader;
    if (!reader.png || !reader.info) return NISTCodes::ImageUnreadable;
    png_source source{bytes.data, bytes.length, 0};
    png_set_read_fn(reader.png, &source, read_source);
    if (int rc = read_header(reader, out); rc) return rc;

    // Rows are packed without padding, as decoded_raster requires: stride is width times 1 or 3.
    const size_t stride = static_cast<size_t>(out->width) * static_cast<size_t>(out->depth / 8);
    const size_t length = stride * static_cast<size_t>(out->height);
    const size_t height = static_cast<size_t>(out->height);
    malloc_ptr<unsigned char> samples(static_cast<unsigned char*>(std::malloc(length)));
    // One pointer per row into samples, so png_read_image fills a single top-down buffer.
    malloc_ptr<png_bytep> rows(static_cast<png_bytepp>(std::malloc(height * sizeof(png_bytep))));
    if (!samples || !rows) return NISTCodes::ImageUnreadable;
    for (size_t y = 0; y < height; ++y) rows.get()[y] = samples.get() + y * stride;
    // On failure both buffers are freed by their owners, and out keeps its header fields but no
    // samples.
    if (int rc = read_rows(reader, rows.get()); rc) return rc;
    out->take(samples.release(), length);
    return 0;
}

}  // namespace lathmere
