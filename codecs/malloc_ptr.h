// Ownership of malloc'd memory inside the codecs: released with free on every path.
#pragma once

#include <cstdlib>
#include <memory>

namespace lathmere {

struct free_deleter {
    void operator()(void* p) const { std::free(p); }
};

template <class T>
using malloc_ptr = std::unique_ptr<T, free_deleter>;

// malloc'd array of n zeroed elements, or empty.
template <class T>
malloc_ptr<T> calloc_array(std::size_t n) {
    return malloc_ptr<T>(static_cast<T*>(std::calloc(n == 0 ? 1 : n, sizeof(T))));
}

}  // namespace lathmere
