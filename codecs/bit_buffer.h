// Entropy-coded bits read ahead into a 64-bit buffer, for table-driven Huffman decoding. It gives
// the same bits as the one-byte bit readers: 0xFF 0x00 is the data byte 0xFF, and filling stops in
// front of a marker (0xFF and a non-zero byte) and at the end of the data, so a caller that runs out
// of buffered bits is exactly where those readers would have to start a new byte.
#pragma once

#include <cstdint>

#include "codecs/byte_cursor.h"

namespace lathmere {

struct bit_buffer {
    // Unread bits, most significant first. Below the valid ones there may be copies of the data
    // bits that follow them, never anything else, so filling can OR bytes in again.
    std::uint64_t bits = 0;
    int count = 0;  // how many bits are valid (at most 63)
    byte_cursor* cur = nullptr;
};

// Eight bytes as one big-endian number.
inline std::uint64_t load_big_endian64(const unsigned char* p) {
    std::uint64_t word;
    __builtin_memcpy(&word, p, sizeof word);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    word = __builtin_bswap64(word);
#endif
    return word;
}

// Tops the buffer up to at least 56 bits, or as far as the data goes before a marker or the end.
inline void bit_buffer_fill(bit_buffer& b) {
    const unsigned char* next = b.cur->next;
    const unsigned char* end = b.cur->end;
    // While the next 8 bytes hold no 0xFF (the usual case) they go in as one word, of which whole
    // bytes up to 63 bits count; the rest are the data bits that follow, which the next fill ORs
    // in again. Byte by byte otherwise.
    if (end - next >= 8) {
        const std::uint64_t word = load_big_endian64(next);
        // A 0xFF byte is a zero byte of the inverted word.
        const std::uint64_t inverted = ~word;
        if (((inverted - 0x0101010101010101ULL) & ~inverted & 0x8080808080808080ULL) == 0) {
            b.bits |= word >> b.count;
            const int take = (63 - b.count) >> 3;
            b.cur->next = next + take;
            b.count += 8 * take;
            return;
        }
    }
    while (b.count <= 55) {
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
