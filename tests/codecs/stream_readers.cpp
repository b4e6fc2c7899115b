// The shared byte, marker, bit and Huffman readers of the codecs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "codecs/bit_buffer.h"
#include "codecs/bit_readers.h"
#include "codecs/byte_cursor.h"
#include "codecs/huffman.h"
#include "codecs/malloc_ptr.h"
#include "codecs/markers.h"
#include "codecs/reader_codes.h"

namespace lathmere {
namespace {

using bytes = std::vector<unsigned char>;

// The cursor spans the whole vector: next starts at the first byte and the end is one past the
// last.
byte_cursor cursor_of(const bytes& data) { return {data.data(), data.data() + data.size()}; }

// 01 02 read big-endian is 258 and 00 00 01 00 is 256. With only 0xAB left, each multi-byte read
// fails with -40 and the following getc_byte still gets 0xAB, so a short read consumes nothing;
// reading at the very end gives -39 instead, and a zero-length read succeeds even there.
TEST(ByteReaders, ReadBigEndianValuesAndRefuseShortReads) {
    bytes data{0x01, 0x02, 0x00, 0x00, 0x01, 0x00, 0xAB};
    byte_cursor cur = cursor_of(data);
    std::uint16_t u16 = 0;
    std::uint32_t u32 = 0;
    unsigned char b = 0;
    ASSERT_EQ(getc_ushort(&u16, cur), 0);
    EXPECT_EQ(u16, 258);
    ASSERT_EQ(getc_uint(&u32, cur), 0);
    EXPECT_EQ(u32, 256u);
    EXPECT_EQ(getc_ushort(&u16, cur), -40);
    EXPECT_EQ(getc_uint(&u32, cur), -40);
    unsigned char two[2];
    EXPECT_EQ(getc_bytes(two, 2, cur), -40);
    ASSERT_EQ(getc_byte(&b, cur), 0);
    EXPECT_EQ(b, 0xAB);
    EXPECT_EQ(getc_byte(&b, cur), -39);
    EXPECT_EQ(getc_bytes(two, 0, cur), 0);
}

TEST(ByteReaders, CommentTakesItsLengthAndIsZeroTerminated) {
    struct row {
        bytes data;
        int rc;
        std::string text;
    };
    // The big-endian length counts its own two bytes, so 0x0005 gives three text bytes "abc" and
    // the trailing 'x' stays unread, while 0x0002 still yields an allocated empty string. Lengths
    // 0 and 1 fail with -2; a length running past the data, or a length field cut to one byte,
    // fails with -40.
    const std::vector<row> rows = {
        {{0x00, 0x02}, 0, ""},
        {{0x00, 0x05, 'a', 'b', 'c', 'x'}, 0, "abc"},
        {{0x00, 0x01}, -2, ""},
        {{0x00, 0x00}, -2, ""},
        {{0x00, 0x06, 'a', 'b'}, -40, ""},
        {{0x00}, -40, ""},
    };
    for (const auto& r : rows) {
        byte_cursor cur = cursor_of(r.data);
        char* text = nullptr;
        int rc = getc_comment(&text, cur);
        EXPECT_EQ(rc, r.rc) << r.text;
        if (rc == 0) {
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(std::string(text), r.text);
        }
        // text is freed on every row; on failure it is still null, and free of a null pointer does
        // nothing.
        std::free(text);
    }
}

TEST(ByteReaders, SkipSegmentStopsShortOfTheEnd) {
    // Length 0x0004 covers its own two bytes and two more, so the cursor ends on the trailing 0xFF
    // at offset 4.
    bytes data{0x00, 0x04, 1, 2, 0xFF};
    byte_cursor cur = cursor_of(data);
    ASSERT_EQ(skip_segment(cur), 0);
    EXPECT_EQ(cur.next, data.data() + 4);

    // Landing exactly on the end fails, and the cursor stays just after the length.
    bytes exact{0x00, 0x04, 1, 2};
    cur = cursor_of(exact);
    EXPECT_EQ(skip_segment(cur), -2);
    EXPECT_EQ(cur.next, exact.data() + 2);

    // A length below 2 wraps to a skip of 65534 or 65535 bytes.
    bytes wrapped(70000, 0);
    // Length 0x0001 minus its two bytes wraps to 65535 as a 16-bit count; the 70000-byte buffer
    // lets that skip end inside the data, at 2 + 65535.
    wrapped[1] = 0x01;
    cur = cursor_of(wrapped);
    ASSERT_EQ(skip_segment(cur), 0);
    EXPECT_EQ(cur.next, wrapped.data() + 2 + 65535);
}

TEST(Markers, WsqKindsAcceptOnlyTheirMarkers) {
    struct row {
        int kind;
        std::uint16_t value;
        int rc;
    };
    // Each kind accepts its own WSQ markers and fails with its own code. The start kind takes only
    // 0xFFA0 (-88); tables_or_sof takes A2, A4, A5, A6 and A8 but not A3 or A7 (-89);
    // tables_or_sob takes A3 and A8 but not A2 or A7 (-90); the any kind fails with -91 when the
    // first byte isn't 0xFF and with -92 on 0xFF9F and 0xFFA9; an unknown kind gives -93.
    const std::vector<row> rows = {
        {wsq_kind_soi, 0xFFA0, 0},      {wsq_kind_soi, 0xFFA1, -88},
        {wsq_kind_tables_or_sof, 0xFFA4, 0}, {wsq_kind_tables_or_sof, 0xFFA5, 0},
        {wsq_kind_tables_or_sof, 0xFFA6, 0}, {wsq_kind_tables_or_sof, 0xFFA2, 0},
        {wsq_kind_tables_or_sof, 0xFFA8, 0}, {wsq_kind_tables_or_sof, 0xFFA3, -89},
        {wsq_kind_tables_or_sof, 0xFFA7, -89}, {wsq_kind_tables_or_sob, 0xFFA3, 0},
        {wsq_kind_tables_or_sob, 0xFFA8, 0}, {wsq_kind_tables_or_sob, 0xFFA2, -90},
        {wsq_kind_tables_or_sob, 0xFFA7, -90}, {wsq_kind_any, 0xFFA7, 0},
        {wsq_kind_any, 0xFFA1, 0},      {wsq_kind_any, 0xFEA1, -91},
        {wsq_kind_any, 0xFFA9, -92},    {wsq_kind_any, 0xFF9F, -92},
        {7, 0xFFA0, -93},
    };
    for (const auto& r : rows) {
        bytes data{static_cast<unsigned char>(r.value >> 8), static_cast<unsigned char>(r.value)};
        byte_cursor cur = cursor_of(data);
        std::uint16_t marker = 0;
        EXPECT_EQ(getc_marker_wsq(&marker, r.kind, cur), r.rc) << std::hex << r.kind << " " << r.value;
        if (r.rc == 0) {
            EXPECT_EQ(marker, r.value);
        }
    }
    // A marker takes two bytes, so a lone 0xFF is a short read, -40.
    bytes one{0xFF};
    byte_cursor cur = cursor_of(one);
    std::uint16_t marker = 0;
    EXPECT_EQ(getc_marker_wsq(&marker, wsq_kind_any, cur), -40);
}

TEST(Markers, JpeglKindsAcceptOnlyTheirMarkers) {
    struct row {
        int kind;
        std::uint16_t value;
        int rc;
    };
    // In JPEG terms: SOI 0xFFD8 only (-2) and APP0 0xFFE0 only (-3); before the frame DHT 0xFFC4,
    // COM 0xFFFE and SOF3 0xFFC3 pass while SOS 0xFFDA and DRI 0xFFDD fail (-4); before a scan SOS
    // and DHT pass but SOF3 fails (-5); the any kind takes any value starting with 0xFF, and
    // unknown kind 9 shares its -6.
    const std::vector<row> rows = {
        {jpegl_kind_soi, 0xFFD8, 0},           {jpegl_kind_soi, 0xFFD9, -2},
        {jpegl_kind_app0, 0xFFE0, 0},          {jpegl_kind_app0, 0xFFE1, -3},
        {jpegl_kind_tables_or_sof, 0xFFC4, 0}, {jpegl_kind_tables_or_sof, 0xFFFE, 0},
        {jpegl_kind_tables_or_sof, 0xFFC3, 0}, {jpegl_kind_tables_or_sof, 0xFFDA, -4},
        {jpegl_kind_tables_or_sof, 0xFFDD, -4}, {jpegl_kind_tables_or_sos, 0xFFDA, 0},
        {jpegl_kind_tables_or_sos, 0xFFC4, 0}, {jpegl_kind_tables_or_sos, 0xFFC3, -5},
        {jpegl_kind_any, 0xFF12, 0},           {jpegl_kind_any, 0x12FF, -6},
        {9, 0xFFD8, -6},
    };
    for (const auto& r : rows) {
        bytes data{static_cast<unsigned char>(r.value >> 8), static_cast<unsigned char>(r.value)};
        byte_cursor cur = cursor_of(data);
        std::uint16_t marker = 0;
        EXPECT_EQ(getc_marker_jpegl(&marker, r.kind, cur), r.rc) << std::hex << r.kind << " " << r.value;
        if (r.rc == 0) {
            EXPECT_EQ(marker, r.value);
        }
    }
}

TEST(BitReaders, StuffedZeroYieldsEightOnesAndNothingElse) {
    // Both readers treat 0xFF 0x00 as one data byte: 8 bits give 0xFF with the 0x00 dropped, the
    // next bit is the top bit of 0x80, and 7 bits of that byte remain, all zero. No marker is
    // reported.
    bytes data{0xFF, 0x00, 0x80};
    for (bool wsq : {true, false}) {
        byte_cursor cur = cursor_of(data);
        bit_reader_state state;
        std::uint16_t bits = 0, marker = 0;
        int rc = wsq ? getc_nextbits_wsq(&bits, &marker, 8, cur, state) : getc_nextbits_jpegl(&bits, 8, cur, state);
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(bits, 0xFF);
        rc = wsq ? getc_nextbits_wsq(&bits, &marker, 1, cur, state) : getc_nextbits_jpegl(&bits, 1, cur, state);
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(bits, 1);
        EXPECT_EQ(marker, 0);
        EXPECT_EQ(state.bits_left, 7);
        EXPECT_EQ(state.current, 0);
    }
}

TEST(BitReaders, SixteenBitsAcrossThreeBytes) {
    // 0xA5 is 10100101, so 5 bits give 0x14 and 101 is left; the 16-bit request takes those 3
    // bits, all of 0x3C and the top 5 bits of 0xF0. Three bits of 0xF0 stay buffered and 0x0F is
    // never read.
    bytes data{0xA5, 0x3C, 0xF0, 0x0F};
    for (bool wsq : {true, false}) {
        byte_cursor cur = cursor_of(data);
        bit_reader_state state;
        std::uint16_t bits = 0, marker = 0;
        ASSERT_EQ(wsq ? getc_nextbits_wsq(&bits, &marker, 5, cur, state) : getc_nextbits_jpegl(&bits, 5, cur, state), 0);
        EXPECT_EQ(bits, 0x14);  // 10100
        ASSERT_EQ(state.bits_left, 3);
        ASSERT_EQ(wsq ? getc_nextbits_wsq(&bits, &marker, 16, cur, state) : getc_nextbits_jpegl(&bits, 16, cur, state), 0);
        EXPECT_EQ(bits, 0xA79E);  // 101 00111100 11110
        EXPECT_EQ(state.bits_left, 3);
        EXPECT_EQ(cur.next, data.data() + 3);
    }
}

TEST(BitReaders, WsqMarkerEndsAOneBitRequestAndFailsLongerOnes) {
    // With only a marker left, a 1-bit request succeeds, reports 0xFFA3 through marker and returns
    // the bit 1; any longer request fails with -41 and leaves marker at 0.
    bytes data{0xFF, 0xA3};
    byte_cursor cur = cursor_of(data);
    bit_reader_state state;
    std::uint16_t bits = 0, marker = 0;
    ASSERT_EQ(getc_nextbits_wsq(&bits, &marker, 1, cur, state), 0);
    EXPECT_EQ(marker, 0xFFA3);
    EXPECT_EQ(bits, 1);

    for (int n : {2, 8, 16}) {
        cur = cursor_of(data);
        state = {};
        marker = 0;
        EXPECT_EQ(getc_nextbits_wsq(&bits, &marker, n, cur, state), -41) << n;
        EXPECT_EQ(marker, 0);
    }
    // A longer request that crosses into the marker fails too.
    bytes crossing{0x80, 0xFF, 0xA1};
    cur = cursor_of(crossing);
    state = {};
    // 0x80 yields 7 bits and leaves one, so the 2-bit request needs the next byte, which starts
    // the marker.
    ASSERT_EQ(getc_nextbits_wsq(&bits, &marker, 7, cur, state), 0);
    EXPECT_EQ(getc_nextbits_wsq(&bits, &marker, 2, cur, state), -41);
}

TEST(BitReaders, EndOfDataAndJpeglMarker) {
    bytes none;
    bytes lone_ff{0xFF};
    // Empty data and a 0xFF with no second byte both end the data, giving -39 from either reader.
    for (const bytes* data : {&none, &lone_ff}) {
        byte_cursor cur = cursor_of(*data);
        bit_reader_state state;
        std::uint16_t bits = 0, marker = 0;
        EXPECT_EQ(getc_nextbits_wsq(&bits, &marker, 1, cur, state), -39);
        cur = cursor_of(*data);
        state = {};
        EXPECT_EQ(getc_nextbits_jpegl(&bits, 3, cur, state), -39);
    }
    bytes data{0xFF, 0xD9};
    byte_cursor cur = cursor_of(data);
    bit_reader_state state;
    std::uint16_t bits = 7;
    // A 0-bit request returns 0 without reading. The 1-bit request then meets 0xFF 0xD9; the JPEGL
    // reader takes no marker argument, so it fails with -2 and writes the message checked below to
    // stderr.
    ASSERT_EQ(getc_nextbits_jpegl(&bits, 0, cur, state), 0);
    EXPECT_EQ(bits, 0);
    EXPECT_EQ(cur.next, data.data());
    testing::internal::CaptureStderr();
    EXPECT_EQ(getc_nextbits_jpegl(&bits, 1, cur, state), -2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: getc_nextbits_jpegl : no stuffed zeros\n");
}

std::string bit_string(const huffman_code& c) {
    std::string s;
    // Writes the low size bits of code, most significant first, so a 3-bit code 2 prints as 010.
    for (int i = c.size - 1; i >= 0; --i) s += ((c.code >> i) & 1) ? '1' : '0';
    return s;
}

TEST(Huffman, CanonicalCodesOfACountTable) {
    // counts[i] is the number of codes of length i + 1: none of length 1, one of length 2, five of
    // length 3 and one each of lengths 4..9, twelve in all. Canonical codes count up within a
    // length and shift left when it grows: 00, then 01 becomes 010, up to 110, then 111 becomes
    // 1110, and so on.
    const unsigned char counts[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1};
    huffman_code* codes = nullptr;
    int entries = 0;
    ASSERT_EQ(build_code_sizes(&codes, &entries, counts), 0);
    malloc_ptr<huffman_code> owned(codes);
    build_codes(codes);
    ASSERT_EQ(entries, 12);
    // The entry one past the last, index 12, has size 0, which marks the end of the list.
    EXPECT_EQ(codes[12].size, 0);
    std::vector<std::string> got;
    for (int i = 0; i < entries; ++i) got.push_back(bit_string(codes[i]));
    const std::vector<std::string> expected = {"00",     "010",     "011",      "100",       "101",
                                               "110",    "1110",    "11110",    "111110",    "1111110",
                                               "11111110", "111111110"};
    EXPECT_EQ(got, expected);

    std::int32_t max_code[17], min_code[17], first_index[17];
    // The tables are indexed by code length: max_code is -1 where a length has no codes, the 3-bit
    // codes run from 010 = 2 to 110 = 6 starting at entry 1, and the lone 9-bit code is entry 11.
    build_decode_tables(max_code, min_code, first_index, codes, counts);
    EXPECT_EQ(max_code[1], -1);
    EXPECT_EQ(min_code[3], 2);
    EXPECT_EQ(max_code[3], 6);
    EXPECT_EQ(first_index[3], 1);
    EXPECT_EQ(first_index[9], 11);
    EXPECT_EQ(max_code[10], -1);
}

// Lays out one table as in a DHT segment: an optional big-endian length of 2 + 1 + 16 + values,
// which counts itself, then the id byte, 16 counts padded with zeros and the values 0, 1, 2, ...;
// values need not match the sum of counts.
bytes table_segment(bool with_length, unsigned char id, const std::vector<unsigned char>& counts, int values) {
    bytes seg;
    int length = 2 + 1 + 16 + values;
    if (with_length) {
        seg.push_back(static_cast<unsigned char>(length >> 8));
        seg.push_back(static_cast<unsigned char>(length));
    }
    seg.push_back(id);
    for (int i = 0; i < 16; ++i) seg.push_back(i < static_cast<int>(counts.size()) ? counts[i] : 0);
    for (int i = 0; i < values; ++i) seg.push_back(static_cast<unsigned char>(i));
    return seg;
}

TEST(Huffman, TableValueLimits) {
    struct row {
        int max_values;
        std::vector<unsigned char> counts;
        int values;
        int rc;
    };
    // The rows pin the value limit: 257 values pass with max_values 256 and 258 fail with -4; 17
    // pass with 16 and 18 fail. On success left is 0 because the length covers exactly one table,
    // and the last value read equals its index.
    const std::vector<row> rows = {
        {256, {0, 0, 0, 0, 0, 0, 0, 1, 255, 1}, 257, 0},
        {256, {0, 0, 0, 0, 0, 0, 0, 2, 255, 1}, 258, -4},
        {16, {0, 0, 0, 0, 17}, 17, 0},
        {16, {0, 0, 0, 0, 17, 1}, 18, -4},
    };
    for (const auto& r : rows) {
        bytes seg = table_segment(true, 3, r.counts, r.values);
        byte_cursor cur = cursor_of(seg);
        unsigned char id = 0, *counts = nullptr, *values = nullptr;
        int left = 0;
        EXPECT_EQ(getc_huffman_table(&id, &counts, &values, r.max_values, cur, true, &left), r.rc);
        if (r.rc == 0) {
            EXPECT_EQ(id, 3);
            EXPECT_EQ(left, 0);
            EXPECT_EQ(values[r.values - 1], static_cast<unsigned char>(r.values - 1));
        }
        std::free(counts);
        std::free(values);
    }
}

TEST(Huffman, TablesWithoutLengthCountDownTheSegment) {
    bytes seg = table_segment(true, 0, {0, 2}, 2);
    bytes second = table_segment(false, 1, {1}, 1);
    // The first table's length, 21, is raised by the 18 bytes of a second table written without a
    // length, giving 39, so one length covers both. Reading with the length leaves left at 18;
    // reading without it then takes the second table from left, bringing it to 0.
    seg[1] = static_cast<unsigned char>(seg[1] + second.size());
    seg.insert(seg.end(), second.begin(), second.end());
    byte_cursor cur = cursor_of(seg);
    unsigned char id = 0, *counts = nullptr, *values = nullptr;
    int left = 0;
    ASSERT_EQ(getc_huffman_table(&id, &counts, &values, 256, cur, true, &left), 0);
    std::free(counts);
    std::free(values);
    EXPECT_EQ(left, static_cast<int>(second.size()));
    ASSERT_EQ(getc_huffman_table(&id, &counts, &values, 256, cur, false, &left), 0);
    std::free(counts);
    std::free(values);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(left, 0);
    // With nothing left, or left negative, a read without length fails with -2; a segment cut one
    // byte short fails with -40.
    EXPECT_EQ(getc_huffman_table(&id, &counts, &values, 256, cur, false, &left), -2);
    left = -3;
    EXPECT_EQ(getc_huffman_table(&id, &counts, &values, 256, cur, false, &left), -2);

    bytes cut = table_segment(true, 0, {0, 2}, 2);
    cut.pop_back();
    cur = cursor_of(cut);
    EXPECT_EQ(getc_huffman_table(&id, &counts, &values, 256, cur, true, &left), -40);
}

huffman_decoder decoder_of(const unsigned char* counts, const unsigned char* values) {
    huffman_decoder d{};
    // EXPECT rather than ASSERT, so a failed build is recorded but the decoder is still returned.
    EXPECT_EQ(build_huffman_decoder(&d, counts, values), 0);
    return d;
}

TEST(Huffman, DecodeSymbolSingleCodeLongCodesAndMarkers) {
    const unsigned char single[16] = {1};
    const unsigned char single_values[17] = {42};
    // A single code of length 1 is the code 0, so a 0 bit decodes to 42.
    huffman_decoder d = decoder_of(single, single_values);
    bytes zero{0x00};
    byte_cursor cur = cursor_of(zero);
    bit_reader_state state;
    std::uint16_t marker = 0;
    int symbol = 0;
    ASSERT_EQ(decode_symbol_jpegl(&symbol, d, cur, state), 0);
    EXPECT_EQ(symbol, 42);
    // The bit 1 matches no code: sixteen bits are read, then the data is corrupt.
    bytes ones{0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00};
    cur = cursor_of(ones);
    state = {};
    // Three stuffed 0xFF bytes give all-one bits; after 16 of them, the first two 0xFF with their
    // 0x00 stuffing, the decoder fails with -52, leaving the cursor at offset 4 and no bits
    // buffered.
    EXPECT_EQ(decode_symbol_wsq(&symbol, d, &marker, cur, state), -52);
    EXPECT_EQ(state.bits_left, 0);
    EXPECT_EQ(cur.next, ones.data() + 4);

    // One code of every length 1..16: the 16-bit code 1111111111111110 is still found.
    unsigned char ladder[16];
    unsigned char ladder_values[257] = {};
    for (int i = 0; i < 16; ++i) {
        ladder[i] = 1;
        ladder_values[i] = static_cast<unsigned char>(100 + i);
    }
    // With one code per length the canonical codes are 0, 10, 110, ..., so the 16-bit code is
    // fifteen ones and a zero; it is entry 15, value 115. The data gives eight ones from the
    // stuffed 0xFF and then 0xFE.
    huffman_decoder l = decoder_of(ladder, ladder_values);
    bytes longest{0xFF, 0x00, 0xFE, 0x00};
    cur = cursor_of(longest);
    state = {};
    ASSERT_EQ(decode_symbol_wsq(&symbol, l, &marker, cur, state), 0);
    EXPECT_EQ(symbol, 115);

    // A marker met inside a code ends the decode without a symbol.
    bytes to_marker{0xFF, 0x00, 0xFF, 0xA3};
    cur = cursor_of(to_marker);
    state = {};
    // Eight ones from the stuffed 0xFF match no code yet, so the marker is reached mid-code; rc
    // stays 0, the symbol is -1 and the marker is passed out.
    ASSERT_EQ(decode_symbol_wsq(&symbol, l, &marker, cur, state), 0);
    EXPECT_EQ(symbol, -1);
    EXPECT_EQ(marker, 0xFFA3);
}

// The look-up decoder over the read-ahead buffer must give exactly the symbols, the stopping point
// and the failure of the bit-by-bit decoder, for any table and any data, markers included.
TEST(Huffman, BufferedLookupMatchesBitByBitDecoding) {
    std::mt19937 rng(12345);
    for (int trial = 0; trial < 400; ++trial) {
        unsigned char counts[16] = {};
        unsigned char values[257];
        int total = 0;
        // Mostly complete-ish tables, sometimes sparse or over-full ones.
        int max_len = 1 + static_cast<int>(rng() % 16);
        for (int len = 1; len <= max_len && total < 257; ++len) {
            int room = std::min<int>(257 - total, (trial % 5 == 0) ? 6 : static_cast<int>(rng() % 9));
            counts[len - 1] = static_cast<unsigned char>(rng() % (room + 1));
            total += counts[len - 1];
        }
        for (auto& v : values) v = static_cast<unsigned char>(rng());
        huffman_decoder d = decoder_of(counts, values);

        bytes data(64 + rng() % 64);
        // Dense 0xFF bytes in half the trials, long runs without any in the other half.
        const unsigned ff_one_in = trial % 2 == 0 ? 4 : 60;
        // rng() % 255 yields 0..254, so a 0xFF appears only when chosen on purpose; seven in eight
        // of those are then followed by a stuffed 0x00, the rest by an arbitrary byte that may
        // read as a marker or as bad data.
        for (auto& b : data) b = static_cast<unsigned char>(rng() % ff_one_in == 0 ? 0xFF : rng() % 255);
        for (std::size_t i = 0; i + 1 < data.size(); ++i)
            if (data[i] == 0xFF && rng() % 8 != 0) data[i + 1] = 0x00;

        std::vector<int> slow_symbols, fast_symbols;
        byte_cursor slow_cur = cursor_of(data);
        bit_reader_state state;
        std::uint16_t marker = 0;
        int slow_rc = 0;
        // Reference run: decode bit by bit until an error code or a negative symbol, which means a
        // marker was met; the symbols, including that negative one, and the final return code are
        // what the buffered decoder must reproduce.
        for (;;) {
            int symbol = 0;
            slow_rc = decode_symbol_wsq(&symbol, d, &marker, slow_cur, state);
            if (slow_rc != 0) break;
            slow_symbols.push_back(symbol);
            if (symbol < 0) break;
        }
        byte_cursor fast_cur = cursor_of(data);
        bit_buffer buffer;
        // The buffered decoder reads through a pointer to its own cursor, so fast_cur shows how
        // far it has consumed.
        buffer.cur = &fast_cur;
        int fast_rc = 0;
        for (;;) {
            int symbol = 0;
            fast_rc = decode_symbol_buffered(&symbol, d, buffer);
            if (fast_rc != 0) break;
            fast_symbols.push_back(symbol);
            if (symbol < 0) break;
        }
        ASSERT_EQ(fast_rc, slow_rc) << "trial " << trial;
        ASSERT_EQ(fast_symbols, slow_symbols) << "trial " << trial;
        // When both stop at a marker, the buffered decoder reports it through
        // bit_buffer_marker_ahead without consuming it: its cursor is two bytes behind the
        // bit-by-bit one, which has read the marker's two bytes.
        if (!slow_symbols.empty() && slow_symbols.back() < 0) {
            EXPECT_EQ(bit_buffer_marker_ahead(buffer), marker);
            EXPECT_EQ(fast_cur.next + 2, slow_cur.next);
        }
    }
}

}  // namespace
}  // namespace lathmere
