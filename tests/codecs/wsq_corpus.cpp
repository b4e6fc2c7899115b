// wsq_decode_mem over the real WSQ streams of the corpus.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "codecs/byte_cursor.h"
#include "codecs/malloc_ptr.h"
#include "codecs/markers.h"
#include "codecs/wsq.h"
#include "codecs/wsq_context.h"
#include "codecs/wsq_frame.h"
#include "codecs/wsq_huffman_blocks.h"
#include "codecs/wsq_tables.h"
#include "codecs/wsq_trees.h"
#include "support/corpus.h"
#include "support/wsq_encoder.h"

#ifdef LATHMERE_HAVE_OPENJPEG
#include <openjpeg.h>
#endif

namespace lathmere {
namespace {

using bytes = std::vector<unsigned char>;

struct decoded {
    int rc = 0;
    int width = 0, height = 0, ppi = 0;
    bytes pixels;
};

// Calls wsq_decode_mem, copies width × height bytes out of the returned raster and releases it
// with std::free, so the caller owns nothing afterwards. On a nonzero rc, pixels stays empty and
// the other fields keep whatever the decoder left in them.
decoded decode(const bytes& stream) {
    decoded d;
    unsigned char* raster = nullptr;
    int depth = 0, lossy = 0;
    d.rc = wsq_decode_mem(&raster, &d.width, &d.height, &depth, &d.ppi, &lossy, stream.data(),
                          static_cast<int>(stream.size()));
    if (d.rc == 0) {
        d.pixels.assign(raster, raster + static_cast<std::size_t>(d.width) * d.height);
        std::free(raster);
    }
    return d;
}

// Every ".wsq" file in the corpus's "wsq" folder. The list is empty when the corpus is absent, and
// each test turns that into a skip.
std::vector<std::filesystem::path> wsq_files() { return test::corpus_files("wsq", {".wsq"}); }

// Big-endian 16-bit value at i, the byte order WSQ uses for its fields; i + 1 must lie inside s.
unsigned u16_at(const bytes& s, std::size_t i) { return (s[i] << 8) | s[i + 1]; }

// Offset of the first 0xFF byte that is followed by second, or s.size() when there is none.
// Callers must compare the result with the size before indexing past it.
std::size_t find_marker(const bytes& s, unsigned char second) {
    for (std::size_t i = 0; i + 1 < s.size(); ++i)
        if (s[i] == 0xFF && s[i + 1] == second) return i;
    return s.size();
}

// The integer after "NAME " in the comment text, or -1.
int comment_value(const bytes& s, const std::string& name) {
    std::string text(s.begin(), s.end());
    // Only a name at the start of a line after the first is matched, because the search includes
    // the leading newline and the trailing space.
    auto at = text.find("\n" + name + " ");
    if (at == std::string::npos) return -1;
    // For "PPI" matched at offset 40, atoi starts at 40 + 3 + 2, just past the newline and the
    // space. Text that is not a number yields 0.
    return std::atoi(text.c_str() + at + name.size() + 2);
}

TEST(WsqCorpus, EveryStreamDecodesWithTheSizeAndResolutionItStates) {
    auto files = wsq_files();
    if (files.empty()) GTEST_SKIP() << "corpus not present";
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        bytes stream = test::read_file_bytes(path);
        // Frame header (0xFF 0xA2). If it is missing, find_marker returns the size and the
        // assertion below fails, so the field reads stay inside the stream.
        std::size_t sof = find_marker(stream, 0xA2);
        ASSERT_LT(sof + 10, stream.size());
        decoded d = decode(stream);
        ASSERT_EQ(d.rc, 0) << wsq_error_message(d.rc);
        // Height is the 16-bit field six bytes after the marker start and width the one at eight,
        // after the marker, the segment length and two single-byte fields.
        EXPECT_EQ(d.height, static_cast<int>(u16_at(stream, sof + 6)));
        EXPECT_EQ(d.width, static_cast<int>(u16_at(stream, sof + 8)));
        // Size and resolution must also match the PIX_WIDTH, PIX_HEIGHT and PPI lines of the
        // stream's comment. A stream lacking such a line gets -1 here and fails.
        EXPECT_EQ(d.width, comment_value(stream, "PIX_WIDTH"));
        EXPECT_EQ(d.height, comment_value(stream, "PIX_HEIGHT"));
        EXPECT_EQ(d.ppi, comment_value(stream, "PPI"));
        // A fingerprint uses most of the grey range; a constant or blank image means a broken decode.
        int lo = 255, hi = 0;
        for (unsigned char p : d.pixels) {
            lo = std::min<int>(lo, p);
            hi = std::max<int>(hi, p);
        }
        // The darkest and lightest pixels must be more than 100 grey levels apart. An empty pixel
        // vector leaves lo at 255 and hi at 0, which also fails.
        EXPECT_GT(hi - lo, 100);
    }
}

// The transmitted filter halves of a stream, in double precision.
test::wsq_filter_pair filters_of(const bytes& s) {
    // Skips the marker and the 16-bit segment length of the transform table (0xFF 0xA4) to reach
    // the two filter lengths l0 and l1.
    std::size_t at = find_marker(s, 0xA4) + 4;
    test::wsq_filter_pair pair;
    pair.l0 = s[at];
    pair.l1 = s[at + 1];
    at += 2;
    for (auto* half : {&pair.h0_half, &pair.h1_half}) {
        int length = half == &pair.h0_half ? pair.l0 : pair.l1;
        // Only half of each symmetric filter is sent: (length + 1) / 2 coefficients, e.g. 5 for a
        // length of 9 and 4 for a length of 7. Each takes six bytes: a sign byte, a decimal
        // exponent and a 32-bit magnitude.
        for (int c = 0; c < (length + 1) / 2; ++c, at += 6) {
            // The magnitude is divided by ten to the exponent. For example, exponent 3 and
            // magnitude 1250 give 1.25, negated when the sign byte is nonzero.
            double v = ((static_cast<std::uint32_t>(u16_at(s, at + 2)) << 16) | u16_at(s, at + 4)) / std::pow(10.0, s[at + 1]);
            half->push_back(s[at] != 0 ? -v : v);
        }
    }
    return pair;
}

// The stream decoded in double precision: the coefficients as the decoder's entropy stage reads
// them, then dequantization, synthesis and rounding without any single-precision step.
bytes double_precision_decode(const bytes& stream) {
    wsq_context ctx{};
    byte_cursor cur{stream.data(), stream.data() + stream.size()};
    std::uint16_t marker = 0;
    // The markers must come in the order the decoder reads them: start of image, any table
    // segments, then the frame header. EXPECT is used because gtest's ASSERT cannot return from a
    // function that returns bytes.
    EXPECT_EQ(getc_marker_wsq(&marker, wsq_kind_soi, cur), 0);
    EXPECT_EQ(getc_marker_wsq(&marker, wsq_kind_tables_or_sof, cur), 0);
    while (marker != wsq_sof) {
        EXPECT_EQ(read_table_segment(&ctx, marker, cur), 0);
        EXPECT_EQ(getc_marker_wsq(&marker, wsq_kind_tables_or_sof, cur), 0);
    }
    EXPECT_EQ(read_frame_header(&ctx.frame, cur), 0);
    const int w = ctx.frame.width, h = ctx.frame.height;
    build_wavelet_tree(ctx.wavelet_tree, w, h);
    build_quant_tree(ctx.quant_tree, w, h);
    // Holds a coefficient for every pixel plus wsq_coefficient_padding extra zeroed entries;
    // decode_huffman_blocks fills it in subband order.
    std::vector<std::int32_t> q(static_cast<std::size_t>(w) * h + wsq_coefficient_padding, 0);
    EXPECT_EQ(decode_huffman_blocks(&ctx, q.data(), cur), 0);

    std::vector<double> plane(static_cast<std::size_t>(w) * h, 0.0);
    std::size_t next = 0;
    const double c = ctx.quant.bin_centre;
    // Subbands 0 to 59 are visited in order. q stores their values in the same order, row by row
    // inside each subband's rectangle, so next advances only through subbands that carry data.
    for (int k = 0; k < 60; ++k) {
        const double step = ctx.quant.step[k], zero = ctx.quant.zero_width[k];
        // A step of 0 marks a subband with no coefficients. It consumes nothing from q and its
        // area of the plane stays 0.
        if (step == 0.0) continue;
        const subband_rect& r = ctx.quant_tree[k];
        for (int y = r.y; y < r.y + r.height; ++y) {
            for (int x = r.x; x < r.x + r.width; ++x) {
                int v = q[next++];
                // Positive v gives (v − C)·Q + Z/2, negative v gives (v + C)·Q − Z/2, and 0 stays
                // 0. With C = 0.44, Q = 2 and Z = 1.2, v = 3 gives 2.56·2 + 0.6 = 5.72 and v = −3
                // gives −5.72.
                plane[static_cast<std::size_t>(y) * w + x] = v > 0 ? (v - c) * step + zero / 2 : (v < 0 ? (v + c) * step - zero / 2 : 0.0);
            }
        }
    }
    std::size_t sof = find_marker(stream, 0xA2);
    // Shift and scale are read straight from the frame bytes in double, rather than from the
    // decoded frame. Each is an exponent byte (at +10 and +13) followed by a 16-bit value, which
    // is divided by ten to that exponent.
    double shift = u16_at(stream, sof + 11) / std::pow(10.0, stream[sof + 10]);
    double scale = u16_at(stream, sof + 14) / std::pow(10.0, stream[sof + 13]);
    return test::wsq_reference_decode(plane, w, h, filters_of(stream), scale, shift);
}

TEST(WsqCorpus, WithinOneGreyLevelOfADoublePrecisionDecode) {
    auto files = wsq_files();
    if (files.empty()) GTEST_SKIP() << "corpus not present";
    // Each difference is at most 1 once the assertion passes, so differing ends up counting the
    // pixels that differ.
    long long total = 0, differing = 0;
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        bytes stream = test::read_file_bytes(path);
        decoded d = decode(stream);
        ASSERT_EQ(d.rc, 0);
        bytes reference = double_precision_decode(stream);
        ASSERT_EQ(reference.size(), d.pixels.size());
        for (std::size_t i = 0; i < reference.size(); ++i) {
            int diff = std::abs(static_cast<int>(d.pixels[i]) - static_cast<int>(reference[i]));
            ASSERT_LE(diff, 1) << "pixel " << i;
            differing += diff;
        }
        total += static_cast<long long>(reference.size());
    }
    RecordProperty("differing_pixels", std::to_string(differing) + " of " + std::to_string(total));
    // At most one pixel in 10000 may differ; 2,000,000 compared pixels would allow 200.
    EXPECT_LE(differing * 10000, total) << differing << " of " << total << " pixels differ";
}

#ifdef LATHMERE_HAVE_OPENJPEG
bytes decode_jp2(const std::filesystem::path& path, int* width, int* height) {
    // Decodes a JPEG 2000 file from disk. Only a single-component image fills width, height and
    // the result; otherwise the result is empty and the two outputs are left as they were.
    opj_codec_t* codec = opj_create_decompress(OPJ_CODEC_JP2);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    opj_setup_decoder(codec, &parameters);
    opj_stream_t* stream = opj_stream_create_default_file_stream(path.string().c_str(), OPJ_TRUE);
    opj_image_t* image = nullptr;
    bytes out;
    if (opj_read_header(stream, codec, &image) && opj_decode(codec, stream, image) && image->numcomps == 1) {
        *width = static_cast<int>(image->comps[0].w);
        *height = static_cast<int>(image->comps[0].h);
        for (std::size_t i = 0; i < static_cast<std::size_t>(*width) * *height; ++i)
            out.push_back(static_cast<unsigned char>(image->comps[0].data[i]));
    }
    // The image, stream and codec are destroyed on every path, after the samples have been copied.
    opj_image_destroy(image);
    opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    return out;
}
#endif

// The same capture kept losslessly as JPEG 2000: a wrong filter phase, subband order or extension
// rule moves the figure by decibels. An independent double-precision decode scores 20.36 dB.
TEST(WsqCorpus, HeavilyQuantisedCaptureScoresItsKnownPsnr) {
#ifndef LATHMERE_HAVE_OPENJPEG
    GTEST_SKIP() << "built without OpenJPEG";
#else
    auto root = test::corpus_dir();
    if (root.empty()) GTEST_SKIP() << "corpus not present";
    decoded d = decode(test::read_file_bytes(root / "wsq/mosip__Default_Auth_Left_Index_wsq.wsq"));
    ASSERT_EQ(d.rc, 0);
    int w = 0, h = 0;
    bytes truth = decode_jp2(root / "jp2/mosip__Default_Registration_Left_Index.jp2", &w, &h);
    // If the reference did not decode, w stays 0 and this fails. Equal sizes let the loop below
    // index both images with the same offset.
    ASSERT_EQ(w, 280);
    ASSERT_EQ(h, 448);
    ASSERT_EQ(d.width, w);
    ASSERT_EQ(d.height, h);
    double se = 0;
    for (std::size_t i = 0; i < truth.size(); ++i) {
        double e = static_cast<double>(d.pixels[i]) - truth[i];
        se += e * e;
    }
    // PSNR in decibels is 10·log10(255² / mean squared error). A mean squared error of 600 gives
    // 10·log10(108.4) ≈ 20.35 dB.
    double psnr = 10.0 * std::log10(255.0 * 255.0 / (se / static_cast<double>(truth.size())));
    EXPECT_NEAR(psnr, 20.36, 0.05);
#endif
}

// Cut or damaged real streams fail cleanly or decode; they never crash, hang or leak (the
// sanitizer build runs this too).
TEST(WsqCorpus, TruncatedAndDamagedStreamsNeverCrash) {
    auto root = test::corpus_dir();
    if (root.empty()) GTEST_SKIP() << "corpus not present";
    bytes stream = test::read_file_bytes(root / "wsq/mosip__Default_Auth_Right_Middle_wsq.wsq");
    ASSERT_FALSE(stream.empty());
    // Every prefix length from 0 to 1199 is tried, then every 61st length up to the full size.
    // Each cut stream must return a negative code.
    for (std::size_t n = 0; n < stream.size(); n += (n < 1200 ? 1 : 61)) {
        bytes cut(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_LT(decode(cut).rc, 0) << n;
    }
    // A fixed seed repeats the same damage on every run, so a failure can be reproduced.
    std::mt19937 rng(2024);
    for (int i = 0; i < 400; ++i) {
        bytes damaged = stream;
        // Round i flips 1, 2 or 3 bits in turn (1 + i % 3), each a random bit of a random byte;
        // the same byte may be hit twice.
        for (int k = 0; k < 1 + i % 3; ++k)
            damaged[rng() % damaged.size()] ^= static_cast<unsigned char>(1u << (rng() % 8));
        decoded d = decode(damaged);
        // Damage can leave a stream that still decodes, so success is accepted; only the reported
        // size is then checked.
        if (d.rc == 0) {
            EXPECT_EQ(d.pixels.size(), static_cast<std::size_t>(d.width) * d.height);
        }
    }
}

}  // namespace
}  // namespace lathmere
