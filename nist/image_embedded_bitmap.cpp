/*
 * Turns a bitmap file held in memory into upright rows of samples with no padding. read_layout
 * parses the file header and then either the 12-byte core header or an information header of 40
 * bytes or more into a bmp_layout, checking that offsets and rows lie within the data. That layout
 * then drives one of two readers. read_uncompressed copies stored rows, or expands them through a
 * grey table built from the colour table. read_rle8 decodes 8-bit runs. The output buffer is
 * allocated zeroed and is handed out only on success.
 */
#include "image_embedded_bitmap.h"

#include "codecs/malloc_ptr.h"
#include "image_paths.h"

#include <cstdint>
#include <cstring>

namespace lathmere {

namespace {

uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Parsed header values. height is always held positive, and top_down records that the file gave a
// negative height.
struct bmp_layout {
    int width = 0;
    int height = 0;
    bool top_down = false;
    int bit_count = 0;
    uint32_t compression = 0;
    uint32_t colours_used = 0;
    size_t table_start = 0;     // end of the information header, where the colour table begins
    size_t entry_size = 4;      // bytes per colour-table entry (3 in files with the old core header)
    size_t pixel_start = 0;
};

constexpr uint32_t bi_rgb = 0;
constexpr uint32_t bi_rle8 = 1;
constexpr size_t file_header_size = 14;

int read_information_header(const unsigned char* data, size_t length, bmp_layout* l) {
    if (length < file_header_size + 4 || data[0] != 'B' || data[1] != 'M') return bmp_err_layout;
    const uint32_t header_size = le32(data + 14);
    // A 12-byte core header holds a 16-bit width and height and has no compression or colour
    // count, so those stay 0.
    if (header_size == 12) {
        if (length < file_header_size + 12) return bmp_err_layout;
        l->width = le16(data + 18);
        l->height = le16(data + 20);
        l->bit_count = le16(data + 24);
        l->entry_size = 3;
    } else if (header_size >= 40 && header_size <= length - file_header_size) {
        // The range check on header_size guarantees at least 54 bytes of data, which covers every
        // field read here up to colours_used at offset 46.
        const auto width = static_cast<int32_t>(le32(data + 18));
        const auto height = static_cast<int32_t>(le32(data + 22));
        // INT32_MIN is refused because negating it would overflow.
        if (height == INT32_MIN) return bmp_err_layout;
        l->width = width;
        l->top_down = height < 0;
        l->height = height < 0 ? -height : height;
        l->bit_count = le16(data + 28);
        l->compression = le32(data + 30);
        l->colours_used = le32(data + 46);
    } else {
        return bmp_err_layout;
    }
    l->table_start = file_header_size + header_size;
    return 0;
}

// Bytes of one stored row of an uncompressed file: padded to a multiple of 4.
size_t stored_row_size(const bmp_layout& l) {
    // Example: width 10 at 24 bits is 240 bits, rounded up to 256 bits, which is 32 bytes. At 1
    // bit the same width takes 4 bytes.
    return ((static_cast<size_t>(l.width) * static_cast<size_t>(l.bit_count) + 31) / 32) * 4;
}

int read_layout(const unsigned char* data, size_t length, bmp_layout* l) {
    if (int rc = read_information_header(data, length, l); rc) return rc;
    if (l->bit_count != 1 && l->bit_count != 4 && l->bit_count != 8 && l->bit_count != 24) return bmp_err_unsupported;
    if (l->compression != bi_rgb && l->compression != bi_rle8) return bmp_err_unsupported;
    // Run-length data is always stored bottom-up, one byte per pixel.
    if (l->compression == bi_rle8 && (l->bit_count != 8 || l->top_down)) return bmp_err_unsupported;
    if (l->width < 1 || l->height < 1) return bmp_err_layout;
    l->pixel_start = le32(data + 10);
    if (l->pixel_start < l->table_start || l->pixel_start > length) return bmp_err_layout;
    if (static_cast<long long>(l->width) * l->height > max_decoded_pixels) return bmp_err_memory;
    // Only uncompressed data is checked here for height full rows. RLE8 data is bounded by
    // read_rle8 as it decodes.
    if (l->compression == bi_rgb && stored_row_size(*l) > (length - l->pixel_start) / static_cast<size_t>(l->height))
        return bmp_err_layout;
    return 0;
}

// Grey level of each colour-table entry of a 1- or 4-bit file; entries the table lacks are black.
int read_grey_table(const unsigned char* data, const bmp_layout& l, uint8_t grey[16]) {
    const uint32_t entries = 1u << l.bit_count;
    // A colours_used of 0, or one not below 2 or 16, means the full table. Example: a 4-bit file
    // with 5 colours used reads 5 entries and leaves indices 5 to 15 black.
    const uint32_t count = l.colours_used != 0 && l.colours_used < entries ? l.colours_used : entries;
    if (l.table_start + count * l.entry_size > l.pixel_start) return bmp_err_layout;
    std::memset(grey, 0, 16);
    for (uint32_t i = 0; i < count; ++i) {
        const unsigned char* e = data + l.table_start + i * l.entry_size;
        const unsigned b = e[0], g = e[1], r = e[2];
        // Weighted luminance with rounding, read in the entry's blue, green, red byte order. White
        // (255, 255, 255) gives (255000 + 500) / 1000 = 255.
        grey[i] = static_cast<uint8_t>((r * 299 + g * 587 + b * 114 + 500) / 1000);
    }
    return 0;
}

void expand_1bit(const unsigned char* src, unsigned char* dst, int width, const uint8_t grey[16]) {
    // Bits are read most significant first, so pixel 9 is bit 6 of byte 1.
    for (int x = 0; x < width; ++x) dst[x] = grey[(src[x >> 3] >> (7 - (x & 7))) & 1];
}

void expand_4bit(const unsigned char* src, unsigned char* dst, int width, const uint8_t grey[16]) {
    for (int x = 0; x < width; ++x) dst[x] = grey[(src[x >> 1] >> (4 - 4 * (x & 1))) & 0x0F];
}

int read_uncompressed(const unsigned char* data, const bmp_layout& l, unsigned char* out) {
    const size_t row_size = stored_row_size(l);
    uint8_t grey[16];
    if (l.bit_count < 8) {
        if (int rc = read_grey_table(data, l, grey); rc) return rc;
    }
    const size_t out_row = static_cast<size_t>(l.width) * (l.bit_count == 24 ? 3 : 1);
    for (int k = 0; k < l.height; ++k) {
        const unsigned char* src = data + l.pixel_start + static_cast<size_t>(k) * row_size;
        // Stored row k goes to output row k in a top-down file and to height - 1 - k in a
        // bottom-up one, so output row 0 is always the top.
        unsigned char* dst = out + static_cast<size_t>(l.top_down ? k : l.height - 1 - k) * out_row;
        if (l.bit_count == 1)
            expand_1bit(src, dst, l.width, grey);
        else if (l.bit_count == 4)
            expand_4bit(src, dst, l.width, grey);
        else
            std::memcpy(dst, src, out_row);
    }
    return 0;
}

// Run-length lines fill rows from the bottom up; runs and literals are cut at the row's end, and
// decoding stops at the end of the data or after the top row.
void read_rle8(const unsigned char* data, size_t length, const bmp_layout& l, unsigned char* out) {
    const unsigned char* p = data + l.pixel_start;
    const unsigned char* end = data + length;
    const size_t width = static_cast<size_t>(l.width);
    int y = l.height - 1;
    size_t x = 0;
    while (y >= 0 && end - p >= 2) {
        const unsigned count = p[0], value = p[1];
        p += 2;
        unsigned char* row = out + static_cast<size_t>(y) * width;
        if (count > 0) {
            // An encoded pair writes count copies of value; for example, 03 05 writes three 5s. x
            // never passes width, so width - x cannot wrap.
            const size_t n = count < width - x ? count : width - x;
            std::memset(row + x, static_cast<int>(value), n);
            x += n;
        } else if (value == 0 || value == 1) {
            --y;
            x = 0;
        } else if (value == 2) {
            // For escape 2, the next two bytes, or as many as remain, are skipped, and x and y are
            // left unchanged.
            p += end - p < 2 ? end - p : 2;
        } else {
            // Absolute mode: value literal bytes are taken as far as the data reaches and stored
            // up to the row's end. An odd count is followed by one pad byte.
            const size_t available = static_cast<size_t>(end - p);
            const size_t taken = value < available ? value : available;
            const size_t n = taken < width - x ? taken : width - x;
            std::memcpy(row + x, p, n);
            x += n;
            p += taken;
            if ((value & 1) && p < end) ++p;
        }
    }
}

}  // namespace

int read_embedded_bitmap(const unsigned char* data, size_t length, unsigned char** samples, int* width,
                         int* height, int* bytes_per_pixel) {
    if (!data) return bmp_err_layout;
    bmp_layout l;
    if (int rc = read_layout(data, length, &l); rc) return rc;

    const int pixel_bytes = l.bit_count == 24 ? 3 : 1;
    const size_t out_size = static_cast<size_t>(l.width) * static_cast<size_t>(l.height) * pixel_bytes;
    // The buffer is zero-filled so pixels that run-length data never reaches stay 0. Its size
    // cannot overflow, because read_layout capped width times height.
    malloc_ptr<unsigned char> out(static_cast<unsigned char*>(std::calloc(out_size, 1)));
    if (!out) return bmp_err_memory;
    if (l.compression == bi_rle8) {
        read_rle8(data, length, l, out.get());
    } else if (int rc = read_uncompressed(data, l, out.get()); rc) {
        return rc;
    }
    *samples = out.release();
    *width = l.width;
    *height = l.height;
    *bytes_per_pixel = pixel_bytes;
    return 0;
}

}  // namespace lathmere
