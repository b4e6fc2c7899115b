// Dequantization of the WSQ coefficients.
#pragma once

#include <cstddef>
#include <cstdint>

#include "codecs/wsq_context.h"

namespace lathmere {

// Where each of the 64 subbands starts among the coefficients, which hold the coded subbands
// 0..59 one after the other, each row by row: -1 for a subband that carries none (its bin width is
// exactly 0, or it is one of the never-coded 60..63). Returns how many coefficients there are.
std::size_t subband_offsets(std::ptrdiff_t* offset, const wsq_context& ctx);

// Turns the coefficients into values in the same order (values may be the coefficients' own
// memory): 0 stays 0, q > 0 gives (q - C) * Q + Z / 2 and q < 0 gives (q + C) * Q - Z / 2 with
// the bin width Q and zero-bin width Z of its subband. -92 when no quantization table was read.
int dequantize(float* values, const std::int32_t* coefficients, const wsq_context& ctx);

}  // namespace lathmere
