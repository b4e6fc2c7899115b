// The entropy-coded blocks of a WSQ stream, from the marker after the frame header up to EOI.
#pragma once

#include <cstddef>
#include <cstdint>

#include "codecs/byte_cursor.h"
#include "codecs/wsq_context.h"

namespace lathmere {

// Entries of the coefficient buffer past width * height, written (with zeros) and never read.
constexpr int wsq_coefficient_padding = 16;

// Decodes every block into coefficients (width * height + wsq_coefficient_padding entries, filled
// in stream order, and with zeros after the last one up to where dequantization reads), reading
// the table segments met between blocks into ctx. Succeeds only when the stream supplies exactly
// width * height coefficients less the areas of the subbands whose bin width is 0: fewer or more
// fail with -51, as does a block naming an undefined Huffman table.
int decode_huffman_blocks(wsq_context* ctx, std::int32_t* coefficients, byte_cursor& cur);

}  // namespace lathmere
