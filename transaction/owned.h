// RAII holder for tree elements inside the library's functions: releases on every early return.
#pragma once

#include "transaction/model.h"

namespace lathmere {

// These overloads, picked by pointer type, let owned<T> call the free function that matches its
// kind of node.
inline void release_node(transaction* p) { free_transaction(p); }
inline void release_node(record* p) { free_record(p); }
inline void release_node(field* p) { free_field(p); }
inline void release_node(subfield* p) { free_subfield(p); }
inline void release_node(item* p) { free_item(p); }

template <typename T>
class owned {
public:
    owned() = default;
    explicit owned(T* p) : p_(p) {}
    owned(const owned&) = delete;
    owned& operator=(const owned&) = delete;
    ~owned() { release_node(p_); }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    // The held node is released before the slot is handed out, so reusing an owned as an
    // out-parameter does not leak the previous node.
    T** out() { release_node(p_); p_ = nullptr; return &p_; }
    // Gives up ownership without freeing. The readers call it once a parent node has taken the
    // pointer.
    T* release() { T* p = p_; p_ = nullptr; return p; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

}  // namespace lathmere
