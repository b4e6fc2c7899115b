/*
 * Implements the bounded readers declared with byte_cursor, each checking the bytes left before it
 * touches the buffer. The integer readers and getc_bytes advance cur.next only on success, so a
 * failed read leaves the cursor where it was. getc_comment and skip_segment first read a 16-bit
 * segment length that counts its own two bytes, and they can fail after that length has already
 * been consumed.
 */
#include "codecs/byte_cursor.h"

#include <cstdlib>
#include <cstring>

#include "codecs/reader_codes.h"

namespace lathmere {

int getc_byte(unsigned char* value, byte_cursor& cur) {
    if (cur.next >= cur.end) return reader_no_byte;
    *value = *cur.next++;
    return reader_ok;
}

int getc_bytes(unsigned char* out, std::size_t n, byte_cursor& cur) {
    if (bytes_left(cur) < n) return reader_short;
    // Skipping memcpy for n of 0 keeps an empty read valid when out or cur.next is null, as with a
    // null buffer of length 0.
    if (n != 0) std::memcpy(out, cur.next, n);
    cur.next += n;
    return reader_ok;
}

int getc_ushort(std::uint16_t* value, byte_cursor& cur) {
    if (bytes_left(cur) < 2) return reader_short;
    *value = static_cast<std::uint16_t>((cur.next[0] << 8) | cur.next[1]);
    cur.next += 2;
    return reader_ok;
}

int getc_uint(std::uint32_t* value, byte_cursor& cur) {
    if (bytes_left(cur) < 4) return reader_short;
    *value = (std::uint32_t{cur.next[0]} << 24) | (std::uint32_t{cur.next[1]} << 16) |
             (std::uint32_t{cur.next[2]} << 8) | std::uint32_t{cur.next[3]};
    cur.next += 4;
    return reader_ok;
}

int getc_comment(char** text, byte_cursor& cur) {
    std::uint16_t length = 0;
    if (int rc = getc_ushort(&length, cur); rc != 0) return rc;
    if (length < 2) return reader_segment;
    std::size_t size = length - 2u;
    // One extra zeroed byte terminates the text: a length of 7 gives 5 text bytes plus a zero, and
    // a length of 2 gives an empty string.
    auto* buffer = static_cast<char*>(std::calloc(size + 1, 1));
    if (buffer == nullptr) return reader_segment;
    if (int rc = getc_bytes(reinterpret_cast<unsigned char*>(buffer), size, cur); rc != 0) {
        std::free(buffer);
        return rc;
    }
    *text = buffer;
    return reader_ok;
}

int skip_segment(byte_cursor& cur) {
    std::uint16_t length = 0;
    if (int rc = getc_ushort(&length, cur); rc != 0) return rc;
    // The length counts its own two bytes; a length below 2 wraps around as the format's readers always did.
    std::size_t skip = static_cast<std::uint16_t>(length - 2u);
    // Skipping exactly to the end is refused too, so a segment must be followed by at least one
    // byte; a length of 1 asks for 65535 bytes and fails unless that many and one more remain.
    if (skip >= bytes_left(cur)) return reader_segment;
    cur.next += skip;
    return reader_ok;
}

}  // namespace lathmere
