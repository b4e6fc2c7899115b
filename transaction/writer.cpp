/*
 * Serializes a transaction tree exactly as stored. Tagged records become each field's tag followed
 * by item bytes. US, RS, GS and FS are emitted only where the item, subfield, field or record flag
 * asks for them, and binary records become their items in order through write_binary_item. Output
 * goes through replacing_file and is committed only after every record was written and the stream
 * closed.
 */
#include "transaction/writer.h"

#include "transaction/replacing_file.h"

#include <cstring>

namespace lathmere {

namespace {

bool write_bytes(std::FILE* stream, const void* bytes, size_t n) {
    // An empty write succeeds without calling fwrite, so an empty item's value pointer is never
    // used.
    return n == 0 || std::fwrite(bytes, 1, n, stream) == n;
}

int write_binary_record(std::FILE* stream, const record* r) {
    for (int32_t f = 0; f < r->field_count; ++f) {
        const field* fld = r->fields[f];
        for (int32_t s = 0; s < fld->subfield_count; ++s) {
            const subfield* sf = fld->subfields[s];
            for (int32_t k = 0; k < sf->item_count; ++k) {
                if (int rc = write_binary_item(stream, sf->items[k]); rc) return rc;
            }
        }
    }
    return 0;
}

}  // namespace

int write_separator(std::FILE* stream, int code) {
    // Only codes that is_separator accepts are written; anything else gives -2.
    if (!is_separator(code)) return -2;
    return std::fputc(code, stream) == EOF ? -3 : 0;
}

int write_subfield(std::FILE* stream, const subfield* s) {
    for (int32_t k = 0; k < s->item_count; ++k) {
        const item* it = s->items[k];
        // A zero-length item writes no bytes but can still emit its US.
        if (it->length > 0 && !write_bytes(stream, it->value, static_cast<size_t>(it->length))) return -2;
        if (it->ends_with_us) {
            if (int rc = write_separator(stream, US); rc) return rc;
        }
    }
    return s->ends_with_rs ? write_separator(stream, RS) : 0;
}

int write_tagged_field(std::FILE* stream, const field* f) {
    if (!f->tag) return -2;
    if (!write_bytes(stream, f->tag, std::strlen(f->tag))) return -2;
    for (int32_t s = 0; s < f->subfield_count; ++s) {
        if (int rc = write_subfield(stream, f->subfields[s]); rc) return rc;
    }
    return f->ends_with_gs ? write_separator(stream, GS) : 0;
}

int write_record(std::FILE* stream, const record* r) {
    if (is_binary_type(r->type)) return write_binary_record(stream, r);
    if (!is_tagged_type(r->type)) return -2;
    for (int32_t f = 0; f < r->field_count; ++f) {
        if (int rc = write_tagged_field(stream, r->fields[f]); rc) return rc;
    }
    return r->ends_with_fs ? write_separator(stream, FS) : 0;
}

int write_transaction_file(const char* path, const transaction* t) {
    replacing_file out;
    if (!out.open(path)) return -2;
    int rc = 0;
    // Writing stops at the first record that fails.
    for (int32_t k = 0; k < t->record_count && rc == 0; ++k) rc = write_record(out.stream(), t->records[k]);
    bool closed = out.close();
    // A close failure after an earlier error is reported as -3.
    if (rc) return closed ? rc : -3;
    if (!closed) return -4;
    // A failed commit reports -4, the same code as a failed close.
    return out.commit() ? 0 : -4;
}

}  // namespace lathmere
