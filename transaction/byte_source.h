// The reader's byte source: an open file stream or a caller's buffer in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace lathmere {

struct memory_source {
    uint32_t size;
    const unsigned char* start;
    const unsigned char* end;
    const unsigned char* cursor;
};

// Exactly one of the two is set.
struct byte_source {
    std::FILE* file;
    memory_source* memory;
};

memory_source make_memory_source(const unsigned char* data, size_t length);

// Next byte as 0..255, or -1 at the end.
int src_getc(byte_source* src);
// Reads n elements of `size` bytes; returns how many whole elements were read.
size_t src_read(byte_source* src, void* buffer, size_t size, size_t n);
// whence is SEEK_SET or SEEK_CUR; 0 or -1.
int src_seek(byte_source* src, long offset, int whence);
long src_tell(byte_source* src);

}  // namespace lathmere
