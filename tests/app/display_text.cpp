// Field bytes shown as UTF-8 when they are valid UTF-8, else as Latin-1.
#include "app/display_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lathmere::app;

TEST(DisplayText, Utf8WhenValidElseLatin1) {
    struct text_case {
        std::string bytes;
        std::u16string shown;
    };
    const std::vector<text_case> cases = {
        {"SMITH", u"SMITH"},
        {"", u""},
        {"Jos\xC3\xA9", u"Jos\u00E9"},                  // UTF-8
        {"Jos\xE9", u"Jos\u00E9"},                      // Latin-1
        {"\xE6\x8C\x87\xE7\xB4\x8B", u"\u6307\u7D0B"},  // three-byte UTF-8
        {"\xF0\x9F\x91\x81", u"\U0001F441"},            // four-byte UTF-8
        {"\xC3\xA9\xE9", u"\u00C3\u00A9\u00E9"},        // one bad byte makes it all Latin-1
        {"\xC0\x80", u"\u00C0\u0080"},                  // overlong zero
        {"\xE0\x80\xAF", u"\u00E0\u0080\u00AF"},        // overlong slash
        {"\xED\xA0\x80", u"\u00ED\u00A0\u0080"},        // surrogate
        {"\xF4\x90\x80\x80", u"\u00F4\u0090\u0080\u0080"},  // past U+10FFFF
        {"\xE2\x82", u"\u00E2\u0082"},                  // cut short
        {"\xA9 2024", u"\u00A9 2024"},                  // a continuation byte first
        {"\xFF\xFE", u"\u00FF\u00FE"},
    };
    for (const text_case& c : cases) {
        EXPECT_EQ(display_text(c.bytes.c_str()), QString::fromStdU16String(c.shown)) << c.bytes;
    }
    EXPECT_TRUE(display_text(nullptr).isEmpty());
}
