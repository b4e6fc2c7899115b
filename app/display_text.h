// Field values are bytes of unknown encoding: how the viewer turns them into text for display.
#pragma once

#include <QString>

namespace lathmere::app {

// The zero-terminated bytes as UTF-8 when they are valid UTF-8, else as Latin-1 (every byte one
// character); null gives an empty string.
QString display_text(const char* bytes);

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool is_valid_utf8(const char* bytes, qsizetype length);

}  // namespace lathmere::app
