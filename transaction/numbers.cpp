/*
 * Parses text the way atoi does, but adds up the digits in 64 bits and returns the int32 limit as
 * soon as they exceed INT32_MAX. For example, "-2147483648" reaches 2147483648 and yields
 * INT32_MIN.
 */
#include "transaction/numbers.h"

#include <cctype>

namespace lathmere {

int32_t text_to_int(const char* text) {
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = (*p++ == '-');
    int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > INT32_MAX) return negative ? INT32_MIN : INT32_MAX;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

}  // namespace lathmere
