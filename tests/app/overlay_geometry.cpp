// Overlay geometry: reading the minutiae blocks, shapes in pixels, and fitting an image.
#include "app/overlay_geometry.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>

using namespace overlay;

namespace {

// A Type-9 record as a map of (field, subfield, item) to text.
struct fake_record {
    // Each key is (field, subfield, item), and a missing key reads as absent.
    std::map<std::tuple<int, int, int>, std::string> items;
    // The reader captures this, so the fake_record must outlive it. A temporary such as
    // fake_record{} lasts until the end of the full expression that uses it.
    record_reader reader() const {
        return {[this](int f, int s, int i) -> const char* {
                    auto it = items.find({f, s, i});
                    return it == items.end() ? nullptr : it->second.c_str();
                },
                [this](int f) {
                    // The count is one more than the highest subfield index seen for field f, or
                    // -1 when the field is absent. Items in subfields 0 and 1 give a count of 2.
                    int count = -1;
                    for (const auto& [key, value] : items)
                        if (std::get<0>(key) == f) count = std::max(count, std::get<1>(key) + 1);
                    return count;
                }};
    }
};

}  // namespace

TEST(OverlayGeometry, ClassicMinutiaFromTheWorkedExample) {
    fake_record r;
    r.items[{10, 0, 0}] = "1";
    r.items[{12, 0, 0}] = "001";
    r.items[{12, 0, 1}] = "01000200090";
    auto o = read_type9_overlay(r.reader());
    ASSERT_EQ(o.minutiae.size(), 1u);
    EXPECT_EQ(o.minutiae[0].theta, 270);
    auto s = overlay_shapes(o);
    ASSERT_EQ(s.circles.size(), 1u);
    // A minutia circle is 14 pixels across, so left + 7 and bottom + 7 give its centre at (19,
    // 39).
    EXPECT_EQ(s.circles[0].left + 7, 19);
    EXPECT_EQ(s.circles[0].bottom + 7, 39);
    ASSERT_EQ(s.lines.size(), 1u);
    EXPECT_EQ(s.lines[0].x2, 19);  // straight down on screen
    // The line ends at y 13, below the centre at 39, so shape y grows upward here.
    EXPECT_EQ(s.lines[0].y2, 13);
}

TEST(OverlayGeometry, CoreCrossAndDeltaTriangle) {
    fake_record r;
    r.items[{10, 0, 0}] = "0";
    r.items[{8, 0, 0}] = "05080508";  // 508 units: 100 pixels
    r.items[{9, 0, 0}] = "10161016";  // 200 pixels
    auto s = overlay_shapes(read_type9_overlay(r.reader()));
    ASSERT_EQ(s.circles.size(), 1u);
    EXPECT_EQ(s.circles[0].colour, pen::core);
    // The core circle is 20 across, so its centre lies at left + 10 and bottom + 10.
    EXPECT_EQ(s.circles[0].size, 20);
    int cx = s.circles[0].left + 10, cy = s.circles[0].bottom + 10;
    // The first two lines form the core's cross and the last three form the delta's triangle.
    ASSERT_EQ(s.lines.size(), 5u);
    EXPECT_EQ(s.lines[0].x1, cx - 7);
    EXPECT_EQ(s.lines[0].y1, cy - 7);
    EXPECT_EQ(s.lines[1].y1, cy + 7);
    // Delta vertices at offsets (0,10), (-8,-5), (8,-4).
    int dx = s.lines[2].x1, dy = s.lines[2].y1 - 10;
    EXPECT_EQ(s.lines[2].x2 - dx, -8);
    EXPECT_EQ(s.lines[2].y2 - dy, -5);
    EXPECT_EQ(s.lines[3].x2 - dx, 8);
    EXPECT_EQ(s.lines[3].y2 - dy, -4);
    for (int k = 2; k < 5; ++k) EXPECT_EQ(s.lines[k].colour, pen::delta);
}

TEST(OverlayGeometry, LaterBlocksWinAndCountsAreBounded) {
    fake_record r;
    r.items[{10, 0, 0}] = "2";
    r.items[{12, 0, 1}] = "01000200090";
    r.items[{12, 1, 1}] = "02000200090";
    // A declared count larger than the subfields present still yields just the one minutia that
    // exists.
    r.items[{136, 0, 0}] = "999999999";  // far more than the subfields present
    r.items[{137, 0, 1}] = "100";
    r.items[{137, 0, 2}] = "50";
    r.items[{137, 0, 3}] = "45";
    auto o = read_type9_overlay(r.reader());
    ASSERT_EQ(o.minutiae.size(), 1u);
    // The expected value uses the same float expression as the code under test, so the truncation
    // to int comes out identical.
    EXPECT_EQ(o.minutiae[0].x, static_cast<int>(100 * 5.0761423f));
    EXPECT_EQ(o.minutiae[0].y, static_cast<int>(-50 * 5.0761423f + 3900.0f));
    EXPECT_EQ(o.minutiae[0].theta, 90);

    // This record uses a different set of fields (15, 21 and 23) for the minutiae and the core.
    // Both are read with y 3700.
    fake_record block2;
    block2.items[{15, 0, 0}] = "1";
    block2.items[{23, 0, 1}] = "01000200090";
    block2.items[{21, 0, 0}] = "01000200";
    auto o2 = read_type9_overlay(block2.reader());
    ASSERT_EQ(o2.minutiae.size(), 1u);
    EXPECT_EQ(o2.minutiae[0].y, 3700);
    EXPECT_EQ(o2.minutiae[0].theta, 90);
    ASSERT_TRUE(o2.core);
    EXPECT_EQ(o2.core->y, 3700);

    fake_record negative;
    negative.items[{10, 0, 0}] = "-5";
    // A negative count yields no minutiae, and an empty record yields no shapes.
    EXPECT_TRUE(read_type9_overlay(negative.reader()).minutiae.empty());
    EXPECT_TRUE(overlay_shapes(read_type9_overlay(fake_record{}.reader())).circles.empty());
}

TEST(OverlayGeometry, FitKeepsTheAspectAndTouchesOneSide) {
    struct {
        int w, h, aw, ah, ew, eh;
    } cases[] = {{400, 800, 600, 400, 200, 400}, {800, 400, 600, 400, 600, 300}, {100, 100, 300, 200, 200, 200},
                 {0, 100, 300, 200, 0, 0}};
    for (const auto& c : cases) {
        auto s = fit_into(c.w, c.h, c.aw, c.ah);
        EXPECT_EQ(s.width, c.ew) << c.w << "x" << c.h;
        EXPECT_EQ(s.height, c.eh) << c.w << "x" << c.h;
    }
}

TEST(OverlayGeometry, NumbersBeyondAnyImageStayFarOutsideWithoutOverflowing) {
    fake_record r;
    // These values are larger than any real image. The test checks that the circles land far
    // outside the image in the direction of the sign, without wrapping around, and that each line
    // stays short.
    r.items[{136, 0, 0}] = "99999999999999999999999";
    r.items[{137, 0, 1}] = "2147483647";
    r.items[{137, 0, 2}] = "-99999999999";
    r.items[{137, 0, 3}] = "2147483647";
    r.items[{139, 0, 0}] = "-2147483648";
    r.items[{139, 0, 1}] = "2147483647";
    auto o = read_type9_overlay(r.reader());
    ASSERT_EQ(o.minutiae.size(), 1u);
    ASSERT_TRUE(o.core);
    auto s = overlay_shapes(o);
    ASSERT_EQ(s.circles.size(), 2u);
    EXPECT_GT(s.circles[0].left, 10000000);
    EXPECT_GT(s.circles[0].bottom, 10000000);
    EXPECT_LT(s.circles[1].left, -10000000);
    EXPECT_LT(s.circles[1].bottom, -10000000);
    // Every line stays beside its circle.
    for (const segment& line : s.lines) EXPECT_LT(std::abs(line.x2 - line.x1), 30);
}
