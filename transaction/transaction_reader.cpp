// Reading a whole transaction: the Type-1 record, then every record that field 1.003 announces.
#include "transaction/numbers.h"
#include "transaction/owned.h"
#include "transaction/reader.h"
#include "transaction/reader_steps.h"

#include <sys/stat.h>

namespace lathmere {

namespace {

// Field 1.003 has one subfield per record of the transaction, and entry 0 stands for the Type-1
// record already read. With three entries and record_count 1, entries 1 and 2 are read. Each entry
// must hold exactly two items, and the first is the record type as text.
int read_remaining_records(byte_source* src, transaction* t) {
    if (t->record_count < 1) return -2;
    if (t->records[0]->type != 1) return -3;
    field* cnt = nullptr;
    if (!find_field(t->records[0], 3, &cnt, nullptr)) return -4;
    // The index is re-read from record_count, so the loop advances only because each successful
    // append adds one record.
    for (int32_t i = t->record_count; i < cnt->subfield_count; i = t->record_count) {
        const subfield* entry = cnt->subfields[i];
        if (entry->item_count != 2) return -5;
        int type = text_to_int(reinterpret_cast<const char*>(entry->items[0]->value));
        owned<record> r;
        if (int rc = read_record(src, type, r.out()); rc < 0) return rc;
        // The record is released only after the append succeeds, so owned frees it when the append
        // fails.
        if (append_record(t, r.get())) return -2;
        r.release();
    }
    return 0;
}

}  // namespace

// For memory this is the distance from cursor to end. For a file it is size minus position, or -1
// when fstat or ftell fails or the file is not regular, such as a pipe.
long long src_bytes_left(byte_source* src) {
    if (src->memory) return static_cast<long long>(src->memory->end - src->memory->cursor);
    struct stat st {};
    if (fstat(fileno(src->file), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    long at = std::ftell(src->file);
    if (at < 0) return -1;
    return static_cast<long long>(st.st_size) - at;
}

// Field 1 and field 2 must each end with GS, and the rest must end with FS. The declared length
// must equal the bytes counted, and at least 9 fields are required. *version and *out are set only
// on success.
int read_type1_record(byte_source* src, record** out, int* version) {
    owned<record> r;
    owned<field> len;
    int sep = start_tagged_record(src, 1, r, len);
    if (sep < 0) return sep;
    if (sep != GS) return -3;
    if (append_field(r.get(), len.get())) return -2;
    len.release();

    owned<field> ver;
    int version_value = 0;
    sep = read_len_field(src, 2, ver.out(), &version_value);
    if (sep < 0) return sep;
    if (sep != GS) return -4;
    if (append_field(r.get(), ver.get())) return -2;
    ver.release();

    sep = read_remaining_fields(src, r.get());
    if (sep < 0) return sep;
    if (sep != FS) return -6;
    if (r->declared_length != r->byte_count) return -7;
    if (r->field_count < 9) return -8;
    *version = version_value;
    *out = r.release();
    return 0;
}

int read_record(byte_source* src, int type, record** out) {
    if (is_tagged_type(type)) return read_tagged_record(src, type, out);
    // Type 7 has two binary layouts, so it is probed before reading.
    if (type == 7) {
        bool layout_b = false;
        if (int rc = probe_type7_layout(src, &layout_b); rc) return rc;
        return layout_b ? read_binary_record_b(src, type, out) : read_binary_record_a(src, type, out);
    }
    if (type >= 3 && type <= 6) return read_binary_record_a(src, type, out);
    if (type == 8) return read_type8_record(src, out);
    return -2;
}

int read_transaction(byte_source* src, transaction* t) {
    owned<record> type1;
    int version = 0;
    if (int rc = read_type1_record(src, type1.out(), &version); rc) return rc;
    t->version = version;
    if (int rc = append_record(t, type1.get()); rc) return rc;
    type1.release();
    return read_remaining_records(src, t);
}

int read_transaction_file(const char* path, transaction** out) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return -4;
    byte_source src{file, nullptr};
    // A file whose first byte is '<' is rejected with -308 before anything is allocated, then the
    // stream is rewound to byte 0.
    if (src_getc(&src) == '<') {
        std::fclose(file);
        return -308;
    }
    if (src_seek(&src, 0, SEEK_SET)) {
        std::fclose(file);
        return -4;
    }
    owned<transaction> t;
    if (int rc = alloc_transaction(t.out()); rc) {
        std::fclose(file);
        return rc;
    }
    int rc = read_transaction(&src, t.get());
    // A close failure replaces any parse result, and owned frees the partly read transaction.
    if (std::fclose(file) != 0) return -5;
    if (rc) return rc;
    *out = t.release();
    return 0;
}

// The caller owns t. Records appended before a failure stay in it.
int read_transaction_memory(memory_source* source, transaction* t) {
    byte_source src{nullptr, source};
    return read_transaction(&src, t);
}

}  // namespace lathmere
