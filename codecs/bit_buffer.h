// Entropy-coded bits read ahead into a 64-bit buffer, for table-driven Huffman decoding. It gives
// the same bits as the one-byte bit readers: 0xFF 0x00 is the data byte 0xFF, and filling stops in
// front of a marker (0xFF and a non-zero byte) and at the end of the data, so a caller that runs out
// of buffered bits is exactly where those readers would have to start a new byte.
#pragma once

#include <cstdint>

#include "codecs/byte_cursor.h"

namespace lathmere {

struct bit_buffer {
    std::uint64_t bits = 0;  // unread bits, most significant first
    int count = 0;           // how many of them are valid (always a multiple of 8 after a byte boundary reset)
    byte_cursor* cur = nullptr;
};

// Tops the buffer up to at least 57 bits, or as far as the data goes before a marker or the end.
inline void bit_buffer_fill(bit_buffer& b) {
    const unsigned char* next = b.cur->next;
    const unsigned char* end = b.cur->end;
    // Whole words at once while they hold no 0xFF byte (the usual case), byte by byte otherwise.
    if (b.count <= 56 && end - next >= 8) {
        std::uint64_t word = 0;
        for (int i = 0; i < 8; ++i) word = (word << 8) | next[i];
        const int take = (64 - b.count) >> 3;
        const std::uint64_t mask = take == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * take)) - 1;
        const std::uint64_t taken = take == 8 ? word : word >> (64 - 8 * take);
        // A 0xFF byte among those taken is a zero byte of the inverted word.
        const std::uint64_t inverted = ~taken & mask;
        const bool has_ff = ((inverted - 0x0101010101010101ULL) & ~inverted & 0x8080808080808080ULL & mask) != 0;
        if (!has_ff) {
            b.bits |= taken << (64 - b.count - 8 * take);
            b.count += 8 * take;
            b.cur->next = next + take;
            return;
        }
    }
    while (b.count <= 56) {
        if (next == end) break;
        unsigned byte = *next;
        if (byte == 0xFF) {
            if (end - next < 2 || next[1] != 0) break;
            next += 2;
        } else {
            ++next;
        }
        b.bits |= std::uint64_t{byte} << (56 - b.count);
        b.count += 8;
    }
    b.cur->next = next;
}

// Top n bits without consuming them (n <= count).
inline std::uint32_t bit_buffer_peek(const bit_buffer& b, int n) { return static_cast<std::uint32_t>(b.bits >> (64 - n)); }

inline void bit_buffer_skip(bit_buffer& b, int n) {
    b.bits <<= n;
    b.count -= n;
}

// When the buffer is empty and cannot be filled: the marker in front of the cursor (0xFF00 | byte),
// or 0 at the end of the data (including a lone 0xFF as the last byte).
inline std::uint16_t bit_buffer_marker_ahead(const bit_buffer& b) {
    const byte_cursor& c = *b.cur;
    if (c.end - c.next >= 2 && c.next[0] == 0xFF && c.next[1] != 0)
        return static_cast<std::uint16_t>(0xFF00 | c.next[1]);
    return 0;
}

}  // namespace lathmere
