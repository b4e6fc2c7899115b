/*
 * Decodes field bytes for display. display_text checks the whole string with is_valid_utf8 and
 * decodes it as UTF-8 only when every sequence passes; otherwise it falls back to Latin-1, where
 * every byte maps to one character and nothing is lost.
 */
#include "app/display_text.h"

#include <cstring>

namespace lathmere::app {

namespace {

// Length of the sequence a lead byte starts and the smallest value it may encode; 0 for a byte
// that cannot start a sequence.
int sequence_length(unsigned char lead, char32_t* minimum) {
    // The comma expression stores the smallest allowed value and then returns the length.
    if (lead < 0x80) return *minimum = 0, 1;
    if ((lead & 0xE0) == 0xC0) return *minimum = 0x80, 2;
    if ((lead & 0xF0) == 0xE0) return *minimum = 0x800, 3;
    if ((lead & 0xF8) == 0xF0) return *minimum = 0x10000, 4;
    // Continuation bytes (0x80 to 0xBF) and bytes 0xF8 and above cannot start a sequence.
    return 0;
}

}  // namespace

bool is_valid_utf8(const char* bytes, qsizetype length) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    qsizetype k = 0;
    while (k < length) {
        char32_t minimum = 0;
        const int n = sequence_length(p[k], &minimum);
        if (n == 0 || n > length - k) return false;
        // The mask keeps the payload bits of the lead byte: n = 2 gives 0x1F, n = 3 gives 0x0F, n
        // = 4 gives 0x07.
        char32_t value = n == 1 ? p[k] : p[k] & (0x7F >> n);
        for (int j = 1; j < n; ++j) {
            if ((p[k + j] & 0xC0) != 0x80) return false;
            value = (value << 6) | (p[k + j] & 0x3F);
        }
        // Example: C0 80 decodes to 0, below the minimum 0x80 for two bytes, so this overlong form
        // is rejected.
        if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
        k += n;
    }
    return true;
}

QString display_text(const char* bytes) {
    if (!bytes) return {};
    const auto length = static_cast<qsizetype>(std::strlen(bytes));
    return is_valid_utf8(bytes, length) ? QString::fromUtf8(bytes, length) : QString::fromLatin1(bytes, length);
}

}  // namespace lathmere::app
