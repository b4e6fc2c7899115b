// Lossless JPEG streams from other encoders: those within what the decoder handles decode
// exactly, every other one is refused cleanly.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "codecs/jpegl.h"
#include "support/corpus.h"
#include "support/jpegl_fixtures.h"

namespace lathmere::test {
namespace {

// Samples of a binary PGM (one or two bytes each, by its largest value); empty when it is not one.
std::vector<unsigned> read_pgm(const std::filesystem::path& path, int* width, int* height, unsigned* max_value) {
    const byte_vector bytes = read_file_bytes(path);
    std::size_t pos = 0;
    // Reads one header token: skips whitespace and '#' comments up to the end of their line, and
    // stops on the whitespace after the token without consuming it.
    auto token = [&]() {
        std::string t;
        while (pos < bytes.size()) {
            const char ch = static_cast<char>(bytes[pos]);
            if (ch == '#') {
                while (pos < bytes.size() && bytes[pos] != '\n') ++pos;
            } else if (std::isspace(static_cast<unsigned char>(ch))) {
                if (!t.empty()) break;
                ++pos;
            } else {
                t += ch;
                ++pos;
            }
        }
        return t;
    };
    // Only binary greymap headers (P5) are read; width, height and largest value follow as decimal
    // tokens.
    if (token() != "P5") return {};
    *width = std::stoi(token());
    *height = std::stoi(token());
    *max_value = static_cast<unsigned>(std::stoul(token()));
    // Steps over the single whitespace byte that ends the header, which token() left in place.
    ++pos;
    const std::size_t count = static_cast<std::size_t>(*width) * *height;
    const std::size_t bytes_each = *max_value > 255 ? 2 : 1;
    // The rest must hold exactly width * height samples: a 32x32 image with a largest value of
    // 65535 needs 2048 bytes.
    if (bytes.size() - pos != count * bytes_each) return {};
    std::vector<unsigned> samples(count);
    for (std::size_t i = 0; i < count; ++i, pos += bytes_each)
        samples[i] = bytes_each == 1 ? bytes[pos] : (bytes[pos] << 8 | bytes[pos + 1]);
    return samples;
}

// 8-bit grey, JFIF, one scan: the streams the decoder handles. The rest differ in precision,
// colour layout, header, restarts or coding.
bool handled(const std::string& name) {
    // %n records how far the text matched and does not count in the return value, so a name whose
    // digits match but whose rest does not still returns 2, with used left at 0:
    // 32x32x16_grayscale.jpg stops at the 1 after the second x.
    int width = 0, height = 0, used = 0;
    if (std::sscanf(name.c_str(), "%dx%dx8_grayscale%n", &width, &height, &used) != 2 || used == 0) return false;
    const std::string tail = name.substr(static_cast<std::size_t>(used));
    // Accepted tails: the plain stream, or predictors 1 to 7.
    if (tail == ".jpg") return true;
    for (char predictor = '1'; predictor <= '7'; ++predictor)
        if (tail == std::string("_predictor") + predictor + ".jpg") return true;
    return false;
}

TEST(JpeglCorpus, HandledStreamsDecodeOthersAreRefused) {
    const auto files = corpus_files("jpegl", {".jpg"});
    if (files.empty()) GTEST_SKIP() << "corpus not present";
    int decoded = 0, refused = 0;
    for (const auto& file : files) {
        const std::string name = file.filename().string();
        SCOPED_TRACE(name);
        const jpegl_decoded d = jpegl_decode(read_file_bytes(file));
        if (handled(name)) {
            ASSERT_EQ(d.rc, 0) << d.messages;
            EXPECT_EQ(d.depth, 8);
            EXPECT_EQ(d.samples.size(), static_cast<std::size_t>(d.width) * d.height);
            ++decoded;
        } else {
            EXPECT_LT(d.rc, 0);
            // A refusal's message must differ from the one code 1 gets.
            EXPECT_STRNE(jpegl_error_message(d.rc), jpegl_error_message(1)) << d.rc;
            ++refused;
        }
    }
    // The exact count of handled streams in the corpus; refusals are only bounded below.
    EXPECT_EQ(decoded, 24);
    EXPECT_GT(refused, 20);
}

TEST(JpeglCorpus, GreyStreamsEqualTheirSourceImages) {
    const auto sources = corpus_files("ref/jpegsuite_src_data", {"x8_grayscale.pgm"});
    if (sources.empty()) GTEST_SKIP() << "corpus not present";
    const auto dir = corpus_dir() / "jpegl" / "jpegsuite_lossless_huffman";
    for (const auto& source : sources) {
        SCOPED_TRACE(source.filename().string());
        int width = 0, height = 0;
        unsigned max_value = 0;
        const std::vector<unsigned> samples = read_pgm(source, &width, &height, &max_value);
        ASSERT_FALSE(samples.empty());
        ASSERT_EQ(max_value, 255u);
        // Samples are widened on reading; with a largest value of 255 each fits back in a byte.
        const byte_vector expected(samples.begin(), samples.end());
        const jpegl_decoded d = jpegl_decode(read_file_bytes(dir / source.filename().replace_extension(".jpg")));
        ASSERT_EQ(d.rc, 0) << d.messages;
        EXPECT_EQ(d.width, width);
        EXPECT_EQ(d.height, height);
        EXPECT_EQ(d.samples, expected);
    }
}

TEST(JpeglCorpus, EveryPredictorGivesTheSourcePicture) {
    if (corpus_dir().empty()) GTEST_SKIP() << "corpus not present";
    // The 8-bit 32x32 streams were made from the 16-bit source, rounded to 0..255.
    int width = 0, height = 0;
    unsigned max_value = 0;
    const std::vector<unsigned> source =
        read_pgm(corpus_dir() / "ref" / "jpegsuite_src_data" / "32x32x16_grayscale.pgm", &width, &height, &max_value);
    ASSERT_EQ(source.size(), 32u * 32);
    ASSERT_EQ(max_value, 65535u);
    byte_vector expected;
    // Rounds to nearest: v = 128 gives 65407 / 65535 = 0, v = 129 gives 65662 / 65535 = 1, and
    // 65535 maps to 255.
    for (unsigned v : source) expected.push_back(static_cast<std::uint8_t>((v * 255 + 32767) / 65535));

    const auto dir = corpus_dir() / "jpegl" / "jpegsuite_lossless_huffman";
    // The plain stream and the seven predictor variants must all decode to the same rounded
    // picture.
    std::vector<std::string> names = {"32x32x8_grayscale.jpg"};
    for (int predictor = 1; predictor <= 7; ++predictor) {
        std::ostringstream name;
        name << "32x32x8_grayscale_predictor" << predictor << ".jpg";
        names.push_back(name.str());
    }
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const jpegl_decoded d = jpegl_decode(read_file_bytes(dir / name));
        ASSERT_EQ(d.rc, 0) << d.messages;
        EXPECT_EQ(d.samples, expected);
    }
}

}  // namespace
}  // namespace lathmere::test
