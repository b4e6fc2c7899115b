// Reading a whole file into memory in one piece.
#pragma once

#include <cstddef>

namespace lathmere {

// Reads the file at `path` into a malloc'd buffer (the caller frees it): 0, -2 size unknown (not a
// regular file, or too large to hold), -3 cannot open, -4 no memory, -5 short read, -7 close failed.
int read_whole_file(const char* path, unsigned char** data, size_t* size);

}  // namespace lathmere
