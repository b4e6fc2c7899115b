// Canonical Huffman tables of both codecs: reading a table definition, building codes and decode
// tables, and decoding symbols bit by bit or from 16 bits looked ahead.
#pragma once

#include <cstdint>

#include "codecs/bit_buffer.h"
#include "codecs/bit_readers.h"
#include "codecs/byte_cursor.h"
#include "codecs/reader_codes.h"

namespace lathmere {

constexpr int huffman_max_length = 16;
constexpr int huffman_lookup_bits = 9;

// One entry of a code list; size 0 ends the list.
struct huffman_code {
    std::int16_t size;
    std::uint32_t code;
};

// Reads one table definition: identifier, 16 counts and their values (both malloc'd, owned by the
// caller afterwards; values has room for max_values + 1). With read_length, a segment length comes
// first and sets *bytes_left; every table read takes its bytes off *bytes_left.
// Fails with -2 (no bytes left), -3, -5 (allocation), -4 (more than max_values + 1 values), -39/-40.
int getc_huffman_table(unsigned char* table_id, unsigned char** counts, unsigned char** values, int max_values,
                       byte_cursor& cur, bool read_length, int* bytes_left);

// Code list of the 16 counts in order of length, ended by a size-0 entry (malloc'd, the caller
// frees); *entries receives the number of codes. -2 when it cannot be allocated.
int build_code_sizes(huffman_code** codes, int* entries, const unsigned char* counts);

// Assigns canonical codes to a code list made by build_code_sizes.
void build_codes(huffman_code* codes);

// Fills max_code, min_code and first_index (17 entries each, index 0 unused) from the code list.
void build_decode_tables(std::int32_t* max_code, std::int32_t* min_code, std::int32_t* first_index,
                         const huffman_code* codes, const unsigned char* counts);

// Decodes one symbol bit by bit. next_bit(unsigned* bit) returns 0 with a bit, a positive value when
// a marker ends the data (the symbol is then -1 and the call succeeds), or a negative code, which is
// passed on. A code longer than 16 bits fails with -52.
template <class NextBit>
int decode_symbol(int* symbol, const std::int32_t* max_code, const std::int32_t* min_code,
                  const std::int32_t* first_index, const unsigned char* values, NextBit&& next_bit) {
    std::int32_t code = 0;
    int length = 0;
    do {
        if (length == huffman_max_length) return huffman_no_code;
        unsigned bit = 0;
        int rc = next_bit(&bit);
        if (rc < 0) return rc;
        if (rc > 0) {
            *symbol = -1;
            return reader_ok;
        }
        code = code * 2 + static_cast<std::int32_t>(bit);
        ++length;
    } while (code > max_code[length]);
    *symbol = values[first_index[length] + code - min_code[length]];
    return reader_ok;
}

// Everything needed to decode with one table. values points into the caller's table.
struct huffman_decoder {
    std::int32_t max_code[huffman_max_length + 1];
    std::int32_t min_code[huffman_max_length + 1];
    std::int32_t first_index[huffman_max_length + 1];
    // By the next 9 bits: (code length << 8) | symbol, or 0 when the code is longer than 9 bits.
    std::uint16_t lookup[1 << huffman_lookup_bits];
    const unsigned char* values;
};

// Builds the decode tables and the look-up table of a table; -2 when the code list cannot be allocated.
int build_huffman_decoder(huffman_decoder* decoder, const unsigned char* counts, const unsigned char* values);

// Decodes one symbol from the next 16 bits (MSB first, all of them data). Returns the code length
// 1..16, or -52 when no code of 16 bits or fewer matches. Gives the same symbols as decode_symbol.
inline int decode_symbol_peek16(int* symbol, std::uint32_t next16, const huffman_decoder& decoder) {
    unsigned entry = decoder.lookup[next16 >> (16 - huffman_lookup_bits)];
    if (entry != 0) {
        *symbol = static_cast<int>(entry & 0xFF);
        return static_cast<int>(entry >> 8);
    }
    for (int length = huffman_lookup_bits + 1; length <= huffman_max_length; ++length) {
        auto code = static_cast<std::int32_t>(next16 >> (16 - length));
        if (code <= decoder.max_code[length]) {
            *symbol = decoder.values[decoder.first_index[length] + code - decoder.min_code[length]];
            return length;
        }
    }
    return huffman_no_code;
}

// Decodes one symbol from a bit buffer, by look-up while 16 bits are buffered and bit by bit near a
// marker or the end, so that it gives what decode_symbol gives over the one-byte readers. When the
// bits run out in front of a marker the symbol is -1 and the marker is left unread; -39 at the end
// of the data, -52 for a code longer than 16 bits.
inline int decode_symbol_buffered(int* symbol, const huffman_decoder& decoder, bit_buffer& b) {
    if (b.count < huffman_max_length) bit_buffer_fill(b);
    if (b.count >= huffman_max_length) {
        int length = decode_symbol_peek16(symbol, bit_buffer_peek(b, huffman_max_length), decoder);
        if (length < 0) return length;
        bit_buffer_skip(b, length);
        return reader_ok;
    }
    return decode_symbol(symbol, decoder.max_code, decoder.min_code, decoder.first_index, decoder.values,
                         [&b](unsigned* bit) {
                             if (b.count == 0) return bit_buffer_marker_ahead(b) != 0 ? 1 : reader_no_byte;
                             *bit = bit_buffer_peek(b, 1);
                             bit_buffer_skip(b, 1);
                             return 0;
                         });
}

// decode_symbol over the WSQ bit reader: a marker met ends it with symbol -1 and *pending_marker set.
int decode_symbol_wsq(int* symbol, const huffman_decoder& decoder, std::uint16_t* pending_marker, byte_cursor& cur,
                      bit_reader_state& state);

// decode_symbol over the lossless JPEG bit reader.
int decode_symbol_jpegl(int* symbol, const huffman_decoder& decoder, byte_cursor& cur, bit_reader_state& state);

}  // namespace lathmere
