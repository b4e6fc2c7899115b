// Deep copies of fields, subfields and items.
#include "transaction/model.h"

#include <cstdlib>
#include <cstring>

namespace lathmere {

// Starts from a member-for-member copy of src, then gives the copy its own value buffer so the two
// items share no bytes. Returns -2 when the node cannot be allocated, -3 when the buffer cannot,
// and 0 otherwise; *out is written only on success.
int copy_item(item** out, const item* src) {
    auto* it = static_cast<item*>(std::calloc(1, sizeof(item)));
    if (!it) return -2;
    *it = *src;
    // A zero capacity still gets a one-byte zeroed buffer, so every successful copy has a non-null
    // value.
    it->value = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(src->capacity > 0 ? src->capacity : 1), 1));
    if (!it->value) {
        std::free(it);
        return -3;
    }
    // The whole capacity is copied, not just the length, so bytes past the length match the source
    // too.
    if (src->capacity > 0) std::memcpy(it->value, src->value, static_cast<size_t>(src->capacity));
    *out = it;
    return 0;
}

int copy_subfield(subfield** out, const subfield* src) {
    auto* sf = static_cast<subfield*>(std::calloc(1, sizeof(subfield)));
    if (!sf) return -2;
    *sf = *src;
    // The count starts at 0 and rises after each item is copied, so a failure hands free_subfield
    // only items made here, not the source's pointers that the struct copy brought in.
    sf->item_count = 0;
    sf->items = static_cast<item**>(std::calloc(static_cast<size_t>(src->item_capacity), sizeof(item*)));
    if (!sf->items) {
        std::free(sf);
        return -3;
    }
    for (int32_t k = 0; k < src->item_count; ++k) {
        if (int rc = copy_item(&sf->items[k], src->items[k]); rc) {
            free_subfield(sf);
            return rc;
        }
        sf->item_count = k + 1;
    }
    *out = sf;
    return 0;
}

int copy_field(field** out, const field* src) {
    auto* f = static_cast<field*>(std::calloc(1, sizeof(field)));
    if (!f) return -2;
    *f = *src;
    // Pointers from the struct copy are cleared before any allocation, so free_field on an early
    // failure is not handed src's tag or subfields.
    f->tag = nullptr;
    f->subfield_count = 0;
    f->subfields = nullptr;
    if (src->tag) {
        // The tag is copied as a whole tag_buffer_size block, the same size read_tag allocates.
        f->tag = static_cast<char*>(std::calloc(tag_buffer_size, 1));
        if (!f->tag) {
            free_field(f);
            return -3;
        }
        std::memcpy(f->tag, src->tag, tag_buffer_size);
    }
    f->subfields = static_cast<subfield**>(std::calloc(static_cast<size_t>(src->subfield_capacity), sizeof(subfield*)));
    if (!f->subfields) {
        free_field(f);
        return -4;
    }
    for (int32_t k = 0; k < src->subfield_count; ++k) {
        if (int rc = copy_subfield(&f->subfields[k], src->subfields[k]); rc) {
            free_field(f);
            return rc;
        }
        f->subfield_count = k + 1;
    }
    *out = f;
    return 0;
}

}  // namespace lathmere
