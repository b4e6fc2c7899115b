// A lossless JPEG encoder (SOF3, JFIF header, one scan per component, Huffman tables built
// from the data) for tests and fixtures, with the segment writers it is made of, so that
// tests can also assemble streams that are wrong on purpose.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace lathmere::test {

using byte_vector = std::vector<std::uint8_t>;

// An image to encode: frame size and one plane per component (1 to 4). Plane k holds
// jpegl_plane_size(width, h[k], hmax) x jpegl_plane_size(height, v[k], vmax) samples, row by
// row. Sampling factors default to 1.
struct jpegl_image {
    int width = 0;
    int height = 0;
    std::vector<byte_vector> planes;
    std::vector<int> h_factors;
    std::vector<int> v_factors;
};

struct jpegl_encode_options {
    int predictor = 1;           // 1..7, used by every scan
    int point_transform = 0;     // 0..7: samples are shifted right by it before coding
    std::uint8_t units = 0;      // JFIF density units: 0 none, 1 per inch, 2 per centimetre
    std::uint16_t x_density = 1;
    std::uint16_t y_density = 1;
    int first_component_id = 0;  // frame identifiers and scan selectors count up from here
    int table_class = 0x10;      // DHT identifier of component k is table_class + k (0x10 or 0x00)
    int table_selector = -1;     // the scan's table-selector nibble; -1 writes the component number
    bool tables_first = false;   // every DHT before the frame rather than before its scan
};

// Samples along one axis of a component: ceil(factor / max_factor * size).
int jpegl_plane_size(int size, int factor, int max_factor);

// The complete stream from SOI to EOI.
byte_vector jpegl_encode(const jpegl_image& image, const jpegl_encode_options& options = {});

// What a decoder must give back for a sample coded with point transform pt.
inline std::uint8_t jpegl_expected_sample(std::uint8_t sample, int pt) {
    return static_cast<std::uint8_t>((sample >> pt) << pt);
}

// A Huffman table of categories: code lengths per length 1..16, values in code order, and the
// code and length of each category 0..16 (length 0: category not coded).
struct jpegl_huffman_table {
    std::array<std::uint8_t, 16> counts{};
    byte_vector values;
    std::array<std::uint16_t, 17> code{};
    std::array<std::uint8_t, 17> length{};
};

// The optimal table for the given category frequencies (the all-ones code is never used).
jpegl_huffman_table jpegl_build_table(const std::array<unsigned, 17>& frequencies);

// The differences that the predictor leaves, in raster order, for samples already shifted by pt.
std::vector<int> jpegl_differences(const std::uint8_t* samples, int width, int height, int predictor, int pt);

// Category of a difference: the number of significant bits of its magnitude.
int jpegl_category(int difference);

// Segment writers. Each appends a marker and its segment to `out`.
void put_u16(byte_vector& out, unsigned value);
void put_jfif_app0(byte_vector& out, std::uint8_t units, std::uint16_t x_density, std::uint16_t y_density,
                   std::uint8_t thumb_width = 0, std::uint8_t thumb_height = 0);
struct jpegl_frame_component {
    std::uint8_t id;
    std::uint8_t hv;
};
void put_sof3(byte_vector& out, std::uint8_t precision, std::uint16_t width, std::uint16_t height,
              const std::vector<jpegl_frame_component>& components);
// One DHT segment holding every table given, identifier byte first.
void put_dht(byte_vector& out, const std::vector<std::pair<std::uint8_t, jpegl_huffman_table>>& tables);
struct jpegl_scan_component {
    std::uint8_t selector;
    std::uint8_t tables;  // high nibble: table selector
};
void put_sos(byte_vector& out, const std::vector<jpegl_scan_component>& components, std::uint8_t ss,
             std::uint8_t se, std::uint8_t ah_al);
// Entropy-coded data of the differences with the table, 0xFF stuffed, padded with one bits.
void put_scan_data(byte_vector& out, const std::vector<int>& differences, const jpegl_huffman_table& table);
void put_comment(byte_vector& out, const char* text);

}  // namespace lathmere::test
