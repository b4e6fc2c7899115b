#include "codecs/bit_readers.h"

#include <cstdio>

#include "codecs/reader_codes.h"

namespace lathmere {

namespace {

constexpr unsigned char bit_masks[9] = {0x00, 0x01, 0x03, 0x07, 0x0F, 0x1F, 0x3F, 0x7F, 0xFF};

enum class load_result { byte, marker, no_byte };

// Starts a new byte; a stuffed 0x00 after 0xFF is dropped. On a marker, *second holds its second byte.
load_result load_byte(bit_reader_state& state, unsigned char* second, byte_cursor& cur) {
    unsigned char byte = 0;
    if (getc_byte(&byte, cur) != 0) return load_result::no_byte;
    if (byte == 0xFF) {
        if (getc_byte(second, cur) != 0) return load_result::no_byte;
        if (*second != 0) return load_result::marker;
    }
    state.current = byte;
    state.bits_left = 8;
    return load_result::byte;
}

// Takes up to n bits from the current byte; returns how many were taken.
int take_bits(std::uint32_t* value, int n, bit_reader_state& state) {
    int taken = n <= state.bits_left ? n : state.bits_left;
    int rest = state.bits_left - taken;
    *value = (*value << taken) | ((state.current >> rest) & bit_masks[taken]);
    state.bits_left = rest;
    state.current &= bit_masks[rest];
    return taken;
}

// The next `n` bits, most significant first. A marker met when a new byte is needed is handed to
// `on_marker` with its second byte: its result ends the read (a code, or reader_ok with *bits set).
template <class OnMarker>
int read_bits(std::uint16_t* bits, int n, byte_cursor& cur, bit_reader_state& state, OnMarker&& on_marker) {
    std::uint32_t value = 0;
    int needed = n;
    while (needed > 0) {
        if (state.bits_left == 0) {
            unsigned char second = 0;
            switch (load_byte(state, &second, cur)) {
            case load_result::no_byte:
                return reader_no_byte;
            case load_result::marker:
                return on_marker(second);
            case load_result::byte:
                break;
            }
        }
        needed -= take_bits(&value, needed, state);
    }
    *bits = static_cast<std::uint16_t>(value);
    return reader_ok;
}

}  // namespace

int getc_nextbits_wsq(std::uint16_t* bits, std::uint16_t* pending_marker, int n, byte_cursor& cur,
                      bit_reader_state& state) {
    if (n < 1 || n > 16) return reader_marker_in_bits;
    return read_bits(bits, n, cur, state, [&](unsigned char second) {
        // Only a one-bit request (a Huffman code being read) may end at a marker.
        if (n != 1) return reader_marker_in_bits;
        *pending_marker = static_cast<std::uint16_t>(0xFF00 | second);
        *bits = 1;
        return reader_ok;
    });
}

int getc_nextbits_jpegl(std::uint16_t* bits, int n, byte_cursor& cur, bit_reader_state& state) {
    if (n < 0 || n > 16) {
        std::fprintf(stderr, "ERROR: getc_nextbits_jpegl : bit count %d not in range 0 - 16\n", n);
        return reader_segment;
    }
    return read_bits(bits, n, cur, state, [](unsigned char) {
        std::fprintf(stderr, "ERROR: getc_nextbits_jpegl : no stuffed zeros\n");
        return reader_segment;
    });
}

}  // namespace lathmere
