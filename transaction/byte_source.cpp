/*
 * Implements the byte source calls so the reader sees one interface over a stdio stream or an
 * in-memory buffer: each call uses the file when it is set and otherwise the memory cursor. In
 * memory, reads copy only whole elements that fit before the end, seeks outside start to end fail
 * with -1 and leave the cursor where it was, and tell is the offset from start.
 */
#include "transaction/byte_source.h"

#include <cstring>

namespace lathmere {

memory_source make_memory_source(const unsigned char* data, size_t length) {
    memory_source m{};
    m.size = static_cast<uint32_t>(length);
    m.start = data;
    m.end = data + length;
    m.cursor = data;
    return m;
}

int src_getc(byte_source* src) {
    if (src->file) return getc_unlocked(src->file);
    memory_source* m = src->memory;
    if (m->cursor >= m->end) return -1;
    return *m->cursor++;
}

size_t src_read(byte_source* src, void* buffer, size_t size, size_t n) {
    if (src->file) return std::fread(buffer, size, n, src->file);
    memory_source* m = src->memory;
    if (size == 0) return 0;
    // With 5 bytes left and size 2, two elements (4 bytes) are copied and one byte remains.
    size_t whole = static_cast<size_t>(m->end - m->cursor) / size;
    size_t count = n < whole ? n : whole;
    std::memcpy(buffer, m->cursor, count * size);
    m->cursor += count * size;
    return count;
}

int src_seek(byte_source* src, long offset, int whence) {
    if (src->file) return std::fseek(src->file, offset, whence) == 0 ? 0 : -1;
    memory_source* m = src->memory;
    const unsigned char* base = whence == SEEK_SET ? m->start : m->cursor;
    long available_back = static_cast<long>(base - m->start);
    long available_forward = static_cast<long>(m->end - base);
    if (offset < -available_back || offset > available_forward) return -1;
    m->cursor = base + offset;
    return 0;
}

long src_tell(byte_source* src) {
    if (src->file) return std::ftell(src->file);
    return static_cast<long>(src->memory->cursor - src->memory->start);
}

}  // namespace lathmere
