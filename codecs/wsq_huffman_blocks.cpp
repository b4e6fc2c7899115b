#include "codecs/wsq_huffman_blocks.h"

#include <cstdlib>

#include "codecs/bit_buffer.h"
#include "codecs/huffman.h"
#include "codecs/markers.h"
#include "codecs/wsq.h"
#include "codecs/wsq_tables.h"

namespace lathmere {

namespace {

struct block_state {
    std::size_t total = 0;    // width * height: no coefficient is ever written at or past it
    std::size_t limit = 0;    // coefficients the stream must supply
    std::size_t written = 0;
    int blocks = 0;
    bool limit_set = false;
};

// Subbands with a bin width of exactly 0 carry no coefficients.
void apply_zero_subbands(const wsq_context& ctx, block_state& s) {
    if (s.limit_set || !ctx.quant.defined) return;
    for (int k = 0; k < wsq_subbands; ++k) {
        if (ctx.quant.step[k] != 0.0f) continue;
        const subband_rect& r = ctx.quant_tree[k];
        s.limit -= static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height);
    }
    s.limit_set = true;
}

// Table segments up to SOB, then the block header; builds the decoder of the table it names.
int start_block(wsq_context* ctx, std::uint16_t marker, block_state& s, huffman_decoder* decoder, byte_cursor& cur) {
    ++s.blocks;
    while (marker != wsq_sob) {
        if (int rc = read_table_segment(ctx, marker, cur); rc != 0) return rc;
        if (int rc = getc_marker_wsq(&marker, wsq_kind_tables_or_sob, cur); rc != 0) return rc;
    }
    apply_zero_subbands(*ctx, s);
    std::uint16_t length = 0;
    unsigned char table = 0;
    if (int rc = getc_ushort(&length, cur); rc != 0) return rc;
    if (int rc = getc_byte(&table, cur); rc != 0) return rc;
    if (table >= wsq_huffman_slots || !ctx->slots[table].defined) return wsq_err_coefficients;
    return build_huffman_decoder(decoder, ctx->slots[table].counts, ctx->slots[table].values);
}

// The marker that ended a block's data. Comment segments right after the third block (where
// encoders put them before EOI) are read here too, and the marker that follows them is handed out.
int take_marker(std::uint16_t* marker, const block_state& s, byte_cursor& cur) {
    if (int rc = getc_ushort(marker, cur); rc != 0) return rc;
    if (*marker != wsq_com || s.blocks != 3) return 0;
    while (*marker == wsq_com) {
        char* text = nullptr;
        if (int rc = getc_comment(&text, cur); rc != 0) return rc;
        std::free(text);
        if (int rc = getc_marker_wsq(marker, wsq_kind_any, cur); rc != 0) return rc;
    }
    return 0;
}

// n extra bits after a symbol; a marker or the end of the data inside them is an error.
inline int take_bits(std::uint32_t* value, int n, bit_buffer& b) {
    if (b.count < n) {
        bit_buffer_fill(b);
        if (b.count < n) return bit_buffer_marker_ahead(b) != 0 ? wsq_err_marker_in_data : wsq_err_no_byte;
    }
    *value = bit_buffer_peek(b, n);
    bit_buffer_skip(b, n);
    return 0;
}

inline int zero_run(std::size_t run, block_state& s) {
    s.written += run;
    return s.written > s.limit ? wsq_err_coefficients : 0;
}

inline int coefficient(std::int32_t value, std::int32_t* coefficients, block_state& s) {
    if (s.written >= s.total) return wsq_err_coefficients;
    coefficients[s.written++] = value;
    return 0;
}

// Acts on one symbol: runs of zeros, coefficients in the symbol itself or in 8 or 16 extra bits.
inline int act_on_symbol(int symbol, std::int32_t* coefficients, block_state& s, bit_buffer& b) {
    if (symbol >= 107 && symbol <= 254) return coefficient(symbol - 180, coefficients, s);
    if (symbol >= 1 && symbol <= 100) return zero_run(static_cast<std::size_t>(symbol), s);
    std::uint32_t extra = 0;
    switch (symbol) {
    case 101:
    case 102:
    case 105:
        if (int rc = take_bits(&extra, 8, b); rc != 0) return rc;
        break;
    case 103:
    case 104:
    case 106:
        if (int rc = take_bits(&extra, 16, b); rc != 0) return rc;
        break;
    default:
        return wsq_err_symbol;
    }
    auto value = static_cast<std::int32_t>(extra);
    if (symbol == 105 || symbol == 106) return zero_run(extra, s);
    return coefficient((symbol == 102 || symbol == 104) ? -value : value, coefficients, s);
}

// What a symbol without extra bits does: write value at the next position (a zero for a run,
// harmless since the buffer starts zeroed and has one spare entry) and move on by advance.
// Symbols that take extra bits, and the invalid 0 and 255, are marked slow.
struct symbol_action {
    std::int16_t value;
    std::uint8_t advance;
    std::uint8_t coefficient;  // 1 for a single coefficient, 0 for a run of zeros
    bool slow;
};

constexpr symbol_action action_of(int symbol) {
    if (symbol >= 1 && symbol <= 100) return {0, static_cast<std::uint8_t>(symbol), 0, false};
    if (symbol >= 107 && symbol <= 254) return {static_cast<std::int16_t>(symbol - 180), 1, 1, false};
    return {0, 0, 0, true};
}

struct action_table {
    symbol_action entry[256];
    constexpr action_table() : entry{} {
        for (int i = 0; i < 256; ++i) entry[i] = action_of(i);
    }
};

constexpr action_table symbol_actions;

// Symbols of one block until its data ends in front of a marker (returns 1) or a failure. While
// 32 bits are buffered, a code and its extra bits are all data and are taken without checks; near
// a marker or the end of the stream each step goes through the exact, checked readers.
int decode_block_data(const huffman_decoder& decoder, bit_buffer& b, std::int32_t* coefficients, block_state& s) {
    for (;;) {
        if (b.count < 32) bit_buffer_fill(b);
        int symbol = 0;
        if (b.count >= 32) {
            unsigned entry = decoder.lookup[b.bits >> (64 - huffman_lookup_bits)];
            int length = static_cast<int>(entry >> 8);
            symbol = static_cast<int>(entry & 0xFF);
            if (entry == 0) {
                length = decode_symbol_peek16(&symbol, bit_buffer_peek(b, 16), decoder);
                if (length < 0) return length;
            }
            bit_buffer_skip(b, length);
        } else {
            if (int rc = decode_symbol_buffered(&symbol, decoder, b); rc != 0) return rc;
            if (symbol < 0) return 1;
        }
        if (s.written > s.limit) return wsq_err_coefficients;
        const symbol_action a = symbol_actions.entry[symbol];
        if (a.slow) {
            if (int rc = act_on_symbol(symbol, coefficients, s, b); rc != 0) return rc;
            continue;
        }
        // A coefficient at position width * height, or a run past the limit, is refused; a single
        // coefficient past the limit is caught at the next symbol.
        if (s.written + a.coefficient > s.total) return wsq_err_coefficients;
        coefficients[s.written] = a.value;
        s.written += a.advance;
        if (s.written > s.limit + a.coefficient) return wsq_err_coefficients;
    }
}

}  // namespace

int decode_huffman_blocks(wsq_context* ctx, std::int32_t* coefficients, byte_cursor& cur) {
    block_state s;
    s.total = static_cast<std::size_t>(ctx->frame.width) * ctx->frame.height;
    s.limit = s.total;
    huffman_decoder decoder{};
    bit_buffer bits;
    bits.cur = &cur;

    std::uint16_t marker = 0;
    if (int rc = getc_marker_wsq(&marker, wsq_kind_tables_or_sob, cur); rc != 0) return rc;
    while (marker != wsq_eoi) {
        if (marker != 0) {
            if (int rc = start_block(ctx, marker, s, &decoder, cur); rc != 0) return rc;
            bits.bits = 0;
            bits.count = 0;
            marker = 0;
        }
        int rc = decode_block_data(decoder, bits, coefficients, s);
        if (rc < 0) return rc;
        if (int taken = take_marker(&marker, s, cur); taken != 0) return taken;
    }
    // A stream that stops short would leave part of the image silently blank. Without a
    // quantization table the count is unknown, and dequantization refuses the stream.
    if (!s.limit_set) return 0;
    return s.written == s.limit ? 0 : wsq_err_coefficients;
}

}  // namespace lathmere
