// Every image record of every corpus transaction decodes; each is written as PNG and read back
// with the size and depth its fields give.
#include "NIST.h"
#include "support/corpus.h"
#include "support/facade_images.h"
#include "support/transaction_bytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

using namespace lathmere::test;

namespace {

bool is_image_type(int type) { return (type >= 3 && type <= 8) || type == 10 || (type >= 13 && type <= 17) || type == 99; }

int field_int(NIST& nist, int type, int field, int index) {
    char* value = nullptr;
    return nist.GetIndexedFieldValue(type, field, index, &value) == 0 ? std::atoi(value) : -1;
}

// Bits per pixel the record's fields promise: bi-level types 1, other binary types 8, Type-10
// colour spaces other than "GRAY" 24, and field 12 (8 when absent) for the other tagged types.
int expected_depth(NIST& nist, int type, int index) {
    if (type == 5 || type == 6 || type == 8) return 1;
    if (type >= 3 && type <= 7) return 8;
    char* value = nullptr;
    const bool has12 = nist.GetIndexedFieldValue(type, 12, index, &value) == 0;
    if (type == 10) return has12 && std::strcmp(value, "GRAY") == 0 ? 8 : 24;
    return has12 ? std::atoi(value) : 8;
}

// Records whose fields and stream disagree, with the depth the stream really has.
struct known_mismatch {
    const char* file;
    int type;
    int index;
    int depth;
};
// 16.012 says 8 bits, but the JPEG holds a colour photograph of an ear.
constexpr known_mismatch mismatches[] = {{"mdedonno__all-supported-types.an2", 16, 0, 24}};

int stream_depth(const std::string& file, int type, int index, int field_depth) {
    for (const auto& m : mismatches)
        if (file == m.file && type == m.type && index == m.index) return m.depth;
    return field_depth;
}

}  // namespace

TEST(ImageCorpus, EveryImageRecordDecodesAndSavesAsPng) {
    if (corpus_dir().empty()) GTEST_SKIP() << "corpus not present";
    const auto files = corpus_files("an2", {".an2", ".tdf"});
    ASSERT_FALSE(files.empty());
    temp_dir dir;
    int images = 0;
    for (const auto& file : files) {
        NIST nist;
        ASSERT_EQ(nist.LoadNISTFile(file.string().c_str()), 0) << file;
        const int total = nist.GetTotalRecordCount();
        for (int position = 0; position < total; ++position) {
            const int type = nist.GetRecordTypeByIndex(position);
            int index = 0;
            for (int k = 0; k < position; ++k) index += nist.GetRecordTypeByIndex(k) == type;
            // Records of an image type that name no width (Type-99 biometric data) carry no picture.
            if (!is_image_type(type) || nist.GetBinaryImageFormat(type, index) == -305) continue;
            SCOPED_TRACE(file.filename().string() + " Type " + std::to_string(type) + " #" + std::to_string(index));
            ++images;

            const bool long_type7 = type == 7 && nist.GetIndexedFieldCount(7, index) == 10;
            const int width = field_int(nist, type, long_type7 ? 7 : 6, index);
            const int height = field_int(nist, type, long_type7 ? 8 : 7, index);
            const int depth = stream_depth(file.filename().string(), type, index, expected_depth(nist, type, index));
            bitmap_ptr bitmap;
            ASSERT_EQ(decode_record(nist, type, index, &bitmap), 0);
            ASSERT_NE(bitmap, nullptr);
            EXPECT_EQ(bitmap->header.width, width);
            EXPECT_EQ(bitmap->header.height, height);
            EXPECT_EQ(bitmap->header.bit_count, depth);

            const std::string png = dir.file("record" + std::to_string(images) + ".png");
            ASSERT_EQ(nist.SaveBinaryImage(type, index, png.c_str(), 2), 0);
            picture back;
            int bit_depth = 0, colour_type = -1;
            ASSERT_TRUE(read_png_rgb(png, &back, &bit_depth, &colour_type));
            EXPECT_EQ(back.width, width);
            EXPECT_EQ(back.height, height);
            EXPECT_EQ(bit_depth, depth == 1 ? 1 : 8);
            EXPECT_EQ(colour_type, depth == 24 ? 2 : 0);
            EXPECT_TRUE(bitmap_shows(bitmap.get(), back));
        }
    }
    EXPECT_GE(images, 25);
}
