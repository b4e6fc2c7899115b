// Number conversions of text read from files, safe against overflow.
#pragma once

#include <cstdint>

namespace lathmere {

// atoi semantics (leading blanks, sign, digits up to the first non-digit; no digits give 0),
// saturating at the int32 limits instead of overflowing.
int32_t text_to_int(const char* text);

}  // namespace lathmere
