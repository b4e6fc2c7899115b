// The state of one lossless JPEG decode and the stages that fill it.
#pragma once

#include <cstdint>

#include "codecs/byte_cursor.h"
#include "codecs/huffman.h"
#include "codecs/jpegl.h"
#include "codecs/malloc_ptr.h"

namespace lathmere {

constexpr int jpegl_max_components = 4;
constexpr int jpegl_huffman_slots = 4;
constexpr int jpegl_max_huffman_values = 16;
constexpr int jpegl_max_category = 9;  // differences -511..511
constexpr int jpegl_precision = 8;

struct huffman_table_jpegl {
    bool defined = false;
    std::uint8_t identifier = 0;  // 16..19
    malloc_ptr<unsigned char> counts;
    malloc_ptr<unsigned char> values;
    huffman_decoder decoder{};
};

struct jfif_header {
    std::uint16_t version;
    char identifier[5];
    std::uint8_t units;
    std::uint16_t x_density;
    std::uint16_t y_density;
    std::uint8_t thumb_width;
    std::uint8_t thumb_height;
};

struct frame_header_jpegl {
    std::uint8_t precision;
    std::uint16_t x;
    std::uint16_t y;
    std::uint8_t nf;
    std::uint8_t c[jpegl_max_components];
    std::uint8_t hv[jpegl_max_components];
    std::uint8_t tq[jpegl_max_components];
};

struct scan_header_jpegl {
    std::uint8_t ns;
    std::uint8_t cs[jpegl_max_components];
    std::uint8_t td[jpegl_max_components];
    std::uint8_t ss;
    std::uint8_t se;
    std::uint8_t ah_al;
};

// Difference that a category and its extra bits stand for.
using difference_table = std::int16_t[jpegl_max_category + 1][512];

struct img_dat_deleter {
    void operator()(IMG_DAT* p) const { free_IMG_DAT(p, 1); }
};
using img_dat_ptr = std::unique_ptr<IMG_DAT, img_dat_deleter>;

// jpegl_headers.cpp: the JFIF APP0 segment after its marker (-3..-12), the resolution it gives
// (-2 for unknown units), and the SOF3 and SOS segments after their markers.
int getc_jfif_header(jfif_header* header, byte_cursor& cur);
int get_ppi_jpegl(int* ppi, const jfif_header& header);
int getc_frame_header_jpegl(frame_header_jpegl* frame, byte_cursor& cur);
int getc_scan_header_jpegl(scan_header_jpegl* scan, byte_cursor& cur);

// jpegl_tables.cpp: one DHT segment into its slot (-2..-5, -19), or the segment that `marker`
// opens between the other segments: DHT, COM (read and dropped), anything else -2.
int getc_huffman_table_jpegl(huffman_table_jpegl* slots, byte_cursor& cur);
int getc_table_segment_jpegl(std::uint16_t marker, huffman_table_jpegl* slots, byte_cursor& cur);

// jpegl_img_dat.cpp: the record from the frame; the per-component settings and plane of a scan.
// `data` is the entropy-coded data that follows the scan header, against which plane sizes are
// checked before allocation.
int setup_IMG_DAT_decode(img_dat_ptr* img_dat, int ppi, const frame_header_jpegl& frame);
// *component receives the position of the scan's first component.
int update_IMG_DAT_decode(IMG_DAT* img_dat, int* component, const scan_header_jpegl& scan,
                          const frame_header_jpegl& frame, const huffman_table_jpegl* slots, const byte_cursor& data);

// jpegl_scan.cpp: difference table, and the scan of component c (entropy decoding, prediction,
// point transform), leaving the cursor just after the last byte whose bits were used.
void build_difference_table(difference_table& table);
int decode_scan_jpegl(IMG_DAT* img_dat, int c, const huffman_decoder& decoder, const difference_table& differences,
                      byte_cursor& cur);

}  // namespace lathmere
