// Conversion of the reconstructed WSQ plane to 8-bit pixels.
#pragma once

#include <cstddef>

namespace lathmere {

// p = f * scale + shift in single precision, then p + 0.5 in double precision rounded to single;
// below 0 gives 0, above 255 gives 255, anything else is truncated toward zero (NaN gives 0).
void convert_to_bytes(unsigned char* raster, const float* plane, std::size_t count, float scale, float shift);

}  // namespace lathmere
