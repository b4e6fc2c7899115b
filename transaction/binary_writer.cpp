// The encoding of one item of a binary record: integers big-endian by their width on file.
#include "transaction/writer.h"

#include <cstdio>

namespace lathmere {

namespace {

// Parses the text with %u for width 4 or %hu otherwise and writes the low width bytes big-endian,
// e.g. 500 at width 2 as 01 F4.
int write_integer(std::FILE* stream, const item* i, int width, int parse_code, int write_code) {
    const char* text = reinterpret_cast<const char*>(i->value);
    unsigned int value = 0;
    unsigned short narrow = 0;
    int parsed = width == 4 ? std::sscanf(text, "%u", &value) : std::sscanf(text, "%hu", &narrow);
    if (parsed != 1) return parse_code;
    if (width != 4) value = narrow;
    unsigned char bytes[4];
    for (int k = 0; k < width; ++k) bytes[k] = static_cast<unsigned char>(value >> (8 * (width - 1 - k)));
    return std::fwrite(bytes, 1, static_cast<size_t>(width), stream) == static_cast<size_t>(width) ? 0 : write_code;
}

}  // namespace

// Data items and widths other than 1, 2 and 4 are written raw from length, writing nothing and
// succeeding when length is 0 or less; widths below 1 give -2.
int write_binary_item(std::FILE* stream, const item* i) {
    if (i->is_data) {
        if (i->length <= 0) return 0;
        return std::fwrite(i->value, 1, static_cast<size_t>(i->length), stream) == static_cast<size_t>(i->length) ? 0 : -6;
    }
    switch (i->byte_count) {
    // Each integer width has its own parse and write failure codes.
    case 1: return write_integer(stream, i, 1, -41, -5);
    case 2: return write_integer(stream, i, 2, -31, -4);
    case 4: return write_integer(stream, i, 4, -21, -3);
    default:
        if (i->byte_count < 1) return -2;
        if (i->length <= 0) return 0;
        return std::fwrite(i->value, 1, static_cast<size_t>(i->length), stream) == static_cast<size_t>(i->length) ? 0 : -6;
    }
}

}  // namespace lathmere
