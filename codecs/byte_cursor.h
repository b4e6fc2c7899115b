// Bounded readers of bytes, big-endian integers, comments and segments over a caller's buffer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lathmere {

// Reading position: the next unread byte and the end of the buffer. The buffer is never written.
struct byte_cursor {
    const unsigned char* next;
    const unsigned char* end;
};

// Number of unread bytes.
inline std::size_t bytes_left(const byte_cursor& cur) { return static_cast<std::size_t>(cur.end - cur.next); }

// One byte; -39 when none is left.
int getc_byte(unsigned char* value, byte_cursor& cur);

// n bytes into out; -40 when fewer are left.
int getc_bytes(unsigned char* out, std::size_t n, byte_cursor& cur);

// Big-endian 16-bit value; -40 when fewer than 2 bytes are left.
int getc_ushort(std::uint16_t* value, byte_cursor& cur);

// Big-endian 32-bit value; -40 when fewer than 4 bytes are left.
int getc_uint(std::uint32_t* value, byte_cursor& cur);

// Segment length L then L - 2 bytes of text, handed out zero-terminated (malloc, the caller frees);
// -2 for L < 2 or no memory, -40 when the text is cut short.
int getc_comment(char** text, byte_cursor& cur);

// Segment length L, then skips (L - 2) modulo 65536 bytes; -2 (cursor just after the length)
// when that would reach or pass the end.
int skip_segment(byte_cursor& cur);

}  // namespace lathmere
