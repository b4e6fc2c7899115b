// The WSQ frame header (after the SOF marker).
#pragma once

#include "codecs/byte_cursor.h"
#include "codecs/wsq_context.h"

namespace lathmere {

// Reads black, white, height, width, the shift M, the scale R, encoder and software.
int read_frame_header(wsq_frame* frame, byte_cursor& cur);

}  // namespace lathmere
