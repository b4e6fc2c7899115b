// What the viewer takes in before and around a load: the command-line path, the start-tab
// setting, the load messages, and dialog units.
#include "qt_test_environment.h"

#include "app/command_line.h"
#include "app/dialog_units.h"
#include "app/load_messages.h"
#include "app/viewer_settings.h"

#include <QFont>
#include <QSettings>

#include <string>
#include <vector>

using namespace lathmere::app;
using namespace lathmere::test;

// The path is the first argument not starting with '-', taken byte for byte even when it is not
// UTF-8; options before it are skipped without taking a value, a second plain argument is ignored,
// and after "--" a leading '-' no longer marks an option. Options alone give an empty path.
TEST(CommandLine, FirstPlainArgumentAsItsBytes) {
    struct line_case {
        std::vector<const char*> argv;
        QByteArray path;
    };
    const std::vector<line_case> cases = {
        {{"lathmere"}, ""},
        {{"lathmere", "case.an2"}, "case.an2"},
        {{"lathmere", "-v", "/data/a b.eft", "second.nst"}, "/data/a b.eft"},
        {{"lathmere", "--", "-odd name.an2"}, "-odd name.an2"},
        {{"lathmere", "\xC9t\xE9 \xFF.an2"}, "\xC9t\xE9 \xFF.an2"},
        {{"lathmere", "-x"}, ""},
    };
    for (const line_case& c : cases)
        EXPECT_EQ(command_line_path(static_cast<int>(c.argv.size()), c.argv.data()), c.path) << c.path.toStdString();
}

// Only 1, as a number or as the string "1", turns the option on; absence, 0, 2, -1 and "yes" all
// leave it off.
TEST(Settings, StartTabProfileImageIsOnOnlyWhenOne) {
    temp_dir dir;
    struct setting_case {
        QVariant stored;  // invalid: absent
        bool on;
    };
    for (const setting_case& c : {setting_case{QVariant(), false}, setting_case{1, true}, setting_case{"1", true},
                                  setting_case{0, false}, setting_case{2, false}, setting_case{-1, false},
                                  setting_case{"yes", false}}) {
        // Each case rewrites the file and syncs it, then a second QSettings reads it back, so
        // ReadSettings sees what was stored on disk rather than values held in memory.
        QSettings store(QString::fromStdString(dir.file("settings.ini")), QSettings::IniFormat);
        store.clear();
        if (c.stored.isValid()) store.setValue("StartTabProfileImage", c.stored);
        store.sync();
        const QSettings reread(QString::fromStdString(dir.file("settings.ini")), QSettings::IniFormat);
        EXPECT_EQ(ReadSettings(reread).startTabProfileImage, c.on) << c.stored.toString().toStdString();
    }
}

TEST(LoadMessages, MessageByStatusAndFile) {
    temp_dir dir;
    const QByteArray existing = QByteArray::fromStdString(dir.file("bad.an2"));
    // A one-byte file, so the path names a file that exists.
    ASSERT_TRUE(write_bytes_file(existing.toStdString(), "x"));
    const QByteArray missing = QByteArray::fromStdString(dir.file("missing.an2"));
    struct message_case {
        int status;
        QByteArray path;
        const char* text;
    };
    // Code -4 depends on the path: a missing file or a folder reads as not found, an existing file
    // as an invalid one.
    const std::vector<message_case> cases = {
        {-4, missing, "File not found"},
        {-4, QByteArray::fromStdString(dir.path()), "File not found"},
        // The reader's "cannot open" code also stands for faults inside a file that opens.
        {-4, existing, "This file appears to be an invalid NIST file"},
        {-308, existing, "XML format NIST files are not supported"},
        {-3, existing, "This file appears to be an invalid NIST file"},
        {-17, existing, "This file appears to be an invalid NIST file"},
    };
    for (const message_case& c : cases)
        EXPECT_EQ(load_failure_message(c.status, c.path), c.text) << c.status << " " << c.path.toStdString();
}

TEST(DialogUnits, QuarterCharacterWidthAndEighthHeight) {
    // With a character width of 7 and a height of 16, x(n) is n * 7 / 4 and y(n) is n * 16 / 8,
    // rounded down: rect(7, 23, 130, 217) gives 12.25, 46, 227.5 and 434, hence (12, 46, 227,
    // 434).
    const dialog_units du(7, 16);
    EXPECT_EQ(du.x(4), 7);
    EXPECT_EQ(du.y(8), 16);
    EXPECT_EQ(du.rect(7, 23, 130, 217), QRect(12, 46, 227, 434));
    EXPECT_EQ(du.x(447), 782);

    // From the application font only the sizes are checked to exceed one pixel per unit, since
    // exact values depend on the platform's font.
    const dialog_units fromFont(QApplication::font());
    EXPECT_GT(fromFont.x(447), 447);
    EXPECT_GT(fromFont.y(245), 245);
}
