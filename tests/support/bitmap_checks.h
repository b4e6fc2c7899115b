// Comparing a decoded bitmap with the picture it should show (header only: the bitmap functions
// come from the platform library that the test links).
#pragma once

#include "platform/dib.h"
#include "support/image_codecs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace lathmere::test {

struct bitmap_deleter {
    void operator()(dib* d) const { delete_dib(d); }
};
using bitmap_ptr = std::unique_ptr<dib, bitmap_deleter>;

// Every pixel of the bitmap against the picture (grey pictures: red = green = blue = the sample),
// within `tolerance`; reports the first difference only.
inline ::testing::AssertionResult bitmap_shows(const dib* bitmap, const picture& p, int tolerance = 0) {
    if (!bitmap) return ::testing::AssertionFailure() << "no bitmap";
    if (bitmap->header.width != p.width || bitmap->header.height != p.height)
        return ::testing::AssertionFailure() << "bitmap " << bitmap->header.width << "x" << bitmap->header.height
                                             << ", picture " << p.width << "x" << p.height;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            dib_colour c{};
            dib_pixel(bitmap, x, y, &c);
            const int want[3] = {p.at(x, y, 0), p.at(x, y, p.channels == 3 ? 1 : 0), p.at(x, y, p.channels == 3 ? 2 : 0)};
            const int got[3] = {c.red, c.green, c.blue};
            for (int k = 0; k < 3; ++k) {
                if (std::abs(want[k] - got[k]) > tolerance)
                    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") channel " << "RGB"[k]
                                                         << ": " << got[k] << ", expected " << want[k];
            }
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace lathmere::test
