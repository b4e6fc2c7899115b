// Decoding one non-interleaved lossless scan: Huffman-coded differences added to the prediction
// from neighbouring samples, then the point transform undone.
#include <cstdio>
#include <cstring>

#include "codecs/bit_buffer.h"
#include "codecs/bit_readers.h"
#include "codecs/jpegl_context.h"

namespace lathmere {

void build_difference_table(difference_table& table) {
    std::memset(table, 0, sizeof table);
    for (int d = -511; d <= 511; ++d) {
        int category = 0;
        for (int magnitude = d < 0 ? -d : d; magnitude != 0; magnitude >>= 1) ++category;
        const int pattern = d >= 0 ? d : (d - 1) & ((1 << category) - 1);
        table[category][pattern] = static_cast<std::int16_t>(d);
    }
}

namespace {

// A code of up to 16 bits and up to 9 extra bits.
constexpr int bits_per_sample = huffman_max_length + jpegl_max_category;

// By the next 12 bits: the difference and (in bits 16..23) how many bits its code and extra
// bits take, or 0 when they take more than 12 bits.
constexpr int sample_lookup_bits = 12;
using sample_lookup = std::uint32_t[1 << sample_lookup_bits];

void build_sample_lookup(sample_lookup& lookup, const huffman_decoder& decoder, const difference_table& differences) {
    for (unsigned prefix = 0; prefix < (1u << sample_lookup_bits); ++prefix) {
        lookup[prefix] = 0;
        int category = 0;
        const int length = decode_symbol_peek16(&category, prefix << (huffman_max_length - sample_lookup_bits), decoder);
        if (length < 0 || length + category > sample_lookup_bits) continue;
        const int used = length + category;
        const unsigned extra = (prefix >> (sample_lookup_bits - used)) & ((1u << category) - 1);
        lookup[prefix] = static_cast<std::uint32_t>(used) << 16 | static_cast<std::uint16_t>(differences[category][extra]);
    }
}

struct scan_reader {
    bit_buffer bits;
    const huffman_decoder* decoder;
    const difference_table* differences;
    const sample_lookup* lookup;
};

// The buffered bits ran out in front of a marker or at the end of the data, where the one-byte
// reader stands; it reports the failure (-2 with its message at a marker, -39 at the end).
int out_of_bits(byte_cursor& cur) {
    std::uint16_t unused = 0;
    bit_reader_state state;
    int rc = getc_nextbits_jpegl(&unused, 1, cur, state);
    return rc != 0 ? rc : jpegl_err_stream;
}

// The category's extra bits (none for category 0) and the difference they stand for.
inline int take_extra_bits(scan_reader& r, int category) {
    bit_buffer& b = r.bits;
    const auto extra = static_cast<unsigned>((b.bits >> (63 - category)) >> 1);
    bit_buffer_skip(b, category);
    return (*r.differences)[category][extra];
}

// The last samples of a scan, when fewer bits are left than the longest code and its extra bits.
[[gnu::noinline]] int next_difference_near_end(scan_reader& r, int* difference) {
    bit_buffer& b = r.bits;
    int category = 0;
    if (int rc = decode_symbol_buffered(&category, *r.decoder, b); rc != 0) return rc;
    if (category < 0) return out_of_bits(*b.cur);
    if (b.count < category) bit_buffer_fill(b);
    if (b.count < category) return out_of_bits(*b.cur);
    *difference = take_extra_bits(r, category);
    return jpegl_ok;
}

// A sample whose code and extra bits take more than 12 bits.
[[gnu::noinline]] int next_difference_long(scan_reader& r, int* difference) {
    bit_buffer& b = r.bits;
    int category = 0;
    const int length = decode_symbol_peek16(&category, bit_buffer_peek(b, huffman_max_length), *r.decoder);
    if (length < 0) return length;
    bit_buffer_skip(b, length);
    *difference = take_extra_bits(r, category);
    return jpegl_ok;
}

inline int next_difference(scan_reader& r, int* difference) {
    bit_buffer& b = r.bits;
    if (b.count < bits_per_sample) bit_buffer_fill(b);
    if (b.count < bits_per_sample) return next_difference_near_end(r, difference);
    const std::uint32_t entry = (*r.lookup)[bit_buffer_peek(b, sample_lookup_bits)];
    if (entry == 0) return next_difference_long(r, difference);
    bit_buffer_skip(b, static_cast<int>(entry >> 16));
    *difference = static_cast<std::int16_t>(entry & 0xFFFF);
    return jpegl_ok;
}

// Prediction from the samples left (ra), above (rb) and above-left (rc); the shifts of 5 and 6
// are arithmetic, rounding toward minus infinity.
template <int Predictor>
inline int predict(int ra, int rb, int rc) {
    if constexpr (Predictor == 1) return ra;
    if constexpr (Predictor == 2) return rb;
    if constexpr (Predictor == 3) return rc;
    if constexpr (Predictor == 4) return ra + rb - rc;
    if constexpr (Predictor == 5) return ra + ((rb - rc) >> 1);
    if constexpr (Predictor == 6) return rb + ((ra - rc) >> 1);
    if constexpr (Predictor == 7) return (ra + rb) >> 1;
    return 0;
}

int invalid_predictor(int predictor) {
    std::fprintf(stderr, "ERORR : predict : invalid prediction type %d not in range [%d..%d]\n", predictor, 1, 7);
    return jpegl_err_stream;
}

int decode_first_row(scan_reader& r, std::uint8_t* row, int w, int first_prediction) {
    int d = 0;
    if (int rc = next_difference(r, &d); rc != 0) return rc;
    row[0] = static_cast<std::uint8_t>(d + first_prediction);
    for (int x = 1; x < w; ++x) {
        if (int rc = next_difference(r, &d); rc != 0) return rc;
        row[x] = static_cast<std::uint8_t>(d + row[x - 1]);
    }
    return jpegl_ok;
}

// Rows after the first; Predictor 0 stands for a predictor outside 1..7, which fails at the
// first sample that needs it.
template <int Predictor>
int decode_later_rows(scan_reader& r, std::uint8_t* plane, int w, int h, int predictor) {
    for (int y = 1; y < h; ++y) {
        std::uint8_t* row = plane + static_cast<std::size_t>(y) * w;
        const std::uint8_t* up = row - w;
        int d = 0;
        if (int rc = next_difference(r, &d); rc != 0) return rc;
        row[0] = static_cast<std::uint8_t>(d + up[0]);
        for (int x = 1; x < w; ++x) {
            if (int rc = next_difference(r, &d); rc != 0) return rc;
            if constexpr (Predictor == 0) return invalid_predictor(predictor);
            row[x] = static_cast<std::uint8_t>(d + predict<Predictor>(row[x - 1], up[x], up[x - 1]));
        }
    }
    return jpegl_ok;
}

int decode_plane(scan_reader& r, std::uint8_t* plane, int w, int h, int predictor, int first_prediction) {
    if (int rc = decode_first_row(r, plane, w, first_prediction); rc != 0) return rc;
    switch (predictor) {
    case 1: return decode_later_rows<1>(r, plane, w, h, predictor);
    case 2: return decode_later_rows<2>(r, plane, w, h, predictor);
    case 3: return decode_later_rows<3>(r, plane, w, h, predictor);
    case 4: return decode_later_rows<4>(r, plane, w, h, predictor);
    case 5: return decode_later_rows<5>(r, plane, w, h, predictor);
    case 6: return decode_later_rows<6>(r, plane, w, h, predictor);
    case 7: return decode_later_rows<7>(r, plane, w, h, predictor);
    default: return decode_later_rows<0>(r, plane, w, h, predictor);
    }
}

// Puts the whole bytes that were buffered but not used back in front of the cursor, so that it
// stands where the one-byte reader would: just after the last byte whose bits were used. A data
// byte 0xFF was read as 0xFF 0x00; no other data byte spans two stream bytes.
void unread_whole_bytes(bit_buffer& b, const unsigned char* start) {
    byte_cursor& cur = *b.cur;
    for (int n = b.count / 8; n > 0; --n) {
        const bool stuffed = cur.next - start >= 2 && cur.next[-1] == 0x00 && cur.next[-2] == 0xFF;
        cur.next -= stuffed ? 2 : 1;
    }
    b.count = 0;
    b.bits = 0;
}

}  // namespace

int decode_scan_jpegl(IMG_DAT* img_dat, int c, const huffman_decoder& decoder, const difference_table& differences,
                      byte_cursor& cur) {
    const int w = img_dat->sample_width[c];
    const int h = img_dat->sample_height[c];
    const int pt = img_dat->point_transform[c];
    std::uint8_t* plane = img_dat->image[c];
    const unsigned char* start = cur.next;

    sample_lookup lookup;
    build_sample_lookup(lookup, decoder, differences);
    scan_reader reader{bit_buffer{0, 0, &cur}, &decoder, &differences, &lookup};
    const int first_prediction = 1 << (img_dat->component_depth - pt - 1);
    if (int rc = decode_plane(reader, plane, w, h, img_dat->predictor[c], first_prediction); rc != 0) return rc;
    unread_whole_bytes(reader.bits, start);

    if (pt != 0) {
        const std::size_t samples = static_cast<std::size_t>(w) * h;
        for (std::size_t i = 0; i < samples; ++i) plane[i] = static_cast<std::uint8_t>(plane[i] << pt);
    }
    return jpegl_ok;
}

}  // namespace lathmere
