// Encoding sample pictures with the image libraries: baseline JPEG, PNG and JPEG 2000.
#pragma once

#include "sample_images.h"

#include <string>

namespace sample {

// Each returns the encoded stream, or an empty string on failure. A JPEG with ppi 0 or less
// carries no resolution (JFIF aspect ratio 1:1).
std::string encode_jpeg(const picture& p, int quality, int ppi);
std::string encode_png(const picture& p);
// JPEG 2000 in a JP2 box: reversible 5/3 (lossless) or irreversible 9/7 at about `ratio`:1.
std::string encode_jp2(const picture& p, bool lossless, float ratio);

}  // namespace sample
