// Lossless JPEG streams that the decoder must refuse, each with its code and message, and
// hostile input that must never crash, hang or leak.
#include <gtest/gtest.h>

#include <functional>

#include "codecs/jpegl.h"
#include "support/jpegl_encoder.h"
#include "support/jpegl_fixtures.h"

namespace lathmere::test {
namespace {

// A valid grey stream in pieces, so that a case can change one of them.
enum part { soi, app0, frame, dht, sos, data, eoi, part_count };
using parts = std::vector<byte_vector>;

constexpr int grey_width = 6;
constexpr int grey_height = 5;

// Counts how often each difference category occurs, then builds a Huffman table from those counts,
// so the table codes the categories this plane uses.
jpegl_huffman_table table_for(const std::vector<int>& differences) {
    std::array<unsigned, 17> frequencies{};
    for (int d : differences) ++frequencies[jpegl_category(d)];
    return jpegl_build_table(frequencies);
}

// A one-component 8-bit stream: SOI, JFIF APP0, a lossless SOF3 frame for component 0, one DHT
// with identifier 0x10, a scan of component 0 with predictor 1 and point transform 0, the coded
// differences and EOI. Each piece stays in its own slot so that cases can edit or clear one.
parts grey_parts(int width = grey_width, int height = grey_height) {
    const std::vector<int> differences =
        jpegl_differences(jpegl_test_plane(width, height, 4).data(), width, height, 1, 0);
    const jpegl_huffman_table table = table_for(differences);
    parts p(part_count);
    put_u16(p[soi], 0xFFD8);
    put_jfif_app0(p[app0], 1, 500, 500);
    put_sof3(p[frame], 8, static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), {{0, 0x11}});
    put_dht(p[dht], {{0x10, table}});
    put_sos(p[sos], {{0, 0}}, 1, 0, 0);
    put_scan_data(p[data], differences, table);
    put_u16(p[eoi], 0xFFD9);
    return p;
}

// Joins the pieces in slot order; a cleared piece simply drops out of the stream.
byte_vector join(const parts& p) {
    byte_vector out;
    for (const auto& piece : p) out.insert(out.end(), piece.begin(), piece.end());
    return out;
}

// One DHT segment with counts and symbol values taken as given, for tables the decoder must
// refuse.
byte_vector dht_with(std::uint8_t id, const std::vector<std::uint8_t>& counts, const std::vector<std::uint8_t>& values) {
    jpegl_huffman_table table;
    std::copy(counts.begin(), counts.end(), table.counts.begin());
    table.values = values;
    byte_vector out;
    put_dht(out, {{id, table}});
    return out;
}

byte_vector bytes(std::initializer_list<std::uint8_t> list) { return byte_vector(list); }

byte_vector concat(byte_vector a, const byte_vector& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A DHT segment with its table identifier replaced.
byte_vector with_id(byte_vector segment, std::uint8_t id) {
    // Byte 4 follows the two marker bytes and the two length bytes.
    segment[4] = id;
    return segment;
}

// One stream edit and the code it must give; `change` edits a fresh copy of grey_parts().
struct error_case {
    const char* name;
    std::function<void(parts&)> change;
    int rc;
    const char* message;  // part of what must be written to standard error, or nullptr for nothing
};

// Every case starts from an unchanged valid stream, so no edit carries over to the next; with no
// message the decoder must print nothing at all, otherwise the message need only appear somewhere
// in its output.
void expect_case(const error_case& c) {
    SCOPED_TRACE(c.name);
    parts p = grey_parts();
    c.change(p);
    const jpegl_decoded d = jpegl_decode(join(p));
    EXPECT_EQ(d.rc, c.rc) << d.messages;
    if (c.message == nullptr) {
        EXPECT_EQ(d.messages, "");
    } else {
        EXPECT_NE(d.messages.find(c.message), std::string::npos) << d.messages;
    }
}

// Bytes of APP0 used below: 1 is the marker code, 3 the low byte of the length, 4 the first
// identifier letter and 11 the density units. The same DRI segment gives -4 before the frame and
// -5 after it, and a comment before the frame is accepted.
TEST(JpeglErrors, HeaderAndMarkers) {
    const error_case cases[] = {
        {"valid stream", [](parts&) {}, 0, nullptr},
        {"no SOI", [](parts& p) { p[soi] = bytes({0xFF, 0xD9}); }, -2, nullptr},
        {"APP1 instead of APP0", [](parts& p) { p[app0][1] = 0xE1; }, -3, nullptr},
        {"APP14 instead of APP0", [](parts& p) { p[app0][1] = 0xEE; }, -3, nullptr},
        {"identifier not JFIF", [](parts& p) { p[app0][4] = 'X'; }, -5, nullptr},
        {"thumbnail present", [](parts& p) { p[app0].clear(); put_jfif_app0(p[app0], 0, 1, 1, 1, 1); }, -12, nullptr},
        {"APP0 longer than 16 bytes", [](parts& p) { p[app0][3] = 17; p[app0].push_back(0); }, -4, nullptr},
        {"density units 3", [](parts& p) { p[app0][11] = 3; }, -2, nullptr},
        {"DRI before the frame", [](parts& p) { p[app0].insert(p[app0].end(), {0xFF, 0xDD, 0, 4, 0, 16}); }, -4, nullptr},
        {"DRI before the scan", [](parts& p) { p[dht].insert(p[dht].end(), {0xFF, 0xDD, 0, 4, 0, 16}); }, -5, nullptr},
        {"EOI before any scan", [](parts& p) { p[dht].clear(); p[sos].clear(); p[data].clear(); }, -5, nullptr},
        {"comment before the frame",
         [](parts& p) { put_comment(p[app0], "made by a test"); }, 0, nullptr},
        {"no EOI", [](parts& p) { p[eoi].clear(); }, -40, nullptr},
        {"restart marker inside the scan data",
         [](parts& p) {
             // Starts at the middle of the data and moves on past any 0xFF, so that the inserted
             // RST0 does not split a stuffed 0xFF 0x00 pair.
             std::size_t i = p[data].size() / 2;
             while (p[data][i - 1] == 0xFF) ++i;
             p[data].insert(p[data].begin() + static_cast<long>(i), {0xFF, 0xD0});
         },
         -2, "ERROR: getc_nextbits_jpegl : no stuffed zeros"},
        // The next marker is read right after the last byte whose bits were used.
        {"byte between scan data and EOI", [](parts& p) { p[data].push_back(0x00); }, -2, nullptr},
        {"stuffed 0xFF between scan data and EOI", [](parts& p) { p[data].insert(p[data].end(), {0xFF, 0x00}); }, -2, nullptr},
    };
    for (const auto& c : cases) expect_case(c);
}

// firsts holds the number of APP0 bytes kept at which reading stops in each field, and the
// expected code is that of the last field reached: kept = 10 keeps byte 9 of the two-byte version
// but not byte 10, so the code is -6, while kept = 2 leaves only the marker and stops in the
// length, -3.
TEST(JpeglErrors, JfifCutShortGivesTheCodeOfTheFieldReached) {
    // Bytes of APP0 kept (marker included) and the code: length, identifier, version, units,
    // horizontal and vertical density, thumbnail width and height.
    const int firsts[] = {2, 4, 9, 11, 12, 14, 16, 17};
    const int codes[] = {-3, -4, -6, -7, -8, -9, -10, -11};
    for (int kept = 2; kept < 18; ++kept) {
        int expected = 0;
        for (int f = 0; f < 8; ++f)
            if (kept >= firsts[f]) expected = codes[f];
        SCOPED_TRACE(kept);
        parts p = grey_parts();
        p[app0].resize(static_cast<std::size_t>(kept));
        // Clearing everything after APP0 makes the cut the end of the whole input.
        for (int k = frame; k < part_count; ++k) p[k].clear();
        EXPECT_EQ(jpegl_decode(join(p)).rc, expected);
    }
}

// Identifier 0 is warned about and read as 16, so defining 0 and then 16 counts as a redefinition,
// as does 16 twice; identifier 0x11 defines table 1, leaving table 0, which the scan uses,
// undefined.
TEST(JpeglErrors, HuffmanTables) {
    const error_case cases[] = {
        {"identifier 0 taken as 16", [](parts& p) { p[dht] = with_id(p[dht], 0x00); }, 0,
         "WARNING : getc_huffman_table_jpegl : huffman table index 0 not in range 16 - 19\n"
         "Attempting to decode with given table index. Assuming index values 0-3 are being used.\n"},
        {"identifier 4", [](parts& p) { p[dht] = with_id(p[dht], 0x04); }, -4,
         "ERROR : getc_huffman_table_jpegl : huffman table index 4 not in range 16 - 19\n"},
        {"identifier 20", [](parts& p) { p[dht] = with_id(p[dht], 20); }, -4, "huffman table index 20 not in range 16 - 19"},
        {"identifier 16 defined twice", [](parts& p) { p[frame] = concat(p[frame], p[dht]); }, -5,
         "ERROR : jpegl_decode_mem : huffman table 16 illegally redefined\n"},
        {"identifier 0 then 16", [](parts& p) { p[frame] = concat(p[frame], with_id(p[dht], 0x00)); }, -5,
         "huffman table 16 illegally redefined"},
        {"two tables in one DHT",
         [](parts& p) {
             // Appends the first table's body, everything after marker and length, a second time
             // with identifier 0x11, and raises the low length byte to cover it; the decoder
             // refuses the bytes that follow the first table.
             const byte_vector one = p[dht];
             p[dht][3] = static_cast<std::uint8_t>(p[dht][3] + one.size() - 4);
             p[dht].insert(p[dht].end(), one.begin() + 4, one.end());
             p[dht][one.size()] = 0x11;
         },
         -3, "ERROR : getc_huffman_table_jpegl : extra bytes after huffman table ID = 16\n"},
        {"table of another component only", [](parts& p) { p[dht] = with_id(p[dht], 0x11); }, -2,
         "ERROR : update_IMG_DAT_decode : huffman table 0 not defined\n"},
        {"category above 9", [](parts& p) { p[dht] = dht_with(0x10, {1, 1}, {0, 10}); }, -19, "category 10"},
        {"18 values", [](parts& p) { p[dht] = dht_with(0x10, {0, 0, 0, 0, 18}, byte_vector(18, 1)); }, -4, nullptr},
        {"no code of 16 bits or fewer, buffered",
         [](parts& p) {
             // Each 0xFF 0x00 is a stuffed 0xFF, so the data are all one-bits, and JPEG never
             // assigns a Huffman code of all ones, so no code ends within 16 bits. Four pairs give
             // 32 bits, more than the 16 looked at; two pairs, 16 bits, run into the end of the
             // data.
             p[dht] = dht_with(0x10, {1}, {0});
             p[data] = bytes({0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00});
         },
         -52, nullptr},
        {"no code of 16 bits or fewer, near the end",
         [](parts& p) {
             p[dht] = dht_with(0x10, {1}, {0});
             p[data] = bytes({0xFF, 0x00, 0xFF, 0x00});
         },
         -52, nullptr},
        {"code cut short by the end marker",
         [](parts& p) {
             // A 1x1 frame needs a single code, but the one byte of ones is followed by EOI, which
             // the bit reader meets where it expects a stuffed zero.
             p[frame].clear();
             put_sof3(p[frame], 8, 1, 1, {{0, 0x11}});
             p[dht] = dht_with(0x10, {1}, {0});
             p[data] = bytes({0xFF, 0x00});
         },
         -2, "ERROR: getc_nextbits_jpegl : no stuffed zeros"},
    };
    for (const auto& c : cases) expect_case(c);
}

// set_frame and set_scan return edits that replace the whole SOF3 or SOS segment; the last SOS
// argument packs Ah in the high half and Al in the low, which is why Ah = 1 is reported as point
// transform 16.
TEST(JpeglErrors, FrameAndScanHeaders) {
    const auto set_frame = [](int precision, int width, int height, std::vector<jpegl_frame_component> components) {
        return [=](parts& p) {
            p[frame].clear();
            put_sof3(p[frame], static_cast<std::uint8_t>(precision), static_cast<std::uint16_t>(width),
                     static_cast<std::uint16_t>(height), components);
        };
    };
    const auto set_scan = [](std::vector<jpegl_scan_component> components, int ss, int ah_al) {
        return [=](parts& p) {
            p[sos].clear();
            put_sos(p[sos], components, static_cast<std::uint8_t>(ss), 0, static_cast<std::uint8_t>(ah_al));
        };
    };
    const int w = grey_width, h = grey_height;
    const error_case cases[] = {
        {"precision 12", set_frame(12, w, h, {{0, 0x11}}), -13, "sample precision 12"},
        {"precision 7", set_frame(7, w, h, {{0, 0x11}}), -13, "sample precision 7"},
        {"width 0", set_frame(8, 0, h, {{0, 0x11}}), -16, "image size"},
        {"height 0 (lines given later by DNL)", set_frame(8, w, 0, {{0, 0x11}}), -16, "image size"},
        {"no component", set_frame(8, w, h, {}), -14, "0 components"},
        {"five components", set_frame(8, w, h, {{0, 0x11}, {1, 0x11}, {2, 0x11}, {3, 0x11}, {4, 0x11}}), -14,
         "5 components"},
        {"horizontal sampling 0", set_frame(8, w, h, {{0, 0x01}}), -15, "sampling factors"},
        {"vertical sampling 0", set_frame(8, w, h, {{0, 0x10}}), -15, "sampling factors"},
        {"component never scanned", set_frame(8, w, h, {{0, 0x11}, {1, 0x11}}), -21,
         "ERROR : jpegl_decode_mem : component 1 has no scan\n"},
        {"scan of no component", set_scan({}, 1, 0), -17, "0 scan components"},
        {"scan of five components", set_scan({{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}, 1, 0), -17, "5 scan components"},
        {"selector not in the frame", set_scan({{3, 0}}, 1, 0), -18, "scan component 3 is not in the frame"},
        {"interleaved scan",
         [&](parts& p) {
             // Two components need a table each, so a copy of the DHT with identifier 0x11 serves
             // component 1, whose scan entry 0x10 selects table 1.
             set_frame(8, w, h, {{0, 0x11}, {1, 0x11}})(p);
             p[dht] = concat(p[dht], with_id(p[dht], 0x11));
             set_scan({{0, 0x00}, {1, 0x10}}, 1, 0)(p);
         },
         -2, "ERROR: jpegl_decode_mem : Sorry, this decoder does not handle encoded data that is interleaved.\n"},
        {"point transform 8", set_scan({{0, 0}}, 1, 8), -20, "point transform 8"},
        {"Ah not 0", set_scan({{0, 0}}, 1, 0x10), -20, "point transform 16"},
        {"predictor 0", set_scan({{0, 0}}, 0, 0), -2,
         "ERORR : predict : invalid prediction type 0 not in range [1..7]\n"},
        {"predictor 8", set_scan({{0, 0}}, 8, 0), -2, "invalid prediction type 8"},
    };
    for (const auto& c : cases) expect_case(c);
}

TEST(JpeglErrors, PredictorUnusedByOneColumnIsNotChecked) {
    // A single column predicts every sample from the one above, so the predictor is never needed.
    parts p = grey_parts(1, 7);
    // The last three SOS bytes are the predictor, Se and Ah/Al, so this sets predictor 0, which
    // FrameAndScanHeaders shows refused with -2 for a wider plane.
    p[sos][p[sos].size() - 3] = 0;
    const jpegl_decoded d = jpegl_decode(join(p));
    ASSERT_EQ(d.rc, 0) << d.messages;
    EXPECT_EQ(d.samples, jpegl_test_plane(1, 7, 4));
}

TEST(JpeglErrors, PlaneLargerThanTheDataIsRefusedBeforeAllocation) {
    // 65535 x 65535 samples need at least 512 MiB of scan data; none of it is allocated.
    struct row {
        bool eoi_kept;
        int rc;
    };
    // The same refusal gives -2 when EOI follows the data and -39 when the input ends without it.
    for (const row r : {row{true, -2}, row{false, -39}}) {
        parts p = grey_parts();
        p[frame].clear();
        put_sof3(p[frame], 8, 65535, 65535, {{0, 0x11}});
        if (!r.eoi_kept) p[eoi].clear();
        const jpegl_decoded d = jpegl_decode(join(p));
        EXPECT_EQ(d.rc, r.rc) << d.messages;
        EXPECT_NE(d.messages.find("cannot fit"), std::string::npos) << d.messages;
    }
}

TEST(JpeglErrors, EveryTruncationIsRefused) {
    // Two planes of 11 x 4 from the test encoder; every proper prefix, from empty up to one byte
    // short, must give a negative code.
    jpegl_image image{11, 4, {jpegl_test_plane(11, 4, 1), jpegl_test_plane(11, 4, 2)}, {}, {}};
    const byte_vector stream = jpegl_encode(image);
    for (std::size_t length = 0; length < stream.size(); ++length) {
        SCOPED_TRACE(length);
        const jpegl_decoded d = jpegl_decode(byte_vector(stream.begin(), stream.begin() + static_cast<long>(length)));
        EXPECT_LT(d.rc, 0);
    }
}

TEST(JpeglErrors, FlippedBytesNeverCrash) {
    // Run under the sanitizers, this finds reads and writes out of bounds and leaks.
    jpegl_image image{7, 6, {jpegl_test_plane(7, 6, 1), jpegl_test_plane(7, 6, 2)}, {}, {}};
    const byte_vector stream = jpegl_encode(image);
    for (std::size_t i = 0; i < stream.size(); ++i) {
        // Each byte in turn is flipped in its lowest bit, its highest bit and all bits; whatever
        // the result, the code returned must be one with its own message, tested as in
        // EveryCodeHasWords.
        for (std::uint8_t mask : {0x01, 0x80, 0xFF}) {
            byte_vector changed = stream;
            changed[i] ^= mask;
            const int rc = jpegl_decode(changed).rc;
            EXPECT_STRNE(jpegl_error_message(rc), jpegl_error_message(-1000)) << "byte " << i << " code " << rc;
        }
    }
}

TEST(JpeglErrors, NegativeLengthReadsAsEmpty) {
    const byte_vector stream = join(grey_parts());
    IMG_DAT* img = nullptr;
    int lossy = 0;
    // A negative length gets the code of an input that ends without EOI, and no image is handed
    // back.
    EXPECT_EQ(jpegl_decode_mem(&img, &lossy, stream.data(), -5), -40);
    EXPECT_EQ(img, nullptr);
}

TEST(JpeglErrors, GetImageRefusesAMissingPlane) {
    // A value-initialized IMG_DAT with one 2x2 component and no sample plane behind it; the error
    // goes to standard error, which is captured so that it is checked and kept out of the test
    // log.
    IMG_DAT img{};
    img.component_count = 1;
    img.sample_width[0] = 2;
    img.sample_height[0] = 2;
    unsigned char* data = nullptr;
    int length = 0, width = 0, height = 0, depth = 0, ppi = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(get_IMG_DAT_image(&data, &length, &width, &height, &depth, &ppi, &img), -2);
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(data, nullptr);
}

TEST(JpeglErrors, EveryCodeHasWords) {
    // Each code the tests above expect, compared with the text -1000 gets.
    for (int code : {-2, -3, -4, -5, -6, -7, -8, -9, -10, -11, -12, -13, -14, -15, -16, -17, -18, -19, -20, -21, -39, -40, -52})
        EXPECT_STRNE(jpegl_error_message(code), jpegl_error_message(-1000)) << code;
}

}  // namespace
}  // namespace lathmere::test
