/*
 * Reads the table segments of a WSQ stream into the decoder context. read_table_segment picks the
 * transform, quantization or Huffman reader by marker, or reads and drops a comment. Each reader
 * takes fields in stream order from one byte_cursor and returns the first non-zero code at once,
 * leaving the rest unread. A table's defined flag is set only after all its fields were read.
 */
#include "codecs/wsq_tables.h"

#include <cstdlib>
#include <cstring>

#include "codecs/huffman.h"
#include "codecs/malloc_ptr.h"
#include "codecs/markers.h"
#include "codecs/wsq.h"

namespace lathmere {

int read_scaled_u16(float* out, byte_cursor& cur) {
    unsigned char scale = 0;
    std::uint16_t value = 0;
    if (int rc = getc_byte(&scale, cur); rc != 0) return rc;
    if (int rc = getc_ushort(&value, cur); rc != 0) return rc;
    *out = wsq_scaled_value(value, scale);
    return 0;
}

namespace {

// Sign byte (non-zero is negative), scale byte, 32-bit magnitude.
int read_filter_coefficient(float* out, byte_cursor& cur) {
    unsigned char sign = 0, scale = 0;
    std::uint32_t value = 0;
    if (int rc = getc_byte(&sign, cur); rc != 0) return rc;
    if (int rc = getc_byte(&scale, cur); rc != 0) return rc;
    if (int rc = getc_uint(&value, cur); rc != 0) return rc;
    float f = wsq_scaled_value(value, scale);
    *out = sign != 0 ? -f : f;
    return 0;
}

// The stream carries the right half of each analysis filter, centre first. Unfolded with the
// alternating signs, the first filter becomes the synthesis high-pass and the second the
// synthesis low-pass filter; for even lengths the high-pass one is antisymmetric.
void unfold_filter(float* filter, int size, const float* half, bool high_pass) {
    // k is the count of stored coefficients, half the length rounded up (9 taps give 5, 4 give 2);
    // a is the centre for odd lengths and the tap left of the centre pair for even ones.
    int k = (size % 2 != 0) ? (size + 1) / 2 : size / 2;
    int a = k - 1;
    for (int c = 0; c < k; ++c) {
        float even_sign = (c % 2 == 0) ? 1.0f : -1.0f;
        // Size 9 gives a = 4: half[0..4] go to filter[4..8] with signs +, -, +, -, + and are
        // mirrored into filter[3..0], the centre written once.
        if (size % 2 != 0) {
            filter[a + c] = even_sign * half[c];
            if (c > 0) filter[a - c] = filter[a + c];
        } else if (high_pass) {
            filter[a + c + 1] = even_sign * half[c];
            filter[a - c] = -filter[a + c + 1];
        } else {
            filter[a + c + 1] = -even_sign * half[c];
            filter[a - c] = filter[a + c + 1];
        }
    }
}

int read_filter(float* filter, int size, bool high_pass, byte_cursor& cur) {
    float half[(wsq_max_filter + 1) / 2];
    int k = (size % 2 != 0) ? (size + 1) / 2 : size / 2;
    for (int c = 0; c < k; ++c)
        if (int rc = read_filter_coefficient(&half[c], cur); rc != 0) return rc;
    unfold_filter(filter, size, half, high_pass);
    return 0;
}

// Stores a table read by getc_huffman_table and releases the arrays it handed out.
void store_table(huffman_slot* slot, unsigned char* counts, unsigned char* values) {
    // The wrappers free both arrays on return, so the caller hands over ownership and must not
    // free them again.
    malloc_ptr<unsigned char> owned_counts(counts), owned_values(values);
    std::memcpy(slot->counts, counts, sizeof slot->counts);
    std::memcpy(slot->values, values, sizeof slot->values);
    slot->defined = 1;
}

}  // namespace

float wsq_scaled_value(std::uint32_t value, unsigned scale) {
    auto f = static_cast<float>(value);
    // Value 12345 with scale 2 becomes 1234.5, then the float nearest 123.45; scale 0 gives the
    // integer as a float.
    for (unsigned i = 0; i < scale; ++i) f = static_cast<float>(static_cast<double>(f) / 10.0);
    return f;
}

int read_transform_table(transform_table* table, byte_cursor& cur) {
    std::uint16_t length = 0;
    unsigned char hi_size = 0, lo_size = 0;
    if (int rc = getc_ushort(&length, cur); rc != 0) return rc;
    if (int rc = getc_byte(&hi_size, cur); rc != 0) return rc;
    if (int rc = getc_byte(&lo_size, cur); rc != 0) return rc;
    // A failed segment leaves no filter behind.
    table->hi_defined = table->lo_defined = 0;
    std::memset(table->hi_filter, 0, sizeof table->hi_filter);
    std::memset(table->lo_filter, 0, sizeof table->lo_filter);
    // Sizes are stored before the filters are read, so after a failure they hold the new sizes
    // beside zeroed, undefined filters.
    table->hi_size = hi_size;
    table->lo_size = lo_size;
    if (int rc = read_filter(table->hi_filter, hi_size, true, cur); rc != 0) return rc;
    if (int rc = read_filter(table->lo_filter, lo_size, false, cur); rc != 0) return rc;
    table->hi_defined = table->lo_defined = 1;
    return 0;
}

int read_quant_table(quant_table* table, byte_cursor& cur) {
    std::uint16_t length = 0;
    if (int rc = getc_ushort(&length, cur); rc != 0) return rc;
    // A failure partway leaves earlier values overwritten while defined keeps its old value.
    if (int rc = read_scaled_u16(&table->bin_centre, cur); rc != 0) return rc;
    for (int k = 0; k < wsq_subbands; ++k) {
        if (int rc = read_scaled_u16(&table->step[k], cur); rc != 0) return rc;
        if (int rc = read_scaled_u16(&table->zero_width[k], cur); rc != 0) return rc;
    }
    table->defined = 1;
    return 0;
}

int read_huffman_segment(huffman_slot* slots, byte_cursor& cur) {
    int bytes_left = 0;
    bool first = true;
    do {
        unsigned char id = 0, *counts = nullptr, *values = nullptr;
        int rc = getc_huffman_table(&id, &counts, &values, wsq_max_huffman_values, cur, first, &bytes_left);
        if (rc != 0) return rc;
        // Only later tables are checked against defined slots, so a segment's first table may
        // replace one from an earlier segment; rejected arrays are freed here since store_table is
        // not reached.
        if (id >= wsq_huffman_slots || (!first && slots[id].defined)) {
            std::free(counts);
            std::free(values);
            return wsq_err_segment;
        }
        store_table(&slots[id], counts, values);
        first = false;
    } while (bytes_left != 0);
    return 0;
}

int read_table_segment(wsq_context* ctx, std::uint16_t marker, byte_cursor& cur) {
    switch (marker) {
    case wsq_dtt:
        return read_transform_table(&ctx->transform, cur);
    case wsq_dqt:
        return read_quant_table(&ctx->quant, cur);
    case wsq_dht:
        return read_huffman_segment(ctx->slots, cur);
    case wsq_com: {
        char* text = nullptr;
        int rc = getc_comment(&text, cur);
        // The text is freed whether or not the read succeeded.
        std::free(text);
        return rc;
    }
    default:
        return wsq_err_table_marker;
    }
}

}  // namespace lathmere
