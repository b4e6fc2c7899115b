// Test pictures for the lossless JPEG decoder and a decode that keeps what it reported.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "codecs/jpegl.h"
#include "support/jpegl_encoder.h"

namespace lathmere::test {

// A width x height plane of smooth gradients with noise, touching 0 and 255, the same for the
// same seed.
byte_vector jpegl_test_plane(int width, int height, unsigned seed);

// Every plane of a decode, one after another, with what jpegl_decode_mem and
// get_IMG_DAT_image handed out and what was written to standard error.
struct jpegl_decoded {
    int rc = 1;
    byte_vector samples;
    int width = 0;
    int height = 0;
    int depth = 0;
    int ppi = 0;
    int lossy = -1;
    std::string messages;
};

// Inline, so that the decoder comes from the test's own link line.
inline jpegl_decoded jpegl_decode(const byte_vector& stream) {
    jpegl_decoded out;
    testing::internal::CaptureStderr();
    IMG_DAT* img = nullptr;
    out.rc = jpegl_decode_mem(&img, &out.lossy, stream.data(), static_cast<int>(stream.size()));
    if (out.rc == 0) {
        unsigned char* data = nullptr;
        int length = 0;
        out.rc = get_IMG_DAT_image(&data, &length, &out.width, &out.height, &out.depth, &out.ppi, img);
        if (out.rc == 0) {
            out.samples.assign(data, data + length);
            std::free(data);
        }
        free_IMG_DAT(img, 1);
    }
    out.messages = testing::internal::GetCapturedStderr();
    return out;
}

}  // namespace lathmere::test
