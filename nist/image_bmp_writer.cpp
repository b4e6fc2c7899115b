// Our own BMP file writer: 24-bit rows, or 8-bit rows with a grey colour table for grey images.
#include "image_writers.h"

#include "codecs/malloc_ptr.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace lathmere {

namespace {

struct file_closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Both helpers write little-endian: put32 stores the low 16 bits first, so 0x12345678 becomes 78
// 56 34 12.
void put16(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
void put32(unsigned char* p, uint32_t v) {
    put16(p, v & 0xFFFF);
    put16(p + 2, v >> 16);
}

constexpr uint32_t headers_size = 14 + 40;

// File header, information header and, for 8 bits, the grey ramp.
size_t make_headers(unsigned char* out, int width, int height, int bit_count, uint32_t pixel_bytes) {
    // An 8-bit file carries 256 four-byte table entries (1024 bytes), so its pixels start at 54 +
    // 1024 = 1078. A 24-bit file has no table and its pixels start at 54. The zero fill leaves
    // compression and the reserved fields at 0.
    const uint32_t table_bytes = bit_count == 8 ? 1024 : 0;
    const uint32_t offset = headers_size + table_bytes;
    std::memset(out, 0, offset);
    out[0] = 'B';
    out[1] = 'M';
    put32(out + 2, offset + pixel_bytes);
    put32(out + 10, offset);
    put32(out + 14, 40);
    put32(out + 18, static_cast<uint32_t>(width));
    // A positive height marks the file's rows as stored bottom-up.
    put32(out + 22, static_cast<uint32_t>(height));
    put16(out + 26, 1);
    put16(out + 28, static_cast<uint32_t>(bit_count));
    for (uint32_t i = 0; i < table_bytes / 4; ++i) {
        unsigned char* e = out + headers_size + 4 * i;
        e[0] = e[1] = e[2] = static_cast<unsigned char>(i);
    }
    return offset;
}

// True only for an 8-bit bitmap whose table maps every index i to (i, i, i). That is the same ramp
// make_headers writes, so its indices can go into the file unchanged.
bool is_identity_grey(const dib* bitmap) {
    if (bitmap->header.bit_count != 8) return false;
    for (int i = 0; i < 256; ++i) {
        const dib_colour& c = bitmap->colours[i];
        if (c.red != i || c.green != i || c.blue != i) return false;
    }
    return true;
}

}  // namespace

int write_bmp_file(const dib* bitmap, const char* path) {
    if (!bitmap || !path) return writer_err_write;
    const int width = bitmap->header.width, height = bitmap->header.height;
    const bool grey = stored_pixels_of(bitmap) != stored_pixels::colour;
    const int bit_count = grey ? 8 : 24;
    int32_t pitch = 0;
    if (dib_row_pitch(width, bit_count, &pitch) != 0) return writer_err_write;
    const uint64_t pixel_bytes = static_cast<uint64_t>(pitch) * static_cast<uint64_t>(height);
    // Keeps the file size field, which is headers plus table plus pixels, within 32 bits.
    if (pixel_bytes > UINT32_MAX - headers_size - 1024) return writer_err_write;

    unsigned char headers[headers_size + 1024];
    const size_t header_bytes = make_headers(headers, width, height, bit_count, static_cast<uint32_t>(pixel_bytes));
    std::unique_ptr<std::FILE, file_closer> file(std::fopen(path, "wb"));
    if (!file) return writer_err_open;
    if (std::fwrite(headers, 1, header_bytes, file.get()) != header_bytes) return writer_err_write;

    // Bitmaps already laid out as the file wants them go out in one block.
    if (bitmap->header.bit_count == bit_count && (bit_count == 24 || is_identity_grey(bitmap))) {
        if (std::fwrite(bitmap->bits, 1, pixel_bytes, file.get()) != pixel_bytes) return writer_err_write;
    } else {
        // One row buffer of pitch bytes is allocated zeroed and reused for every row.
        malloc_ptr<unsigned char> row(calloc_array<unsigned char>(static_cast<size_t>(pitch)));
        if (!row) return writer_err_write;
        // Rows are written from y = height - 1 down to 0 to match the bottom-up order declared in
        // the header.
        for (int y = height - 1; y >= 0; --y) {
            if (grey)
                grey_row(bitmap, y, row.get());
            else
                bgr_row(bitmap, y, row.get());
            if (std::fwrite(row.get(), 1, static_cast<size_t>(pitch), file.get()) != static_cast<size_t>(pitch))
                return writer_err_write;
        }
    }
    // Closing through release reports a failed final flush. Early returns close the file through
    // file_closer without checking the result.
    return std::fclose(file.release()) == 0 ? 0 : writer_err_write;
}

}  // namespace lathmere
