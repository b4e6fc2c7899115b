/*
 * Reads a regular file into one malloc'd buffer, refusing files larger than INT_MAX, and closes
 * the file on every path before returning.
 */
#include "platform/whole_file.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

namespace lathmere {

int read_whole_file(const char* path, unsigned char** data, size_t* size) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return -3;
    struct stat st {};
    // Sizes are handed on as int byte counts, so anything beyond INT_MAX cannot be held.
    if (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > INT_MAX) {
        std::fclose(file);
        return -2;
    }
    size_t n = static_cast<size_t>(st.st_size);
    // An empty file still gets a one-byte buffer, so success always hands back a non-null pointer,
    // and the read is skipped for it.
    auto* buffer = static_cast<unsigned char*>(std::malloc(n ? n : 1));
    if (!buffer) {
        std::fclose(file);
        return -4;
    }
    if (n > 0 && std::fread(buffer, 1, n, file) != n) {
        std::free(buffer);
        std::fclose(file);
        return -5;
    }
    if (std::fclose(file) != 0) {
        std::free(buffer);
        return -7;
    }
    *data = buffer;
    *size = n;
    return 0;
}

}  // namespace lathmere
