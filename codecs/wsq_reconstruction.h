// Reconstruction of the WSQ image from the dequantized subbands: the wavelet tree undone node by
// node, and the pixels of the last node.
#pragma once

#include "codecs/wsq_context.h"

namespace lathmere {

// Undoes the wavelet decomposition of the dequantized subbands (values, as dequantize leaves
// them), nodes inside others first, each node's columns before its rows, and turns the image into
// pixels: *raster receives width * height bytes (malloc'd). -95 without a low-pass filter, -96
// without a high-pass filter, -97 when work memory runs out, -21 when the raster cannot be
// allocated.
int reconstruct_image(unsigned char** raster, const float* values, const wsq_context& ctx);

}  // namespace lathmere
