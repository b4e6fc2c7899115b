// PNG files through libpng. Library errors come back as a failure code; nothing is printed.
#include "image_writers.h"

#include "codecs/malloc_ptr.h"

#include <cstdio>
#include <memory>

#include <png.h>

namespace lathmere {

namespace {

// Closes the file on every early return of write_png_file.
struct file_closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

[[noreturn]] void jump_back(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void stay_silent(png_structp, png_const_charp) {}

// A short write raises a libpng error, which jumps back into write_image and makes it return
// writer_err_write.
void write_to_file(png_structp png, png_bytep data, size_t length) {
    auto* file = static_cast<std::FILE*>(png_get_io_ptr(png));
    if (std::fwrite(data, 1, length, file) != length) png_error(png, "Write Error");
}
void flush_file(png_structp png) { std::fflush(static_cast<std::FILE*>(png_get_io_ptr(png))); }

struct png_writer {
    png_structp png = nullptr;
    png_infop info = nullptr;

    // Either pointer may stay null when creation fails, and write_png_file checks both before use.
    png_writer() {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, jump_back, stay_silent);
        if (png) info = png_create_info_struct(png);
    }
    png_writer(const png_writer&) = delete;
    png_writer& operator=(const png_writer&) = delete;
    ~png_writer() {
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    }
};

// Every library call; only plain values live in this frame, so the error jump leaks nothing.
int write_image(png_writer& w, const dib* bitmap, stored_pixels layout, unsigned char* row) {
    // Any libpng error raised after this point resumes here.
    if (setjmp(png_jmpbuf(w.png))) return writer_err_write;
    const int width = bitmap->header.width, height = bitmap->header.height;
    const bool bilevel = layout == stored_pixels::bilevel_white_zero || layout == stored_pixels::bilevel_black_zero;
    const int colour_type = layout == stored_pixels::colour ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY;
    // Bi-level images are written at 1 bit per pixel. Grey and colour images are written at 8 bits
    // per sample, with 1 or 3 samples.
    png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), bilevel ? 1 : 8,
                 colour_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(w.png, w.info);
    // PNG grey 0 is black; our bi-level rows have 1 for black.
    if (layout == stored_pixels::bilevel_white_zero) png_set_invert_mono(w.png);
    // bgr_row yields B, G, R, and this makes libpng store each pixel as R, G, B.
    if (layout == stored_pixels::colour) png_set_bgr(w.png);
    for (int y = 0; y < height; ++y) {
        if (bilevel) {
            // Bi-level rows go straight from the bitmap; only grey and colour rows go through the
            // scratch row.
            png_write_row(w.png, dib_row(bitmap, y));
            continue;
        }
        if (layout == stored_pixels::grey)
            grey_row(bitmap, y, row);
        else
            bgr_row(bitmap, y, row);
        png_write_row(w.png, row);
    }
    png_write_end(w.png, nullptr);
    return 0;
}

}  // namespace

int write_png_file(const dib* bitmap, const char* path) {
    if (!bitmap || !path) return writer_err_write;
    const stored_pixels layout = stored_pixels_of(bitmap);
    // A zero-filled scratch row of three bytes per pixel, the widest layout.
    malloc_ptr<unsigned char> row(calloc_array<unsigned char>(3 * static_cast<size_t>(bitmap->header.width)));
    png_writer writer;
    if (!row || !writer.png || !writer.info) return writer_err_write;
    // The file is opened only after the allocations succeed, so a failed allocation leaves no file
    // behind.
    std::unique_ptr<std::FILE, file_closer> file(std::fopen(path, "wb"));
    if (!file) return writer_err_open;
    png_set_write_fn(writer.png, file.get(), write_to_file, flush_file);
    if (int rc = write_image(writer, bitmap, layout, row.get()); rc) return rc;
    // The file is taken from its owner and closed here, so a failed close is reported as
    // writer_err_write. On earlier returns the owner closes it and the result is ignored.
    return std::fclose(file.release()) == 0 ? 0 : writer_err_write;
}

}  // namespace lathmere
