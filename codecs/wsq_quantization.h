// Dequantization of the WSQ coefficients into the floating-point coefficient plane.
#pragma once

#include <cstdint>

#include "codecs/wsq_context.h"

namespace lathmere {

// Fills plane (width * height) from the coefficients: subbands 0..59 in order, each row by row,
// from consecutive coefficients; subbands whose bin width is exactly 0, and the never-coded
// subbands 60..63, become 0 and take none. -92 when no quantization table was read.
int dequantize(float* plane, const std::int32_t* coefficients, const wsq_context& ctx);

}  // namespace lathmere
