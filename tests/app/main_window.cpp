// The main window: caption, the three ways a file comes in, the load messages, the menu and radio
// states, the tabs and their icons, the start tab, the list following radios and tabs, About.
#include "qt_test_environment.h"

#include "app/about_dlg.h"
#include "app/info_lists.h"
#include "app/lathmere_dlg.h"

#include "NIST.h"
#include "support/corpus.h"
#include "support/record_fixtures.h"

#include <QAction>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace lathmere::app;
using namespace lathmere::test;

namespace {

// These helpers look up the window's widgets by object name. The tests dereference the result
// without a null check, so the names must match the ones the window gives its children.
QTreeWidget* value_list(CLathmereDlg& w) { return w.findChild<QTreeWidget*>("valueList"); }
QTabWidget* record_tabs(CLathmereDlg& w) { return w.findChild<QTabWidget*>("recordTabs"); }
QRadioButton* file_info(CLathmereDlg& w) { return w.findChild<QRadioButton*>("fileInfoRadio"); }
QRadioButton* record_info(CLathmereDlg& w) { return w.findChild<QRadioButton*>("recordInfoRadio"); }

// Copies column 0 (ID) and column 1 (Description) of each top-level item into a list_row. This
// lets the shown list be compared directly with file_info_rows or record_info_rows.
std::vector<list_row> shown_rows(CLathmereDlg& w) {
    std::vector<list_row> rows;
    QTreeWidget* list = value_list(w);
    for (int k = 0; k < list->topLevelItemCount(); ++k)
        rows.push_back({list->topLevelItem(k)->text(0), list->topLevelItem(k)->text(1)});
    return rows;
}

// Tab labels in tab order, so a test can compare the whole sequence at once.
std::vector<QString> tab_texts(CLathmereDlg& w) {
    std::vector<QString> texts;
    for (int k = 0; k < record_tabs(w)->count(); ++k) texts.push_back(record_tabs(w)->tabText(k));
    return texts;
}

// Print items and radio buttons of the Empty and Failed states (false) or of Loaded (true).
void expect_loaded_controls(CLathmereDlg& w, bool loaded) {
    // The two print commands are enabled only in the Loaded state.
    EXPECT_EQ(w.commandAction(ID_FILE_PRINT_IMAGE)->isEnabled(), loaded);
    EXPECT_EQ(w.commandAction(ID_FILE_PRINT_TEN_PRINT_CARD)->isEnabled(), loaded);
    // Open, Options, Check for Updates and About stay enabled in every state.
    for (menu_command always : {ID_FILE_OPEN, ID_TOOLS_OPTIONS, ID_HELP_CHECK_FOR_UPDATES, ID_HELP_ABOUT})
        EXPECT_TRUE(w.commandAction(always)->isEnabled()) << always;
    EXPECT_EQ(file_info(w)->isEnabled(), loaded);
    EXPECT_EQ(record_info(w)->isEnabled(), loaded);
    // File Info is expected to be the checked radio in every state this helper checks, including
    // just after a load.
    EXPECT_TRUE(file_info(w)->isChecked());
    EXPECT_FALSE(record_info(w)->isChecked());
}

// The Empty and Failed states look alike: no tabs, an empty list, and the record on show reported
// as (0, 0).
void expect_empty_window(CLathmereDlg& w) {
    expect_loaded_controls(w, false);
    EXPECT_EQ(record_tabs(w)->count(), 0);
    EXPECT_EQ(value_list(w)->topLevelItemCount(), 0);
    EXPECT_EQ(w.shownRecord(), (std::pair<int, int>{0, 0}));
}

// Expected caption after a load attempt, whether it worked or not. decodeName turns the local
// 8-bit path bytes into the text the title shows.
QString caption_for(const QByteArray& path) { return QStringLiteral("Zantor Corvel - Lathmere - ") + QFile::decodeName(path); }

// A drag of the URLs entering the window and dropped on it; true when the window took it.
bool drop_urls(CLathmereDlg& w, const QList<QUrl>& urls) {
    // The drop follows Qt's drag order: the window sees the drop only if it accepted the
    // drag-enter first. A refused enter therefore returns false without sending the drop.
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &drop);
    return drop.isAccepted();
}

// SetUp resets the viewer settings, so a start tab or colour stored by another test does not leak
// in. Each test gets its own temporary directory, NIST object and message recorder.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override { reset_viewer_settings(); }

    // Returns the path as raw bytes, the form the window takes on its command line and in
    // LoadFile.
    QByteArray write(const std::string& name, const std::string& bytes) {
        const std::string path = dir_.file(name);
        EXPECT_TRUE(write_bytes_file(path, bytes));
        return QByteArray::fromStdString(path);
    }
    // A transaction with one record of each tab kind; once loaded it gives the 18 tabs the tests
    // expect.
    QByteArray good_file() { return write("many.an2", every_tab_kind_transaction()); }

    temp_dir dir_;
    NIST nist_;
    message_recorder messages_;
};

}  // namespace

// With no path the caption has no file part, no message appears, and the window keeps a minimum
// size of 550 x 300.
TEST_F(MainWindow, StartsEmptyWithTheTemplateMenuAndControls) {
    CLathmereDlg w(nist_, {});
    EXPECT_EQ(w.windowTitle(), "Zantor Corvel - Lathmere");
    expect_empty_window(w);
    EXPECT_TRUE(messages_.messages.empty());
    EXPECT_EQ(w.minimumSize(), QSize(550, 300));

    std::vector<QString> menus;
    for (QAction* menu : w.menuBar()->actions()) {
        menus.push_back(menu->text());
        // Each menu item is recorded with its data, the numeric command id; for example, Open
        // carries 32771.
        for (QAction* item : menu->menu()->actions()) menus.push_back("  " + item->text() + " " + item->data().toString());
    }
    EXPECT_EQ(menus, (std::vector<QString>{"&File", "  &Print Image 32775", "  &Print Ten Print Card 32776",
                                           "  &Open 32771", "&Tools", "  &Options 32777", "&Help",
                                           "  &Check for Updates 32774", "  &About 32773"}));
    EXPECT_EQ(file_info(w)->text(), "File Info");
    EXPECT_EQ(record_info(w)->text(), "Record Info");
    EXPECT_EQ(value_list(w)->headerItem()->text(0), "ID");
    EXPECT_EQ(value_list(w)->headerItem()->text(1), "Description");
    EXPECT_FALSE(w.windowIcon().isNull());
    // Only these three commands are checked for an icon.
    for (menu_command withIcon : {ID_FILE_OPEN, ID_HELP_CHECK_FOR_UPDATES, ID_HELP_ABOUT})
        EXPECT_FALSE(w.commandAction(withIcon)->icon().isNull()) << withIcon;

    // The list lies left of the tabs, and both grow with the window.
    w.show();
    // Both rectangles are mapped into window coordinates because the list and the tabs may sit in
    // different parents.
    const QRect list = value_list(w)->geometry().translated(value_list(w)->parentWidget()->mapTo(&w, QPoint()));
    const QRect tabs = record_tabs(w)->geometry().translated(record_tabs(w)->parentWidget()->mapTo(&w, QPoint()));
    EXPECT_LT(list.right(), tabs.left());
    EXPECT_LT(tabs.top(), list.top());
    const QSize before[2] = {value_list(w)->size(), record_tabs(w)->size()};
    w.resize(w.width() + 200, w.height() + 100);
    // Processing events lets the layout apply the resize before sizes are read; the list is
    // checked only for growing taller.
    QApplication::processEvents();
    EXPECT_GT(record_tabs(w)->width(), before[1].width());
    EXPECT_GT(record_tabs(w)->height(), before[1].height());
    EXPECT_GT(value_list(w)->height(), before[0].height());
}

// Each failure must give exactly one message, captioned "Lathmere" and owned by the window. The
// caption still shows the path, the window goes empty, and the NIST object reports -1 records. An
// XML file gets its own message; junk text and a zero-length file both count as invalid.
TEST_F(MainWindow, EachFailedLoadShowsItsMessageAndLeavesTheWindowEmpty) {
    struct failure {
        std::string name;
        const char* bytes;  // null: no such file
        const char* message;
    };
    const std::vector<failure> failures = {
        {"missing.an2", nullptr, "File not found"},
        {"case.xml", "<?xml version=\"1.0\"?><itl:NISTBiometricInformationExchangePackage/>",
         "XML format NIST files are not supported"},
        {"junk.nst", "this is not a transaction at all", "This file appears to be an invalid NIST file"},
        {"empty.eft", "", "This file appears to be an invalid NIST file"},
        {"folder.an2", nullptr, "File not found"},
    };
    // A directory named like a transaction file exists but is not a file, and is reported as "File
    // not found".
    std::filesystem::create_directory(dir_.file("folder.an2"));
    for (const failure& f : failures) {
        SCOPED_TRACE(f.name);
        // The recorder is shared across iterations, so it is cleared to keep the one-message count
        // per failure.
        messages_.messages.clear();
        // A null `bytes` means the path is built but no file is written.
        const QByteArray path = f.bytes ? write(f.name, f.bytes) : QByteArray::fromStdString(dir_.file(f.name));
        CLathmereDlg w(nist_, path);  // the command-line way in
        EXPECT_EQ(w.windowTitle(), caption_for(path));
        ASSERT_EQ(messages_.messages.size(), 1u);
        EXPECT_EQ(messages_.messages[0].text, f.message);
        EXPECT_EQ(messages_.messages[0].caption, "Lathmere");
        EXPECT_EQ(messages_.messages[0].owner, &w);
        expect_empty_window(w);
        EXPECT_EQ(nist_.GetTotalRecordCount(), -1);
    }
}

TEST_F(MainWindow, LoadedStateShowsFileInfoAndTabsInOrderWithIcons) {
    const QByteArray path = good_file();
    CLathmereDlg w(nist_, path);
    EXPECT_TRUE(messages_.messages.empty());
    EXPECT_EQ(w.windowTitle(), caption_for(path));
    expect_loaded_controls(w, true);
    EXPECT_EQ(shown_rows(w), file_info_rows(nist_));
    // The file information starts with field 1:001 of the Type-1 record.
    EXPECT_EQ(shown_rows(w).front().tag, "1:001");

    // Tabs follow the order of the image records in the transaction, labelled by the tab_labels
    // readers. "Type 19" is the same text plantar_tab_label gives when a position cannot be read.
    EXPECT_EQ(tab_texts(w), (std::vector<QString>{"Right Index", "Unknown", "Type 3", "Type 5", "Type 6", "Type 7",
                                                  "Type 8", "Front Profile", "Scar", "EJI or Tip", "Left Index",
                                                  "Type 16", "Left Eye", "Type 18",
                                                  QString::fromUtf8("Sole \xE2\x80\x93 right foot"), "Type 19",
                                                  "Type 20", QString::fromUtf8("Right Writer\xE2\x80\x99s Palm")}));
    EXPECT_EQ(w.tabCount(), 18);
    // Icons: fingerprint for finger positions, head for poses, eye for irises, none elsewhere.
    const QIcon fingerprint = record_tabs(w)->tabIcon(0);
    const QIcon head = record_tabs(w)->tabIcon(7);
    const QIcon eye = record_tabs(w)->tabIcon(12);
    for (const QIcon* icon : {&fingerprint, &head, &eye}) EXPECT_FALSE(icon->isNull());
    EXPECT_NE(fingerprint.cacheKey(), head.cacheKey());
    EXPECT_NE(head.cacheKey(), eye.cacheKey());
    EXPECT_EQ(record_tabs(w)->tabIcon(9).cacheKey(), fingerprint.cacheKey());
    EXPECT_EQ(record_tabs(w)->tabIcon(10).cacheKey(), fingerprint.cacheKey());
    // These are "Unknown", "Type 3", "Type 8", "Scar", "Type 16", the sole and the palm: labels
    // with icon -1.
    for (int plain : {1, 2, 6, 8, 11, 14, 17}) EXPECT_TRUE(record_tabs(w)->tabIcon(plain).isNull()) << plain;
    EXPECT_EQ(record_tabs(w)->iconSize(), QSize(24, 24));

    EXPECT_EQ(record_tabs(w)->currentIndex(), 0);
    EXPECT_EQ(w.currentTab(), 0);
    // shownRecord is (record type, index among records of that type), so tab 0 shows the first
    // Type-4 record.
    EXPECT_EQ(w.shownRecord(), (std::pair<int, int>{4, 0}));
}

TEST_F(MainWindow, StartTabFollowsTheSetting) {
    const QByteArray path = good_file();
    struct setting_case {
        QVariant stored;  // invalid: not stored
        int tab;
    };
    // Only a stored 1 starts on tab 7, the front profile. A missing value, 0, 2 or a non-number
    // all start on tab 0.
    for (const setting_case& c : {setting_case{QVariant(), 0}, setting_case{1, 7}, setting_case{0, 0},
                                  setting_case{2, 0}, setting_case{"on", 0}}) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        reset_viewer_settings();
        // The value is written under the same organisation and application names the window reads
        // its settings from.
        if (c.stored.isValid()) QSettings("Quillfen Systems", "Lathmere").setValue("StartTabProfileImage", c.stored);
        CLathmereDlg w(nist_, path);
        EXPECT_EQ(record_tabs(w)->currentIndex(), c.tab);
        EXPECT_EQ(w.currentTab(), c.tab);
        const auto& tabs = w.tabTable();
        // The record on show must be the one the tab table maps the start tab to.
        EXPECT_EQ(w.shownRecord(), (std::pair<int, int>{tabs.tabRecordType(c.tab), tabs.tabRecordIndex(c.tab)}));
        // The record information refers to the tab on show.
        record_info(w)->click();
        EXPECT_EQ(shown_rows(w), record_info_rows(nist_, tabs.tabRecordType(c.tab), tabs.tabRecordIndex(c.tab)));
    }
}

TEST_F(MainWindow, RadiosAndTabsDriveTheList) {
    CLathmereDlg w(nist_, good_file());
    const std::vector<list_row> fileRows = shown_rows(w);

    // With "File Info" checked, another tab changes only the record on show.
    record_tabs(w)->setCurrentIndex(12);
    EXPECT_EQ(w.currentTab(), 12);
    EXPECT_EQ(w.shownRecord(), (std::pair<int, int>{17, 0}));
    EXPECT_EQ(shown_rows(w), fileRows);

    record_info(w)->click();
    EXPECT_TRUE(record_info(w)->isChecked());
    EXPECT_EQ(shown_rows(w), record_info_rows(nist_, 17, 0));

    // Clicking a tab as the user does.
    QTabBar* bar = record_tabs(w)->tabBar();
    // The window must be shown so the tab bar has real tab rectangles to click in.
    w.show();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
    EXPECT_EQ(w.currentTab(), 1);
    EXPECT_EQ(w.shownRecord(), (std::pair<int, int>{4, 1}));
    EXPECT_EQ(shown_rows(w), record_info_rows(nist_, 4, 1));
    // Record (4, 1) lists eight fields.
    EXPECT_EQ(shown_rows(w).size(), 8u);

    file_info(w)->click();
    EXPECT_EQ(shown_rows(w), fileRows);

    // A new load returns to the file information.
    record_info(w)->click();
    // Record Info is checked before loading, so this shows a load puts File Info back and returns
    // to tab 0.
    w.LoadFile(good_file());
    expect_loaded_controls(w, true);
    EXPECT_EQ(shown_rows(w), fileRows);
    EXPECT_EQ(w.currentTab(), 0);
}

TEST_F(MainWindow, TransactionWithoutImageRecordsHasNoTabs) {
    // Neither a Type-2 nor a Type-9 record makes a tab.
    CLathmereDlg w(nist_, write("text.an2", transaction_bytes({type2_fixture(0, {{18, "DOE"}}), tagged_fixture(9, 1)})));
    expect_loaded_controls(w, true);
    EXPECT_EQ(record_tabs(w)->count(), 0);
    // With no tab, no record is on show, so Record Info lists nothing while File Info still lists
    // the file.
    EXPECT_EQ(w.shownRecord(), (std::pair<int, int>{0, 0}));
    EXPECT_FALSE(shown_rows(w).empty());
    record_info(w)->click();
    EXPECT_TRUE(shown_rows(w).empty());
}

TEST_F(MainWindow, FailedLoadThenGoodLoadThenFailedAgain) {
    const QByteArray missing = QByteArray::fromStdString(dir_.file("gone.an2"));
    CLathmereDlg w(nist_, missing);
    ASSERT_EQ(messages_.messages.size(), 1u);
    expect_empty_window(w);

    const QByteArray good = good_file();
    // A good load after a failure adds no message; the count stays at the one from the
    // constructor.
    w.LoadFile(good);
    EXPECT_EQ(messages_.messages.size(), 1u);
    EXPECT_EQ(w.windowTitle(), caption_for(good));
    expect_loaded_controls(w, true);
    EXPECT_EQ(record_tabs(w)->count(), 18);

    // Moving to tab 5 and checking Record Info first shows that the failed load resets both the
    // tab and the radio.
    record_tabs(w)->setCurrentIndex(5);
    record_info(w)->click();
    const QByteArray junk = write("junk.an2", "junk");
    w.LoadFile(junk);
    ASSERT_EQ(messages_.messages.size(), 2u);
    EXPECT_EQ(messages_.messages[1].text, "This file appears to be an invalid NIST file");
    EXPECT_EQ(w.windowTitle(), caption_for(junk));
    EXPECT_EQ(record_tabs(w)->count(), 0);
    EXPECT_EQ(value_list(w)->topLevelItemCount(), 0);
    EXPECT_FALSE(file_info(w)->isEnabled());
    EXPECT_FALSE(w.commandAction(ID_FILE_PRINT_IMAGE)->isEnabled());
    EXPECT_EQ(w.currentTab(), 0);
    EXPECT_EQ(nist_.GetTotalRecordCount(), -1);
}

// A drop must hold exactly one local file. Two files are refused at drag-enter, and a web URL
// leaves the window empty (the return value is not checked).
TEST_F(MainWindow, DroppedFiles) {
    CLathmereDlg w(nist_, {});
    const QByteArray good = good_file();
    const QByteArray other = write("other.an2", transaction_bytes({type2_fixture(0)}));

    // Two files at once: nothing happens.
    EXPECT_FALSE(drop_urls(w, {QUrl::fromLocalFile(QFile::decodeName(good)), QUrl::fromLocalFile(QFile::decodeName(other))}));
    EXPECT_EQ(w.windowTitle(), "Zantor Corvel - Lathmere");
    expect_empty_window(w);

    // Something that is no local file: nothing happens either.
    drop_urls(w, {QUrl("https://example.org/case.an2")});
    expect_empty_window(w);

    EXPECT_TRUE(drop_urls(w, {QUrl::fromLocalFile(QFile::decodeName(good))}));
    EXPECT_EQ(w.windowTitle(), caption_for(good));
    expect_loaded_controls(w, true);
    EXPECT_EQ(record_tabs(w)->count(), 18);

    // A two-file drop onto a loaded window changes nothing: the caption still names the earlier
    // file.
    drop_urls(w, {QUrl::fromLocalFile(QFile::decodeName(other)), QUrl::fromLocalFile(QFile::decodeName(good))});
    EXPECT_EQ(w.windowTitle(), caption_for(good));
    EXPECT_EQ(record_tabs(w)->count(), 18);
    EXPECT_TRUE(messages_.messages.empty());
}

TEST_F(MainWindow, PathsBeyondLatin1OpenByEveryWay) {
    const std::string bytes = every_tab_kind_transaction();
    // The name holds Greek, CJK and Cyrillic characters as UTF-8 bytes.
    const QByteArray unicode = write("\xCE\x96 \xE6\x8C\x87\xE7\xB4\x8B \xD1\x82\xD0\xB5\xD1\x81\xD1\x82.an2", bytes);
    // A name that is not even UTF-8 can still be given on the command line as the bytes it is.
    const QByteArray raw = write("\xC9t\xE9-\xFF.an2", bytes);

    // Both names load from the command line with no message, one as UTF-8 and one as bytes that
    // are not valid UTF-8.
    for (const QByteArray& path : {unicode, raw}) {
        CLathmereDlg w(nist_, path);
        EXPECT_TRUE(messages_.messages.empty()) << path.toStdString();
        EXPECT_EQ(w.tabCount(), 18);
    }
    CLathmereDlg w(nist_, {});
    drop_urls(w, {QUrl::fromLocalFile(QFile::decodeName(unicode))});
    // The caption is built with fromUtf8 while the drop used decodeName, so this check relies on
    // the local file-name encoding being UTF-8.
    EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Zantor Corvel - Lathmere - ") + QString::fromUtf8(unicode));
    EXPECT_EQ(w.tabCount(), 18);
    EXPECT_TRUE(messages_.messages.empty());
}

TEST_F(MainWindow, FileOpenOffersTheFiltersAndLoadsTheChoice) {
    CLathmereDlg w(nist_, {});
    const QByteArray good = good_file();
    QAction* open = w.commandAction(ID_FILE_OPEN);

    // with_modal runs the trigger and handles the dialog while it is open. Rejecting it must leave
    // the window empty.
    with_modal<QFileDialog>([&] { open->trigger(); }, [](QFileDialog* dialog) { dialog->reject(); });
    expect_empty_window(w);

    QStringList filters;
    with_modal<QFileDialog>([&] { open->trigger(); },
                            [&](QFileDialog* dialog) {
                                filters = dialog->nameFilters();
                                EXPECT_EQ(dialog->selectedNameFilter(), "All Files (*)");
                                EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
                                dialog->selectFile(QFile::decodeName(good));
                                static_cast<QDialog*>(dialog)->accept();
                            });
    // "All Files (*)" comes first and is the selected filter; the dialog only accepts an existing
    // file.
    EXPECT_EQ(filters, (QStringList{"All Files (*)", "NIST Files (*.nst)", "NIST Files (*.eft)",
                                    "NIST Files (*.an2)"}));
    EXPECT_EQ(w.windowTitle(), caption_for(good));
    EXPECT_EQ(w.tabCount(), 18);
}

// The About box shows its title, the version label, and a link whose text contains
// home_page_address.
TEST_F(MainWindow, AboutBox) {
    CLathmereDlg w(nist_, {});
    with_modal<CAboutDlg>([&] { w.commandAction(ID_HELP_ABOUT)->trigger(); },
                          [](CAboutDlg* about) {
                              EXPECT_EQ(about->windowTitle(), "About Lathmere");
                              EXPECT_EQ(about->findChild<QLabel*>("versionLabel")->text(), "Lathmere, Version 1.0.0.9");
                              EXPECT_TRUE(about->findChild<QLabel*>("homePageLink")->text().contains(
                                  QString::fromLatin1(home_page_address)));
                              about->accept();
                          });
}

// Destroying the window releases the shared NIST object's transaction, so its record count goes
// back to -1.
TEST_F(MainWindow, ClosingTheWindowReleasesTheTransaction) {
    {
        CLathmereDlg w(nist_, good_file());
        EXPECT_GT(nist_.GetTotalRecordCount(), 0);
    }
    EXPECT_EQ(nist_.GetTotalRecordCount(), -1);
}

// Every .an2 and .tdf file in the corpus loads in turn into the same window. Each must give no
// message, the Loaded controls, as many tabs as the tab table lists, and a non-empty file
// information list.
TEST_F(MainWindow, CorpusTransactionsLoad) {
    if (corpus_dir().empty()) GTEST_SKIP() << "corpus not present";
    CLathmereDlg w(nist_, {});
    for (const auto& file : corpus_files("an2", {".an2", ".tdf"})) {
        SCOPED_TRACE(file.string());
        // encodeName turns the path back into local 8-bit bytes, the form LoadFile takes.
        w.LoadFile(QFile::encodeName(QString::fromStdString(file.string())));
        EXPECT_TRUE(messages_.messages.empty());
        expect_loaded_controls(w, true);
        EXPECT_EQ(record_tabs(w)->count(), w.tabTable().tabCount());
        EXPECT_FALSE(shown_rows(w).empty());
    }
}
