/*
 * Reads a Huffman table definition and turns its 16 per-length counts into canonical codes and
 * decode tables. build_huffman_decoder chains build_code_sizes, build_codes and
 * build_decode_tables, then precomputes a 512-entry look-up for codes of up to 9 bits. The code
 * list is freed on return, while decoder->values keeps pointing at the caller's values array,
 * which must outlive the decoder. decode_symbol_wsq and decode_symbol_jpegl adapt the two one-bit
 * readers to the generic decode_symbol.
 */
#include "codecs/huffman.h"

#include <cstdlib>

#include "codecs/malloc_ptr.h"

namespace lathmere {

int getc_huffman_table(unsigned char* table_id, unsigned char** counts, unsigned char** values, int max_values,
                       byte_cursor& cur, bool read_length, int* bytes_left) {
    if (read_length) {
        std::uint16_t length = 0;
        if (int rc = getc_ushort(&length, cur); rc != 0) return rc;
        *bytes_left = length - 2;
    }
    if (*bytes_left < 1) return huffman_no_bytes;
    unsigned char id = 0;
    if (int rc = getc_byte(&id, cur); rc != 0) return rc;
    *bytes_left -= 1;

    // The malloc_ptr owners free both arrays on every early return until release hands them to the
    // caller.
    malloc_ptr<unsigned char> count_array(static_cast<unsigned char*>(std::calloc(huffman_max_length, 1)));
    if (!count_array) return huffman_counts_alloc;
    if (int rc = getc_bytes(count_array.get(), huffman_max_length, cur); rc != 0) return rc;
    *bytes_left -= huffman_max_length;

    int total = 0;
    for (int i = 0; i < huffman_max_length; ++i) total += count_array.get()[i];
    // Up to max_values + 1 values are accepted, which the value array below has room for: with
    // max_values 16, a total of 17 passes and 18 fails.
    if (total > max_values + 1) return huffman_too_many_values;

    malloc_ptr<unsigned char> value_array(static_cast<unsigned char*>(std::calloc(static_cast<std::size_t>(max_values) + 1, 1)));
    if (!value_array) return huffman_values_alloc;
    if (int rc = getc_bytes(value_array.get(), static_cast<std::size_t>(total), cur); rc != 0) return rc;
    *bytes_left -= total;

    *table_id = id;
    *counts = count_array.release();
    *values = value_array.release();
    return reader_ok;
}

int build_code_sizes(huffman_code** codes, int* entries, const unsigned char* counts) {
    int total = 0;
    for (int i = 0; i < huffman_max_length; ++i) total += counts[i];
    auto* list = static_cast<huffman_code*>(std::calloc(static_cast<std::size_t>(total) + 1, sizeof(huffman_code)));
    if (list == nullptr) return huffman_code_list_alloc;
    int k = 0;
    for (int length = 1; length <= huffman_max_length; ++length)
        for (int i = 0; i < counts[length - 1]; ++i) list[k++] = {static_cast<std::int16_t>(length), 0};
    list[k] = {0, 0};
    *codes = list;
    *entries = k;
    return reader_ok;
}

void build_codes(huffman_code* codes) {
    // An empty list (all counts 0) gets no codes.
    if (codes[0].size == 0) return;
    std::uint32_t code = 0;
    int size = codes[0].size;
    for (int k = 0;;) {
        // Codes of one size are consecutive; when the size grows, the next code is shifted left
        // once per extra bit. For sizes 2, 2, 3 the codes are 00, 01 and then 10 shifted to 100.
        while (codes[k].size == size) {
            codes[k].code = code++;
            ++k;
        }
        // The size-0 terminator ends the walk; the do loop relies on the ascending sizes that
        // build_code_sizes produces.
        if (codes[k].size == 0) return;
        do {
            code <<= 1;
            ++size;
        } while (codes[k].size != size);
    }
}

void build_decode_tables(std::int32_t* max_code, std::int32_t* min_code, std::int32_t* first_index,
                         const huffman_code* codes, const unsigned char* counts) {
    for (int i = 0; i <= huffman_max_length; ++i) max_code[i] = min_code[i] = first_index[i] = 0;
    int k = 0;
    for (int length = 1; length <= huffman_max_length; ++length) {
        int count = counts[length - 1];
        if (count == 0) {
            // A maximum of -1 is below every code, so decode_symbol always reads another bit past
            // a length with no codes.
            max_code[length] = -1;
            continue;
        }
        first_index[length] = k;
        // With sizes 2, 2, 3, length 3 gets first_index 2, min_code 4 and max_code 4, so code 100
        // maps to values[2 + 4 - 4].
        min_code[length] = static_cast<std::int32_t>(codes[k].code);
        k += count;
        max_code[length] = static_cast<std::int32_t>(codes[k - 1].code);
    }
}

int build_huffman_decoder(huffman_decoder* decoder, const unsigned char* counts, const unsigned char* values) {
    huffman_code* list = nullptr;
    int entries = 0;
    if (int rc = build_code_sizes(&list, &entries, counts); rc != 0) return rc;
    malloc_ptr<huffman_code> owned(list);
    build_codes(list);
    build_decode_tables(decoder->max_code, decoder->min_code, decoder->first_index, list, counts);
    decoder->values = values;

    // The same walk as decode_symbol, done once for every 9-bit prefix.
    for (unsigned prefix = 0; prefix < (1u << huffman_lookup_bits); ++prefix) {
        decoder->lookup[prefix] = 0;
        for (int length = 1; length <= huffman_lookup_bits; ++length) {
            // The first `length` bits of the prefix are tried as a code. For prefix 010000000 and
            // codes 00, 01, 100: length 1 gives 0, above max_code[1] of -1; length 2 gives 01,
            // which matches, so the entry is (2 << 8) | values[1].
            auto code = static_cast<std::int32_t>(prefix >> (huffman_lookup_bits - length));
            if (code <= decoder->max_code[length]) {
                unsigned symbol = values[decoder->first_index[length] + code - decoder->min_code[length]];
                decoder->lookup[prefix] = static_cast<std::uint16_t>((length << 8) | symbol);
                break;
            }
        }
    }
    return reader_ok;
}

int decode_symbol_wsq(int* symbol, const huffman_decoder& decoder, std::uint16_t* pending_marker, byte_cursor& cur,
                      bit_reader_state& state) {
    return decode_symbol(symbol, decoder.max_code, decoder.min_code, decoder.first_index, decoder.values,
                         [&](unsigned* bit) {
                             std::uint16_t marker = 0;
                             std::uint16_t value = 0;
                             if (int rc = getc_nextbits_wsq(&value, &marker, 1, cur, state); rc != 0) return rc;
                             // A marker ends decoding: returning 1 makes decode_symbol succeed
                             // with symbol -1 and leaves the marker in *pending_marker.
                             if (marker != 0) {
                                 *pending_marker = marker;
                                 return 1;
                             }
                             *bit = value;
                             return 0;
                         });
}

// The lossless reader never reports a marker as positive, so the symbol here is never -1; a marker
// inside the data comes back as the reader's negative code.
int decode_symbol_jpegl(int* symbol, const huffman_decoder& decoder, byte_cursor& cur, bit_reader_state& state) {
    return decode_symbol(symbol, decoder.max_code, decoder.min_code, decoder.first_index, decoder.values,
                         [&](unsigned* bit) {
                             std::uint16_t value = 0;
                             if (int rc = getc_nextbits_jpegl(&value, 1, cur, state); rc != 0) return rc;
                             *bit = value;
                             return 0;
                         });
}

}  // namespace lathmere
