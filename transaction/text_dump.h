// A transaction as readable lines, one per information item, with image data in side files.
#pragma once

#include "transaction/model.h"

namespace lathmere {

// Writes the dump to `path` and each image data field to "fld_<record>_<field>.tmp" in
// `side_folder` (the current directory when null): 0, -2 dump not created, -3 side file not
// created (or a step and the close failed), -4 short side-file write or dump close failed,
// -5 side file not closed.
int write_text_dump(const char* path, const transaction* t, const char* side_folder = nullptr);

}  // namespace lathmere
