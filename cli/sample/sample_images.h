// Pictures drawn for the sample transaction: fingerprints, a palm, a face and an iris.
#pragma once

#include <cstdint>
#include <vector>

namespace sample {

struct picture {
    int width = 0;
    int height = 0;
    int channels = 1;  // 1 grey or 3 RGB, rows top to bottom
    std::vector<uint8_t> pixels;
};

// A fingerprint of ridges around a core, different for each finger.
picture fingerprint(int width, int height, int finger);
// A palm print: ridges with flexion creases.
picture palm(int width, int height);
// A frontal face in colour.
picture face(int width, int height);
// An eye: pupil, textured iris, sclera.
picture iris(int width, int height);

}  // namespace sample
