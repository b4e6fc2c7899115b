// The table segments of a WSQ stream: transform (DTT), quantization (DQT), Huffman (DHT) and comments.
#pragma once

#include <cstdint>

#include "codecs/byte_cursor.h"
#include "codecs/wsq_context.h"

namespace lathmere {

// value / 10^scale, as the format computes it: the integer made a float, then divided by 10 once
// per scale step in double precision, rounded back to float after each step.
float wsq_scaled_value(std::uint32_t value, unsigned scale);

// A scale byte and a 16-bit value, as a scaled value.
int read_scaled_u16(float* out, byte_cursor& cur);

// DTT segment (after its marker): replaces both synthesis filters.
int read_transform_table(transform_table* table, byte_cursor& cur);

// DQT segment: bin centre, then bin width and zero-bin width of the 64 subbands.
int read_quant_table(quant_table* table, byte_cursor& cur);

// DHT segment: one or more tables into the slots named by their identifiers. -2 for an identifier
// of 8 or more, or for a second table of the segment naming a slot that is already defined.
int read_huffman_segment(huffman_slot* slots, byte_cursor& cur);

// The table segment opened by marker: DTT, DQT, DHT, or COM (read and dropped); -93 for any other.
int read_table_segment(wsq_context* ctx, std::uint16_t marker, byte_cursor& cur);

}  // namespace lathmere
