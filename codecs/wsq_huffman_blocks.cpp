#include "codecs/wsq_huffman_blocks.h"

#include <cstdlib>
#include <cstring>

#include "codecs/bit_buffer.h"
#include "codecs/huffman.h"
#include "codecs/markers.h"
#include "codecs/wsq.h"
#include "codecs/wsq_quantization.h"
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

inline int zero_run(std::size_t run, std::int32_t* coefficients, block_state& s) {
    if (s.written + run > s.limit) return wsq_err_coefficients;
    std::memset(coefficients + s.written, 0, run * sizeof(std::int32_t));
    s.written += run;
    return 0;
}

inline int coefficient(std::int32_t value, std::int32_t* coefficients, block_state& s) {
    if (s.written >= s.total) return wsq_err_coefficients;
    coefficients[s.written++] = value;
    return 0;
}

// Acts on one symbol: runs of zeros, coefficients in the symbol itself or in 8 or 16 extra bits.
inline int act_on_symbol(int symbol, std::int32_t* coefficients, block_state& s, bit_buffer& b) {
    if (symbol >= 107 && symbol <= 254) return coefficient(symbol - 180, coefficients, s);
    if (symbol >= 1 && symbol <= 100) return zero_run(static_cast<std::size_t>(symbol), coefficients, s);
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
    if (symbol == 105 || symbol == 106) return zero_run(extra, coefficients, s);
    return coefficient((symbol == 102 || symbol == 104) ? -value : value, coefficients, s);
}

// What a code of at most huffman_lookup_bits bits does, by those next bits of the data, when its
// symbol takes no extra bits: the code length in bits 0-5 (so that the entry itself can be the
// shift count), bit 6 set for a single coefficient (clear for a run of zeros), how many
// coefficients it stands for in bits 8-15 and the coefficient in bits 16-31. 0 for a longer code,
// a symbol with extra bits, or an invalid symbol.
struct fast_codes {
    std::uint32_t entry[1 << huffman_lookup_bits];
};

constexpr std::uint32_t fast_coefficient = 64;

constexpr std::uint32_t fast_entry(unsigned length, int symbol) {
    if (symbol >= 1 && symbol <= 100) return length | static_cast<std::uint32_t>(symbol) << 8;
    if (symbol >= 107 && symbol <= 254)
        return length | fast_coefficient | 1u << 8 | static_cast<std::uint32_t>(symbol - 180) << 16;
    return 0;
}

void build_fast_codes(fast_codes* fast, const huffman_decoder& decoder) {
    for (int i = 0; i < (1 << huffman_lookup_bits); ++i) {
        const unsigned entry = decoder.lookup[i];
        fast->entry[i] = entry == 0 ? 0 : fast_entry(entry >> 8, static_cast<int>(entry & 0xFF));
    }
}

// Zeros for at least n coefficients from p, 16 at a time: the buffer has room for them past its end.
inline void zeros_ahead(std::int32_t* p, std::size_t n) {
    std::size_t i = 0;
    do {
        std::memset(p + i, 0, 16 * sizeof(std::int32_t));
        i += 16;
    } while (i < n);
}

// One symbol whose code the fast table resolves, while 32 bits are buffered (so that a code and
// its extra bits would all be data): 1 when taken, 0 when the symbol needs the general path, or a
// failure.
inline int take_fast_symbol(const fast_codes& fast, bit_buffer& b, std::int32_t* coefficients, block_state& s) {
    if (b.count < 32) return 0;
    const std::uint32_t e = fast.entry[b.bits >> (64 - huffman_lookup_bits)];
    if (e == 0) return 0;
    if (s.written > s.limit) return wsq_err_coefficients;
    b.bits <<= e & 63;
    b.count -= static_cast<int>(e & 63);
    // A coefficient at position width * height, or a run past the limit, is refused; a single
    // coefficient past the limit is caught at the next symbol.
    const std::size_t advance = (e >> 8) & 0xFF;
    if (s.written + advance > ((e & fast_coefficient) != 0 ? s.total : s.limit)) return wsq_err_coefficients;
    zeros_ahead(coefficients + s.written, advance);
    coefficients[s.written] = static_cast<std::int16_t>(e >> 16);
    s.written += advance;
    return 1;
}

// Symbols of one block until its data ends in front of a marker (returns 1) or a failure. While
// 32 bits are buffered, a code and its extra bits are all data and are taken without checks; near
// a marker or the end of the stream each step goes through the exact, checked readers.
int decode_block_data(const huffman_decoder& decoder, const fast_codes& fast, bit_buffer& b,
                      std::int32_t* coefficients, block_state& s) {
    for (;;) {
        bit_buffer_fill(b);
        // Up to four symbols a fill: codes of the fast table take at most 9 bits each and a fill
        // leaves at least 56 while the data goes on, so usually all four still find 32.
        const bool data_goes_on = b.count >= 56;
        int taken = take_fast_symbol(fast, b, coefficients, s);
        if (taken > 0) taken = take_fast_symbol(fast, b, coefficients, s);
        if (taken > 0) taken = take_fast_symbol(fast, b, coefficients, s);
        if (taken > 0) taken = take_fast_symbol(fast, b, coefficients, s);
        if (taken < 0) return taken;
        if (taken > 0 || (data_goes_on && b.count < 32)) continue;
        int symbol = 0;
        if (b.count >= 32) {
            const int length = decode_symbol_peek16(&symbol, bit_buffer_peek(b, 16), decoder);
            if (length < 0) return length;
            bit_buffer_skip(b, length);
        } else {
            if (int rc = decode_symbol_buffered(&symbol, decoder, b); rc != 0) return rc;
            if (symbol < 0) return 1;
        }
        if (s.written > s.limit) return wsq_err_coefficients;
        if (int rc = act_on_symbol(symbol, coefficients, s, b); rc != 0) return rc;
    }
}

}  // namespace

int decode_huffman_blocks(wsq_context* ctx, std::int32_t* coefficients, byte_cursor& cur) {
    block_state s;
    s.total = static_cast<std::size_t>(ctx->frame.width) * ctx->frame.height;
    s.limit = s.total;
    huffman_decoder decoder{};
    fast_codes fast;
    bit_buffer bits;
    bits.cur = &cur;

    std::uint16_t marker = 0;
    if (int rc = getc_marker_wsq(&marker, wsq_kind_tables_or_sob, cur); rc != 0) return rc;
    while (marker != wsq_eoi) {
        if (marker != 0) {
            if (int rc = start_block(ctx, marker, s, &decoder, cur); rc != 0) return rc;
            build_fast_codes(&fast, decoder);
            bits.bits = 0;
            bits.count = 0;
            marker = 0;
        }
        int rc = decode_block_data(decoder, fast, bits, coefficients, s);
        if (rc < 0) return rc;
        if (int taken = take_marker(&marker, s, cur); taken != 0) return taken;
    }
    // A stream that stops short would leave part of the image silently blank. Without a
    // quantization table the count is unknown, and dequantization refuses the stream.
    if (s.limit_set && s.written != s.limit) return wsq_err_coefficients;
    // What the stream did not supply and dequantization reads is 0 (a table read between blocks
    // can change how many coefficients that is).
    if (ctx->quant.defined) {
        std::ptrdiff_t offset[wsq_subbands];
        const std::size_t read = subband_offsets(offset, *ctx);
        if (read > s.written) std::memset(coefficients + s.written, 0, (read - s.written) * sizeof(std::int32_t));
    }
    return 0;
}

}  // namespace lathmere
