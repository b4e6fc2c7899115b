// Allocation and release of the transaction tree.
#include "transaction/model.h"

#include <cstdlib>

namespace lathmere {

namespace {

// A zeroed structure with a zeroed pointer array of the initial capacity.
template <typename Node, typename Child>
int alloc_node(Node** out, Child*** array, int32_t* capacity) {
    // `calloc` zeroes every count, flag and pointer. A failed array frees the node, so -3 leaves
    // nothing allocated.
    auto* node = static_cast<Node*>(std::calloc(1, sizeof(Node)));
    if (!node) return -2;
    auto* children = static_cast<Child**>(std::calloc(initial_capacity, sizeof(Child*)));
    if (!children) {
        std::free(node);
        return -3;
    }
    *array = children;
    *capacity = initial_capacity;
    *out = node;
    return 0;
}

}  // namespace

int alloc_transaction(transaction** out) {
    transaction* t = nullptr;
    record** records = nullptr;
    int32_t capacity = 0;
    if (int rc = alloc_node(&t, &records, &capacity); rc) return rc;
    t->records = records;
    t->record_capacity = capacity;
    // -1 means field 1.002 has not been read.
    t->version = -1;
    *out = t;
    return 0;
}

int alloc_record(record** out) {
    record* r = nullptr;
    field** fields = nullptr;
    int32_t capacity = 0;
    if (int rc = alloc_node(&r, &fields, &capacity); rc) return rc;
    r->fields = fields;
    r->field_capacity = capacity;
    // `byte_count` stays 0. `new_record` sets it to 1 for the FS.
    r->type = -1;
    r->declared_length = -1;
    *out = r;
    return 0;
}

int alloc_field(field** out) {
    field* f = nullptr;
    subfield** subfields = nullptr;
    int32_t capacity = 0;
    if (int rc = alloc_node(&f, &subfields, &capacity); rc) return rc;
    f->subfields = subfields;
    f->subfield_capacity = capacity;
    // `tag` stays null until `new_field` gives it one.
    f->record_type = -1;
    f->field_number = -1;
    *out = f;
    return 0;
}

int alloc_subfield(subfield** out) {
    subfield* s = nullptr;
    item** items = nullptr;
    int32_t capacity = 0;
    if (int rc = alloc_node(&s, &items, &capacity); rc) return rc;
    s->items = items;
    s->item_capacity = capacity;
    *out = s;
    return 0;
}

int alloc_item(item** out) {
    auto* i = static_cast<item*>(std::calloc(1, sizeof(item)));
    if (!i) return -2;
    // The zeroed buffer makes the empty value terminated text of length 0.
    i->value = static_cast<unsigned char*>(std::calloc(initial_capacity, 1));
    if (!i->value) {
        std::free(i);
        return -3;
    }
    i->capacity = initial_capacity;
    *out = i;
    return 0;
}

// Only the first `count` entries of each array are freed. Slots up to capacity beyond them are
// never touched.
void free_item(item* i) {
    if (!i) return;
    std::free(i->value);
    std::free(i);
}

void free_subfield(subfield* s) {
    if (!s) return;
    for (int32_t k = 0; k < s->item_count; ++k) free_item(s->items[k]);
    std::free(s->items);
    std::free(s);
}

void free_field(field* f) {
    if (!f) return;
    for (int32_t k = 0; k < f->subfield_count; ++k) free_subfield(f->subfields[k]);
    std::free(f->subfields);
    // Fields of binary records read from file have a null tag, and `free` of null does nothing.
    std::free(f->tag);
    std::free(f);
}

void free_record(record* r) {
    if (!r) return;
    for (int32_t k = 0; k < r->field_count; ++k) free_field(r->fields[k]);
    std::free(r->fields);
    std::free(r);
}

void free_transaction(transaction* t) {
    if (!t) return;
    for (int32_t k = 0; k < t->record_count; ++k) free_record(t->records[k]);
    std::free(t->records);
    std::free(t);
}

}  // namespace lathmere
