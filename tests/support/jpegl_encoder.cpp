/*
 * Builds lossless JPEG streams for tests. jpegl_encode checks each plane's size against the
 * sampling factors, turns the plane's samples into predictor differences, counts the categories of
 * those differences and builds one Huffman table per component from the counts. It then writes
 * SOI, a JFIF APP0, the SOF3 frame, one DHT and one SOS with its entropy-coded data per component,
 * and EOI, using the public segment writers that tests can also call on their own. Tables go
 * either all before the frame or each just before its scan. The data of scan k is always coded
 * with table k, whatever selector its SOS names.
 */
#include "support/jpegl_encoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace lathmere::test {

// Rounds up in 64-bit arithmetic so that the product cannot overflow int: size 5, factor 1 and
// max_factor 2 give (5 + 1) / 2 = 3.
int jpegl_plane_size(int size, int factor, int max_factor) {
    return static_cast<int>((static_cast<long long>(size) * factor + max_factor - 1) / max_factor);
}

// Counts how often the magnitude can be halved before it reaches zero: -5 has magnitude 101 in
// binary, so category 3. A difference of 0 gives category 0.
int jpegl_category(int difference) {
    unsigned magnitude = static_cast<unsigned>(std::abs(difference));
    int category = 0;
    while (magnitude != 0) {
        ++category;
        magnitude >>= 1;
    }
    return category;
}

// Samples are shifted by pt first, so prediction and differences work in the reduced range. The
// first sample is predicted from half that range, the rest of row 0 from the left neighbour and
// the rest of column 0 from the one above. Only inner samples use the chosen predictor, so an
// invalid predictor throws only for images of at least 2 x 2.
std::vector<int> jpegl_differences(const std::uint8_t* samples, int width, int height, int predictor, int pt) {
    std::vector<int> shifted(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < shifted.size(); ++i) shifted[i] = samples[i] >> pt;
    std::vector<int> differences(shifted.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * width + x;
            int px;
            if (i == 0) {
                // With pt 0 this is 1 << 7 = 128; with pt 2 it is 1 << 5 = 32.
                px = 1 << (8 - pt - 1);
            } else if (y == 0) {
                px = shifted[i - 1];
            } else if (x == 0) {
                px = shifted[i - width];
            } else {
                // Ra is the left, Rb the upper and Rc the upper-left neighbour, all already
                // shifted by pt.
                const int ra = shifted[i - 1], rb = shifted[i - width], rc = shifted[i - width - 1];
                switch (predictor) {
                    case 1: px = ra; break;
                    case 2: px = rb; break;
                    case 3: px = rc; break;
                    case 4: px = ra + rb - rc; break;
                    case 5: px = ra + ((rb - rc) >> 1); break;
                    case 6: px = rb + ((ra - rc) >> 1); break;
                    case 7: px = (ra + rb) >> 1; break;
                    default: throw std::invalid_argument("predictor outside 1..7");
                }
            }
            differences[i] = shifted[i] - px;
        }
    }
    return differences;
}

namespace {

// Code length of every category from a Huffman tree over the used categories plus one reserved
// symbol of the lowest frequency, which takes the all-ones code and is then dropped.
std::array<int, 18> code_lengths(const std::array<unsigned, 17>& frequencies) {
    // Symbol 17 is the reserved one. With weight 0 it is strictly lighter than any used category,
    // so it is merged in the first step.
    constexpr int reserved = 17;
    struct node {
        unsigned long long weight;
        std::vector<int> symbols;
    };
    // Each node keeps the symbols below it, so that a merge can add one to the length of every one
    // of them.
    std::vector<node> nodes;
    for (int s = 0; s < 17; ++s) {
        // Only used categories take part, so unused ones keep length 0 and get no code.
        if (frequencies[s] != 0) nodes.push_back({frequencies[s], {s}});
    }
    nodes.push_back({0, {reserved}});
    std::array<int, 18> lengths{};
    // With no used category the reserved node stands alone, the loop does not run and every length
    // stays 0, which gives an empty table.
    while (nodes.size() > 1) {
        // Sorting heaviest first leaves the two lightest nodes at the back. stable_sort keeps
        // equal weights in their previous order, so every run gives the same result.
        std::stable_sort(nodes.begin(), nodes.end(), [](const node& a, const node& b) { return a.weight > b.weight; });
        node a = std::move(nodes.back());
        nodes.pop_back();
        node b = std::move(nodes.back());
        nodes.pop_back();
        for (int s : a.symbols) ++lengths[s];
        for (int s : b.symbols) ++lengths[s];
        a.symbols.insert(a.symbols.end(), b.symbols.begin(), b.symbols.end());
        nodes.push_back({a.weight + b.weight, std::move(a.symbols)});
    }
    // The reserved symbol must be among the longest codes so that it takes the all-ones code.
    const int longest = *std::max_element(lengths.begin(), lengths.end());
    // A swap only permutes the lengths, so the code stays complete. The loop stops as soon as the
    // reserved symbol has the longest length, which takes at most one swap.
    for (int s = 0; s < 17 && lengths[reserved] != longest; ++s) {
        if (lengths[s] == longest) std::swap(lengths[s], lengths[reserved]);
    }
    if (longest > 16) throw std::length_error("Huffman code longer than 16 bits");
    return lengths;
}

}  // namespace

// Canonical assignment: lengths run from 1 to 16, categories within a length in increasing order,
// and codes count up and shift left when the length grows. The reserved symbol takes one code
// after the real ones of its length. Because it is among the longest, that is the last code, all
// ones. Example: lengths 1 for category 0, 2 for category 1 and 2 for the reserved symbol give
// codes 0, 10 and 11.
jpegl_huffman_table jpegl_build_table(const std::array<unsigned, 17>& frequencies) {
    const std::array<int, 18> lengths = code_lengths(frequencies);
    jpegl_huffman_table table;
    unsigned code = 0;
    for (int length = 1; length <= 16; ++length) {
        for (int s = 0; s < 17; ++s) {
            if (lengths[s] != length) continue;
            table.values.push_back(static_cast<std::uint8_t>(s));
            ++table.counts[length - 1];
            table.code[s] = static_cast<std::uint16_t>(code++);
            table.length[s] = static_cast<std::uint8_t>(length);
        }
        if (lengths[17] == length) ++code;
        code <<= 1;
    }
    return table;
}

// High byte first; bits above 16 are dropped by the casts.
void put_u16(byte_vector& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

void put_jfif_app0(byte_vector& out, std::uint8_t units, std::uint16_t x_density, std::uint16_t y_density,
                   std::uint8_t thumb_width, std::uint8_t thumb_height) {
    put_u16(out, 0xFFE0);
    // Length 16 covers the length field, the five identifier bytes, two version bytes, units, both
    // densities and the two thumbnail sizes. No thumbnail pixels follow, whatever sizes are given.
    put_u16(out, 16);
    const char id[5] = {'J', 'F', 'I', 'F', 0};
    out.insert(out.end(), id, id + 5);
    put_u16(out, 0x0102);
    out.push_back(units);
    put_u16(out, x_density);
    put_u16(out, y_density);
    out.push_back(thumb_width);
    out.push_back(thumb_height);
}

void put_sof3(byte_vector& out, std::uint8_t precision, std::uint16_t width, std::uint16_t height,
              const std::vector<jpegl_frame_component>& components) {
    put_u16(out, 0xFFC3);
    // 8 bytes cover length, precision, height, width and count, plus 3 per component.
    put_u16(out, static_cast<unsigned>(8 + 3 * components.size()));
    out.push_back(precision);
    put_u16(out, height);
    put_u16(out, width);
    out.push_back(static_cast<std::uint8_t>(components.size()));
    for (const auto& c : components) {
        out.push_back(c.id);
        out.push_back(c.hv);
        out.push_back(0);
    }
}

void put_dht(byte_vector& out, const std::vector<std::pair<std::uint8_t, jpegl_huffman_table>>& tables) {
    std::size_t length = 2;
    // Each table adds its identifier byte, 16 counts and its values; the initial 2 are the length
    // field.
    for (const auto& t : tables) length += 17 + t.second.values.size();
    put_u16(out, 0xFFC4);
    put_u16(out, static_cast<unsigned>(length));
    for (const auto& [id, table] : tables) {
        out.push_back(id);
        out.insert(out.end(), table.counts.begin(), table.counts.end());
        out.insert(out.end(), table.values.begin(), table.values.end());
    }
}

void put_sos(byte_vector& out, const std::vector<jpegl_scan_component>& components, std::uint8_t ss,
             std::uint8_t se, std::uint8_t ah_al) {
    put_u16(out, 0xFFDA);
    // 6 covers length, count, Ss, Se and Ah/Al, plus 2 per component. jpegl_encode passes the
    // predictor as Ss and the point transform in the low nibble of ah_al.
    put_u16(out, static_cast<unsigned>(6 + 2 * components.size()));
    out.push_back(static_cast<std::uint8_t>(components.size()));
    for (const auto& c : components) {
        out.push_back(c.selector);
        out.push_back(c.tables);
    }
    out.push_back(ss);
    out.push_back(se);
    out.push_back(ah_al);
}

void put_comment(byte_vector& out, const char* text) {
    put_u16(out, 0xFFFE);
    // The length counts only the field and the text; no terminator is written.
    put_u16(out, static_cast<unsigned>(2 + std::strlen(text)));
    out.insert(out.end(), text, text + std::strlen(text));
}

void put_scan_data(byte_vector& out, const std::vector<int>& differences, const jpegl_huffman_table& table) {
    // Only the low `count` bits of `bits` are pending. Older bits are shifted up out of the way,
    // and at most 7 stay pending between calls.
    unsigned long long bits = 0;
    int count = 0;
    auto put_bits = [&](unsigned value, int n) {
        bits = (bits << n) | (value & ((1u << n) - 1));
        count += n;
        while (count >= 8) {
            const auto byte = static_cast<std::uint8_t>(bits >> (count - 8));
            out.push_back(byte);
            // A zero byte after each 0xFF data byte keeps it from reading as a marker.
            if (byte == 0xFF) out.push_back(0x00);
            count -= 8;
        }
    };
    for (int d : differences) {
        const int category = jpegl_category(d);
        if (table.length[category] == 0) throw std::invalid_argument("category missing from the table");
        put_bits(table.code[category], table.length[category]);
        // A negative difference is sent as d - 1 in `category` bits. d = -3 (category 2) gives -4,
        // whose low two bits are 00, while d = 3 gives 11.
        if (category != 0) put_bits(static_cast<unsigned>(d >= 0 ? d : d - 1), category);
    }
    // Pads the last byte with one bits: 3 pending bits get 5 ones.
    if (count != 0) put_bits(0xFF, 8 - count);
}

byte_vector jpegl_encode(const jpegl_image& image, const jpegl_encode_options& options) {
    const int n = static_cast<int>(image.planes.size());
    // Sampling factors default to 1 when a vector is empty; otherwise it needs an entry for every
    // plane.
    auto factor = [](const std::vector<int>& f, int k) { return f.empty() ? 1 : f[k]; };
    int hmax = 1, vmax = 1;
    for (int k = 0; k < n; ++k) {
        hmax = std::max(hmax, factor(image.h_factors, k));
        vmax = std::max(vmax, factor(image.v_factors, k));
    }

    std::vector<jpegl_frame_component> frame;
    std::vector<std::pair<std::uint8_t, jpegl_huffman_table>> tables;
    std::vector<std::vector<int>> differences;
    for (int k = 0; k < n; ++k) {
        const int h = factor(image.h_factors, k), v = factor(image.v_factors, k);
        // Width 5 with h 1 and hmax 2 needs 3 columns, so the plane must hold 3 samples per row.
        const int w = jpegl_plane_size(image.width, h, hmax), ht = jpegl_plane_size(image.height, v, vmax);
        if (image.planes[k].size() != static_cast<std::size_t>(w) * ht) throw std::invalid_argument("plane size");
        // The hv byte packs the horizontal factor in the high nibble and the vertical factor in
        // the low one.
        frame.push_back({static_cast<std::uint8_t>(options.first_component_id + k), static_cast<std::uint8_t>(h << 4 | v)});
        differences.push_back(jpegl_differences(image.planes[k].data(), w, ht, options.predictor, options.point_transform));
        std::array<unsigned, 17> frequencies{};
        // The table then covers exactly the categories this plane uses, and put_scan_data throws
        // on any category that is missing.
        for (int d : differences.back()) ++frequencies[jpegl_category(d)];
        tables.emplace_back(static_cast<std::uint8_t>(options.table_class + k), jpegl_build_table(frequencies));
    }

    byte_vector out;
    put_u16(out, 0xFFD8);
    put_jfif_app0(out, options.units, options.x_density, options.y_density);
    if (options.tables_first) {
        for (const auto& t : tables) put_dht(out, {t});
    }
    // Precision is always 8, and the frame names every component before any scan.
    put_sof3(out, 8, static_cast<std::uint16_t>(image.width), static_cast<std::uint16_t>(image.height), frame);
    for (int k = 0; k < n; ++k) {
        if (!options.tables_first) put_dht(out, {tables[k]});
        // The SOS selector can be overridden, but put_scan_data below still codes with table k.
        const int selector = options.table_selector < 0 ? k : options.table_selector;
        put_sos(out, {{frame[k].id, static_cast<std::uint8_t>(selector << 4)}}, static_cast<std::uint8_t>(options.predictor),
                0, static_cast<std::uint8_t>(options.point_transform));
        put_scan_data(out, differences[k], tables[k].second);
    }
    put_u16(out, 0xFFD9);
    return out;
}

}  // namespace lathmere::test
