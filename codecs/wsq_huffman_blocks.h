// The entropy-coded blocks of a WSQ stream, from the marker after the frame header up to EOI.
#pragma once

#include <cstddef>
#include <cstdint>

#include "codecs/byte_cursor.h"
#include "codecs/wsq_context.h"

namespace lathmere {

// Decodes every block into coefficients (width * height + 1 zeroed entries, filled in stream order),
// reading the table segments met between blocks into ctx. Succeeds only when the stream supplies
// exactly width * height coefficients less the areas of the subbands whose bin width is 0: fewer
// or more fail with -51, as does a block naming an undefined Huffman table.
int decode_huffman_blocks(wsq_context* ctx, std::int32_t* coefficients, byte_cursor& cur);

}  // namespace lathmere
