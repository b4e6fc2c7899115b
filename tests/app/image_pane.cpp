// The image pane: bitmaps turned into pictures, the overlay drawn over them in the settings'
// colours for the Type-9 records of the same image, and the image placed in the tab control.
#include "qt_test_environment.h"

#include "app/dib_image.h"
#include "app/image_control.h"
#include "app/lathmere_dlg.h"
#include "app/overlay_painter.h"
#include "app/record_image.h"

#include "NIST.h"
#include "platform/dib.h"
#include "support/corpus.h"
#include "support/facade_images.h"
#include "support/record_fixtures.h"

#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <string>
#include <vector>

using namespace lathmere;
using namespace lathmere::app;
using namespace lathmere::test;

namespace {

constexpr uchar background = 128;

// An uncompressed grey Type-14 image of one level.
fixture_record grey_finger(int idc, int width, int height) {
    return type14_fixture(idc, width, height, "NONE", std::string(static_cast<size_t>(width) * height, char(background)));
}

// A Type-9 record with one minutia in fields 10/12 and, when given, a core (field 8) and a delta
// (field 9), all as "XXXXYYYY" texts in 0.01 mm.
fixture_record minutiae(int idc, const std::string& minutia, const std::string& core = {}, const std::string& delta = {}) {
    std::vector<tagged_field> fields = {{10, "1"}, {12, std::string("001") + cUS + minutia}};
    if (!core.empty()) fields.push_back({8, core});
    if (!delta.empty()) fields.push_back({9, delta});
    return tagged_fixture(9, idc, fields);
}

// The minutia of the worked example: x 100, y 200 (0.01 mm), 90 degrees.
const std::string worked_minutia = "01000200090";

QRgb at(const QImage& image, int x, int y) { return image.pixel(x, y); }

::testing::AssertionResult shows(QRgb pixel, QColor colour, int tolerance = 8) {
    const int d[3] = {qRed(pixel) - colour.red(), qGreen(pixel) - colour.green(), qBlue(pixel) - colour.blue()};
    for (int v : d) {
        if (std::abs(v) > tolerance)
            return ::testing::AssertionFailure() << "pixel " << qRed(pixel) << "," << qGreen(pixel) << "," << qBlue(pixel)
                                                 << " is not " << colour.red() << "," << colour.green() << ","
                                                 << colour.blue();
    }
    return ::testing::AssertionSuccess();
}

const QColor untouched(background, background, background);

// Pixels of `image` that differ from the background.
int changed_pixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += image.pixel(x, y) != qRgb(background, background, background);
    return count;
}

struct dib_deleter {
    void operator()(dib* d) const { delete_dib(d); }
};

}  // namespace

TEST(DibImage, EachBitCountComesOutUpright) {
    struct bitmap_case {
        int bit_count;
        QImage::Format format;
    };
    for (const bitmap_case& c : {bitmap_case{1, QImage::Format_Grayscale8}, bitmap_case{8, QImage::Format_Grayscale8},
                                 bitmap_case{24, QImage::Format_RGB888}, bitmap_case{32, QImage::Format_RGB888}}) {
        SCOPED_TRACE(c.bit_count);
        HBITMAP raw = nullptr;
        ASSERT_EQ(create_dib(11, 3, c.bit_count, &raw), 0);
        std::unique_ptr<dib, dib_deleter> bitmap(raw);
        // Top row: pixel x holds 20x + 1 (1-bit: x odd is black); the rows below stay 0.
        unsigned char* top = dib_row(raw, 0);
        for (int x = 0; x < 11; ++x) {
            if (c.bit_count == 1) {
                if (x % 2) top[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
            } else {
                const int bytes = c.bit_count / 8;
                for (int k = 0; k < bytes; ++k) top[bytes * x + k] = static_cast<unsigned char>(20 * x + 1 + k);
            }
        }
        const QImage image = dib_to_image(raw);
        ASSERT_EQ(image.size(), QSize(11, 3));
        EXPECT_EQ(image.format(), c.format);
        for (int x = 0; x < 11; ++x) {
            dib_colour want{};
            ASSERT_EQ(dib_pixel(raw, x, 0, &want), 0);
            EXPECT_EQ(image.pixel(x, 0), qRgb(want.red, want.green, want.blue)) << x;
            ASSERT_EQ(dib_pixel(raw, x, 2, &want), 0);
            EXPECT_EQ(image.pixel(x, 2), qRgb(want.red, want.green, want.blue)) << x;
        }
        if (c.bit_count == 24) {
            EXPECT_EQ(image.pixel(1, 0), qRgb(23, 22, 21));  // stored B, G, R
        }
    }
    EXPECT_TRUE(dib_to_image(nullptr).isNull());
}

TEST(DibImage, ColourTablesAreFollowed) {
    HBITMAP raw = nullptr;
    ASSERT_EQ(create_dib(2, 1, 8, &raw), 0);
    std::unique_ptr<dib, dib_deleter> bitmap(raw);
    dib_row(raw, 0)[0] = 5;
    dib_row(raw, 0)[1] = 6;
    raw->colours[5] = {200, 100, 50, 0};  // B, G, R: not grey any more
    QImage image = dib_to_image(raw);
    EXPECT_EQ(image.format(), QImage::Format_RGB888);
    EXPECT_EQ(image.pixel(0, 0), qRgb(50, 100, 200));
    EXPECT_EQ(image.pixel(1, 0), qRgb(6, 6, 6));

    raw->colours[5] = {9, 9, 9, 0};  // grey again, but not the ramp
    image = dib_to_image(raw);
    EXPECT_EQ(image.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(image.pixel(0, 0), qRgb(9, 9, 9));

    raw->pitch = 1;  // rows shorter than the width needs
    EXPECT_TRUE(dib_to_image(raw).isNull());
}

TEST(OverlayPainter, WorkedMinutiaCoreAndDeltaInTheirColoursAndPlaces) {
    overlay::type9_overlay o;
    o.minutiae.push_back({100, 200, 270});  // the worked example after its 180 degrees
    o.core = overlay::point{508, 508};      // drawn at (100, 100)
    o.delta = overlay::point{1016, 1016};   // drawn at (200, 200)
    const overlay_colours colours{QColor(255, 128, 0), QColor(0, 200, 200), QColor(90, 0, 255)};
    QImage grey(260, 240, QImage::Format_Grayscale8);
    grey.fill(background);
    const QImage drawn = DrawType9Overlay(grey, overlay::overlay_shapes(o), colours);
    ASSERT_EQ(drawn.size(), grey.size());
    const int bottom = drawn.height() - 1;

    // Minutia: circle around (19, 39) from the bottom, line 26 pixels straight down on screen.
    EXPECT_TRUE(shows(at(drawn, 19 + 7, bottom - 39), colours.minutia));
    EXPECT_TRUE(shows(at(drawn, 19 - 7, bottom - 39), colours.minutia));
    EXPECT_TRUE(shows(at(drawn, 19, bottom - 39 - 7), colours.minutia));
    for (int down = 2; down <= 25; ++down) EXPECT_TRUE(shows(at(drawn, 19, bottom - 39 + down), colours.minutia)) << down;
    EXPECT_TRUE(shows(at(drawn, 19, bottom - 39 - 12), untouched));  // nothing drawn upwards
    EXPECT_TRUE(shows(at(drawn, 19, bottom - 13 + 3), untouched));   // the line ends at (19, 13)

    // Core: circle of radius 10 with a cross through its centre.
    EXPECT_TRUE(shows(at(drawn, 110, bottom - 100), colours.core));
    EXPECT_TRUE(shows(at(drawn, 100, bottom - 110), colours.core));
    EXPECT_TRUE(shows(at(drawn, 100, bottom - 100), colours.core));
    EXPECT_TRUE(shows(at(drawn, 100, bottom - 105), untouched));  // between the arms of the cross

    // Delta: a hollow triangle with its apex 10 pixels up and no circle.
    EXPECT_TRUE(shows(at(drawn, 200, bottom - 210), colours.delta, 60));
    EXPECT_TRUE(shows(at(drawn, 200, bottom - 200), untouched));
    EXPECT_TRUE(shows(at(drawn, 210, bottom - 200), untouched));
    EXPECT_TRUE(shows(at(drawn, 200, bottom - 196), colours.delta, 60));  // base from (-8,-5) to (8,-4)

    // Far from every shape the picture is as it was.
    EXPECT_TRUE(shows(at(drawn, 60, 10), untouched));
    EXPECT_TRUE(shows(at(drawn, 250, bottom), untouched));
}

TEST(OverlayPainter, ShapesFarOutsideAndNullPictures) {
    overlay::type9_overlay far;
    far.minutiae.push_back({-2000000000, 2000000000, 0});
    far.core = overlay::point{1 << 28, -(1 << 28)};
    QImage grey(40, 40, QImage::Format_Grayscale8);
    grey.fill(background);
    const QImage drawn = DrawType9Overlay(grey, overlay::overlay_shapes(far), overlay_colours{Qt::red, Qt::green, Qt::blue});
    EXPECT_EQ(changed_pixels(drawn), 0);
    EXPECT_TRUE(DrawType9Overlay(QImage(), overlay::overlay_shapes(far), {}).isNull());
}

class RecordImage : public ::testing::Test {
protected:
    void load(const std::vector<fixture_record>& records) { ASSERT_TRUE(load_bytes(nist_, transaction_bytes(records))); }
    shown_bitmap image(int type, int index) { return RecordImageWithOverlays(nist_, type, index, colours_); }

    NIST nist_;
    overlay_colours colours_{QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};
};

TEST_F(RecordImage, OnlyTheType9RecordsOfTheSameDesignationAreDrawn) {
    load({grey_finger(1, 120, 100), grey_finger(2, 120, 100), minutiae(2, worked_minutia), minutiae(3, "03000400000"),
          minutiae(2, "04000100045")});

    // IDC 1: no Type-9 record of its own; the 8-bit bitmap is shown as decoded.
    const shown_bitmap plain = image(14, 0);
    ASSERT_FALSE(plain.image.isNull());
    EXPECT_EQ(plain.bit_count, 8);
    EXPECT_EQ(plain.image.size(), QSize(120, 100));
    EXPECT_EQ(changed_pixels(plain.image), 0);

    // IDC 2: both of its Type-9 records, the IDC 3 one not.
    const shown_bitmap drawn = image(14, 1);
    EXPECT_EQ(drawn.bit_count, 32);
    const int bottom = 99;
    EXPECT_TRUE(shows(at(drawn.image, 19 + 7, bottom - 39), colours_.minutia));  // 100, 200
    EXPECT_TRUE(shows(at(drawn.image, 78 + 7, bottom - 19), colours_.minutia));  // 400, 100
    EXPECT_TRUE(shows(at(drawn.image, 59 + 7, bottom - 78), untouched));  // 300, 400 is IDC 3
    EXPECT_TRUE(shows(at(drawn.image, 59 - 7, bottom - 78), untouched));
}

TEST_F(RecordImage, DesignationsCompareAsNumbersAndTheRecordTypeDoesNotMatter) {
    // "01" matches 1; a Type-4 binary record's IDC is a number too.
    load({grey_finger(1, 60, 60), tagged_fixture(9, 1, {{10, "1"}, {12, std::string("1") + cUS + worked_minutia}})});
    EXPECT_EQ(image_designation(nist_, 14, 0), 1);
    EXPECT_EQ(image_designation(nist_, 14, 7), 0);  // no such record: 0
    EXPECT_EQ(image(14, 0).bit_count, 32);

    // A Type-9 record without field 2 matches nothing, not even a designation of 0.
    load({grey_finger(0, 60, 60), {9, 0, tagged_record(9, {{10, "1"}, {12, std::string("1") + cUS + worked_minutia}})}});
    EXPECT_EQ(image(14, 0).bit_count, 8);
}

TEST_F(RecordImage, BiLevelImagesAreConvertedBeforeTheOverlayIsDrawn) {
    // A 64 x 64 Type-6 record, all white but for its black top row.
    std::string bits(64 * 64 / 8, '\0');
    std::fill(bits.begin(), bits.begin() + 8, '\xFF');
    load({{6, 1, binary_record_a(1, 0, {1}, 1, 64, 64, 0, bits)}, minutiae(1, worked_minutia)});
    const shown_bitmap drawn = image(6, 0);
    ASSERT_FALSE(drawn.image.isNull());
    EXPECT_EQ(drawn.bit_count, 32);
    EXPECT_EQ(drawn.image.pixel(5, 0), qRgb(0, 0, 0));
    EXPECT_EQ(drawn.image.pixel(5, 63), qRgb(255, 255, 255));
    EXPECT_TRUE(shows(at(drawn.image, 26, 63 - 39), colours_.minutia));
}

TEST_F(RecordImage, UndecodableImagesShowNothing) {
    load({type14_fixture(1, 10, 10, "WSQ20", "not a WSQ stream"), minutiae(1, worked_minutia)});
    const shown_bitmap none = image(14, 0);
    EXPECT_TRUE(none.image.isNull());
    EXPECT_EQ(none.bit_count, 0);
    EXPECT_TRUE(image(4, 0).image.isNull());  // no such record
}

TEST_F(RecordImage, AbsurdCountsCostNothing) {
    // A count far beyond the one subfield present, and one beyond any integer.
    for (const char* count : {"2000000000", "99999999999999999999999"}) {
        load({grey_finger(1, 60, 60), tagged_fixture(9, 1, {{10, count}, {12, std::string("1") + cUS + worked_minutia}})});
        const shown_bitmap drawn = image(14, 0);
        EXPECT_EQ(drawn.bit_count, 32) << count;
        EXPECT_TRUE(shows(at(drawn.image, 26, 59 - 39), colours_.minutia)) << count;
    }
}

TEST(ImageControl, FitsTheAvailableAreaAndCentresInThePane) {
    struct fit_case {
        QSize client;
        int strip_bottom, item_height;
        QSize picture;
        QRect expected;
    };
    // Available area: (width - 5) x (height - item height - 10).
    const fit_case cases[] = {
        {{605, 440}, 30, 30, {400, 800}, {202, 35, 200, 400}},   // 400 x 800 in 600 x 400: 200 x 400
        {{605, 440}, 30, 30, {800, 400}, {2, 85, 600, 300}},     // touches the width
        {{305, 240}, 30, 30, {100, 100}, {52, 35, 200, 200}},    // small pictures grow
        {{605, 440}, 30, 30, {0, 0}, {}},                        // no picture
        {{4, 40}, 30, 30, {100, 100}, {}},                       // no room
    };
    for (const fit_case& c : cases)
        EXPECT_EQ(image_control_rect(c.client, c.strip_bottom, c.item_height, c.picture), c.expected) << c.picture.width();
}

class ImagePane : public ::testing::Test {
protected:
    void SetUp() override { reset_viewer_settings(); }

    QByteArray write(const std::vector<fixture_record>& records) {
        const std::string path = dir_.file("pane.an2");
        EXPECT_TRUE(write_bytes_file(path, transaction_bytes(records)));
        return QByteArray::fromStdString(path);
    }

    temp_dir dir_;
    NIST nist_;
    message_recorder messages_;
};

TEST_F(ImagePane, TheSelectedTabsImageLiesInTheTabControlAndFollowsItsSize) {
    CLathmereDlg w(nist_, write({grey_finger(1, 400, 800), grey_finger(2, 300, 100), minutiae(2, worked_minutia)}));
    auto* tabs = w.findChild<QTabWidget*>("recordTabs");
    auto* control = w.findChild<CImageControl*>("imageControl");
    ASSERT_TRUE(control);
    w.show();
    QApplication::processEvents();

    auto expect_fitted = [&](QSize picture) {
        ASSERT_TRUE(control->isVisible());
        EXPECT_EQ(control->parentWidget(), tabs);
        const QRect strip = tabs->tabBar()->geometry();
        const QRect place = control->geometry();
        EXPECT_TRUE(tabs->rect().contains(place));
        EXPECT_GE(place.top(), strip.bottom());
        const QSize area(tabs->width() - 5, tabs->height() - tabs->tabBar()->tabRect(0).height() - 10);
        // Touching in one dimension, short of it by the single-precision truncation at most.
        EXPECT_TRUE(std::abs(place.width() - area.width()) <= 1 || std::abs(place.height() - area.height()) <= 1)
            << place.width() << "x" << place.height() << " in " << area.width() << "x" << area.height();
        EXPECT_NEAR(double(place.width()) / place.height(), double(picture.width()) / picture.height(), 0.02);
        EXPECT_EQ(control->picture().size(), picture);
    };
    expect_fitted({400, 800});
    EXPECT_EQ(w.shownBitmap().bit_count, 8);
    EXPECT_EQ(control->picture(), w.shownBitmap().image);

    tabs->setCurrentIndex(1);
    expect_fitted({300, 100});
    EXPECT_EQ(w.shownBitmap().bit_count, 32);  // its Type-9 record is drawn over it

    w.resize(w.width() + 300, w.height() + 200);
    QApplication::processEvents();
    expect_fitted({300, 100});

    // A failed load takes the image away.
    w.LoadFile(QByteArray::fromStdString(dir_.file("missing.an2")));
    EXPECT_TRUE(w.shownBitmap().image.isNull());
    EXPECT_FALSE(control->isVisible());
}

TEST_F(ImagePane, ColoursComeFromTheSettings) {
    QSettings("Quillfen Systems", "Lathmere").setValue("MinutiaColour", "FF8000");
    CLathmereDlg w(nist_, write({grey_finger(1, 60, 60), minutiae(1, worked_minutia)}));
    EXPECT_TRUE(shows(at(w.shownBitmap().image, 26, 59 - 39), QColor(255, 128, 0)));
}

TEST_F(ImagePane, RecordsWithoutAnImageLeaveThePaneEmpty) {
    // The second tab's record has no image data: it shows nothing, and the first tab's image goes.
    CLathmereDlg w(nist_, write({grey_finger(1, 60, 60), tagged_fixture(14, 2, {{13, "2"}})}));
    auto* tabs = w.findChild<QTabWidget*>("recordTabs");
    auto* control = w.findChild<CImageControl*>("imageControl");
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(control->isVisible());
    tabs->setCurrentIndex(1);
    EXPECT_TRUE(w.shownBitmap().image.isNull());
    EXPECT_FALSE(control->isVisible());
    EXPECT_TRUE(messages_.messages.empty());
}

TEST_F(ImagePane, CorpusType9OverlayLandsOnItsFingerprint) {
    if (corpus_dir().empty()) GTEST_SKIP() << "no corpus";
    const std::string file = (corpus_dir() / "an2" / "mdedonno__type-9-10-14.an2").string();
    ASSERT_EQ(nist_.LoadNISTFile(file.c_str()), 0);
    // The Type-14 record shares IDC 1 with the Type-9 record; the face (IDC 2) does not.
    const overlay_colours colours = overlay_colours_of(viewer_settings());
    const shown_bitmap finger = RecordImageWithOverlays(nist_, 14, 0, colours);
    ASSERT_FALSE(finger.image.isNull());
    EXPECT_EQ(finger.bit_count, 32);
    const overlay::shapes shapes = overlay::overlay_shapes(overlay::read_type9_overlay(type9_record_reader(nist_, 0)));
    EXPECT_EQ(shapes.circles.size(), 48u + 1u);  // 48 minutiae and the core
    const QImage plain = RecordImageWithOverlays(nist_, 10, 0, colours).image;
    ASSERT_FALSE(plain.isNull());
    HBITMAP raw = nullptr;
    ASSERT_EQ(nist_.GetHBITMAP(10, 0, &raw), 0);
    std::unique_ptr<dib, dib_deleter> face(raw);
    EXPECT_EQ(plain, dib_to_image(raw));
}
