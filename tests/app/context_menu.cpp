// The context menu over the image: where it opens, "Copy to clipboard" for each kind of bitmap,
// and "Save as original format" writing the stored bytes of the record on show.
#include "qt_test_environment.h"

#include "app/image_clipboard.h"
#include "app/image_control.h"
#include "app/lathmere_dlg.h"

#include "NIST.h"
#include "support/corpus.h"
#include "support/record_fixtures.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QMenu>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <string>
#include <vector>

using namespace lathmere::app;
using namespace lathmere::test;

namespace {

// An uncompressed grey Type-14 image whose pixel (x, y) is 7x + 3y.
fixture_record gradient_finger(int idc, int width, int height) {
    std::string data;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) data.push_back(static_cast<char>(7 * x + 3 * y));
    return type14_fixture(idc, width, height, "NONE", data);
}

fixture_record one_minutia(int idc) {
    return tagged_fixture(9, idc, {{10, "1"}, {12, std::string("001") + cUS + "01000200090"}});
}

QImage clipboard_image() { return QGuiApplication::clipboard()->image(); }

// Puts something on the clipboard that no copy of the viewer looks like.
void mark_clipboard() {
    QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));
    ASSERT_TRUE(clipboard_image().isNull());
}

class ContextMenu : public ::testing::Test {
protected:
    void SetUp() override { reset_viewer_settings(); }

    void open(CLathmereDlg& w, const std::vector<fixture_record>& records) {
        const std::string path = dir_.file("menu.an2");
        ASSERT_TRUE(write_bytes_file(path, transaction_bytes(records)));
        w.LoadFile(QByteArray::fromStdString(path));
        w.show();
        QApplication::processEvents();
    }

    // The menu at `globalPos` through the window's context-menu event: the texts of its items, empty
    // when none opened; `choose` (1 or 2, 0 none) is picked from it.
    QStringList menu_at(CLathmereDlg& w, QPoint globalPos, int choose = 0) {
        QStringList items;
        with_blocking<QMenu>([] { return QApplication::activePopupWidget(); },
                             [&] {
                                 QContextMenuEvent event(QContextMenuEvent::Mouse, w.mapFromGlobal(globalPos), globalPos);
                                 QApplication::sendEvent(&w, &event);
                             },
                             [&](QMenu* menu) {
                                 for (QAction* action : menu->actions()) items << action->text();
                                 if (choose == 0) {
                                     menu->close();
                                     return;
                                 }
                                 menu->setActiveAction(menu->actions().at(choose - 1));
                                 QTest::keyClick(menu, Qt::Key_Return);
                             });
        return items;
    }

    temp_dir dir_;
    NIST nist_;
    message_recorder messages_;
};

}  // namespace

TEST_F(ContextMenu, OpensOverTheImageOnly) {
    CLathmereDlg w(nist_, {});
    open(w, {gradient_finger(1, 40, 30)});
    auto* control = w.findChild<CImageControl*>("imageControl");
    ASSERT_TRUE(control->isVisible());
    const QPoint topLeft = control->mapToGlobal(QPoint(0, 0));
    const QPoint bottomRight = topLeft + QPoint(control->width(), control->height());
    auto* list = w.findChild<QTreeWidget*>("valueList");
    auto* tabs = w.findChild<QTabWidget*>("recordTabs");

    const QStringList both = {"Copy to clipboard", "Save as original format"};
    struct point_case {
        const char* where;
        QPoint at;
        bool opens;
    };
    const point_case cases[] = {
        {"centre", control->mapToGlobal(control->rect().center()), true},
        {"top-left corner", topLeft, true},
        {"bottom-right edge", bottomRight, true},
        {"right of the edge", bottomRight + QPoint(1, 0), false},
        {"above the image", topLeft - QPoint(0, 1), false},
        {"list", list->mapToGlobal(list->rect().center()), false},
        {"tab strip", tabs->mapToGlobal(QPoint(tabs->width() / 2, 2)), false},
    };
    for (const point_case& c : cases) EXPECT_EQ(menu_at(w, c.at), c.opens ? both : QStringList()) << c.where;

    // The request made over the image itself reaches the window.
    QStringList items;
    with_blocking<QMenu>([] { return QApplication::activePopupWidget(); },
                         [&] {
                             QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), control->mapToGlobal(QPoint(2, 2)));
                             QApplication::sendEvent(control, &event);
                         },
                         [&](QMenu* menu) {
                             for (QAction* action : menu->actions()) items << action->text();
                             menu->close();
                         });
    EXPECT_EQ(items, both);

    // Without an image on show there is nothing to open it over.
    w.LoadFile(QByteArray::fromStdString(dir_.file("missing.an2")));
    EXPECT_EQ(menu_at(w, control->mapToGlobal(QPoint(1, 1))), QStringList());
}

TEST_F(ContextMenu, CopyingGreyPlacesTwentyFourBitsWithEqualChannels) {
    CLathmereDlg w(nist_, {});
    open(w, {gradient_finger(1, 40, 30)});
    auto* control = w.findChild<CImageControl*>("imageControl");
    ASSERT_EQ(w.shownBitmap().bit_count, 8);
    mark_clipboard();
    menu_at(w, control->mapToGlobal(control->rect().center()), 1);

    const QImage copied = clipboard_image();
    ASSERT_EQ(copied.size(), QSize(40, 30));
    EXPECT_EQ(copied.depth(), 24);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            const QRgb p = copied.pixel(x, y);
            const int grey = (7 * x + 3 * y) & 0xFF;
            ASSERT_EQ(p, qRgb(grey, grey, grey)) << x << "," << y;
        }
    }
    EXPECT_TRUE(messages_.messages.empty());
}

TEST_F(ContextMenu, CopyingAnOverlayPlacesItsTwentyFourBitPicture) {
    CLathmereDlg w(nist_, {});
    open(w, {gradient_finger(1, 60, 60), one_minutia(1)});
    ASSERT_EQ(w.shownBitmap().bit_count, 32);
    mark_clipboard();
    w.OnCopyToClipboard();
    const QImage copied = clipboard_image();
    EXPECT_EQ(copied.depth(), 24);
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), w.shownBitmap().image.convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(copied.pixel(26, 59 - 39), qRgb(255, 0, 0));  // the minutia's circle is part of it
}

TEST_F(ContextMenu, OtherBitCountsAreToldAndLeaveTheClipboardAlone) {
    // A Type-6 record is bi-level.
    CLathmereDlg w(nist_, {});
    open(w, {binary_fixture(6, 1, {})});
    ASSERT_FALSE(w.shownBitmap().image.isNull());
    ASSERT_EQ(w.shownBitmap().bit_count, 1);
    mark_clipboard();
    w.OnCopyToClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "untouched");
    ASSERT_EQ(messages_.messages.size(), 1u);
    EXPECT_EQ(messages_.messages[0].text, "Copying of images other than 8 or 24bit is not supported");
    EXPECT_EQ(messages_.messages[0].caption, "Lathmere");
    EXPECT_EQ(messages_.messages[0].owner, nullptr);

    // Nothing on show: nothing happens.
    messages_.messages.clear();
    CopyShownBitmap(shown_bitmap());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "untouched");
    EXPECT_TRUE(messages_.messages.empty());
}

TEST_F(ContextMenu, SaveAsOriginalFormatWritesTheStoredBytesOfTheRecordOnShow) {
    CLathmereDlg w(nist_, {});
    open(w, {gradient_finger(1, 40, 30), gradient_finger(2, 20, 10), one_minutia(2)});
    auto* tabs = w.findChild<QTabWidget*>("recordTabs");
    tabs->setCurrentIndex(1);
    QApplication::processEvents();
    auto* control = w.findChild<CImageControl*>("imageControl");

    const std::string saved = dir_.file("second");
    // The menu's second item calls SaveStoredImage (its items are checked above). Driving a modal
    // dialog opened from inside the menu's own event loop proved timing-dependent, so the dialog is
    // opened directly.
    EXPECT_EQ(menu_at(w, control->mapToGlobal(control->rect().center())).value(1), "Save as original format");
    with_modal<QFileDialog>([&] { w.SaveStoredImage(); },
                            [&](QFileDialog* dialog) {
                                EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
                                EXPECT_TRUE(dialog->nameFilters().isEmpty() ||
                                            dialog->nameFilters() == QStringList{QStringLiteral("All Files (*)")});
                                dialog->selectFile(QString::fromStdString(saved));
                                static_cast<QDialog*>(dialog)->accept();
                            });
    // The record's field 999 as it is stored, without the overlay and under the name as typed.
    long size = 0;
    ASSERT_EQ(nist_.GetBinaryImage(14, 1, nullptr, &size), 0);
    std::vector<unsigned char> stored(static_cast<size_t>(size));
    ASSERT_EQ(nist_.GetBinaryImage(14, 1, stored.data(), &size), 0);
    EXPECT_EQ(stored.size(), 200u);
    EXPECT_EQ(read_file_bytes(saved), stored);

    // Cancelling writes nothing.
    const std::string cancelled = dir_.file("cancelled");
    with_modal<QFileDialog>([&] { w.SaveStoredImage(); },
                            [&](QFileDialog* dialog) {
                                dialog->selectFile(QString::fromStdString(cancelled));
                                dialog->reject();
                            });
    EXPECT_TRUE(read_file_bytes(cancelled).empty());
    EXPECT_TRUE(messages_.messages.empty());
}
