/*
 * Generates deterministic 8-bit planes for the lossless JPEG tests, driven by a linear
 * congruential sequence seeded from `seed`.
 */
#include "support/jpegl_fixtures.h"

namespace lathmere::test {

byte_vector jpegl_test_plane(int width, int height, unsigned seed) {
    byte_vector plane(static_cast<std::size_t>(width) * height);
    unsigned state = seed * 2654435761u + 1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            // The top five state bits give noise from -16 to 15. Added to a gradient of -20..279,
            // this makes values clamp to both 0 and 255.
            const int noise = static_cast<int>(state >> 27) - 16;
            int value = (x * 7 + y * 3 + static_cast<int>(seed) * 11) % 300 - 20 + noise;
            // Now and then a full-range jump, so that large differences occur too.
            if ((state >> 8 & 63) == 0) value = static_cast<int>(state >> 16 & 255);
            plane[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
        }
    }
    return plane;
}

}  // namespace lathmere::test
