// Readers of the entropy-coded bits of both codecs, most significant bit first, with 0xFF 0x00 unstuffing.
#pragma once

#include <cstdint>

#include "codecs/byte_cursor.h"

namespace lathmere {

// Bit-reader state, owned by the caller: bits still unread in the current byte (0 means the next
// request starts a new byte) and that byte with its consumed bits cleared. Reset it to {} at the
// start of every WSQ block and every lossless scan.
struct bit_reader_state {
    int bits_left = 0;
    unsigned char current = 0;
};

// Next n bits (1..16). 0xFF followed by a non-zero byte met by a one-bit request is a marker:
// *pending_marker receives 0xFF00 plus that byte, the bit handed out is 1 and the call succeeds.
// Fails with -39 when no byte is left, -41 when a longer request meets a marker or n is out of range.
int getc_nextbits_wsq(std::uint16_t* bits, std::uint16_t* pending_marker, int n, byte_cursor& cur,
                      bit_reader_state& state);

// Next n bits (0..16; 0 hands out 0 and reads nothing). Fails with -39 when no byte is left, and
// with -2 and a message on standard error for 0xFF followed by a non-zero byte or n out of range.
int getc_nextbits_jpegl(std::uint16_t* bits, int n, byte_cursor& cur, bit_reader_state& state);

}  // namespace lathmere
