// Reading transaction bytes built by a test into a tree (header only: the transaction library is
// linked by the tests that use it).
#pragma once

#include "transaction/owned.h"
#include "transaction/reader.h"

#include <string>

namespace lathmere::test {

// Reads `bytes` from memory into a fresh transaction held by `t`: the reader's code.
inline int load_memory(const std::string& bytes, owned<transaction>& t) {
    if (alloc_transaction(t.out())) return -1000;
    memory_source src = make_memory_source(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return read_transaction_memory(&src, t.get());
}

// The reader's code for `bytes`, the tree discarded.
inline int load_memory(const std::string& bytes) {
    owned<transaction> t;
    return load_memory(bytes, t);
}

}  // namespace lathmere::test
