// The settings store (value names, formats, defaults, diagnostics) and the Options dialog that
// edits a copy of the settings and stores it on OK only.
#include "qt_test_environment.h"

#include "app/lathmere_dlg.h"
#include "app/options_dlg.h"
#include "app/viewer_settings.h"

#include "NIST.h"
#include "support/record_fixtures.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QLabel>
#include <QPushButton>

#include <map>
#include <string>

using namespace lathmere::app;
using namespace lathmere::test;

namespace {

// Builds the settings.ini path inside the given temp_dir. Tests that open several QSettings
// objects in turn depend on it giving the same path each time.
QString ini_path(const temp_dir& dir) { return QString::fromStdString(dir.file("settings.ini")); }

// Runs `act` and returns what it printed on standard output.
template <typename F>
std::string printed_by(F act) {
    ::testing::internal::CaptureStdout();
    // Flushing stdout before the capture ends makes sure any text still held in the C stdio buffer
    // is counted too.
    act();
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

// Joins `times` copies of `text` in order. A count of zero or less gives an empty string.
std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int k = 0; k < times; ++k) out += text;
    return out;
}

// These three lines are printed for each value written successfully. Writing a whole
// viewer_settings prints four such blocks, one for the profile flag and one for each of the three
// colours.
const std::string written_ok = "Success opening key.\nSuccess writing to Registry.\nSuccess closing key.\n";

// The swatch is the QLabel with this object name, and its colour is the Window role of its
// palette. The label must exist, because findChild returns null when no child has that name.
QColor swatch_colour(optionsDlg& dialog, const char* name) {
    return dialog.findChild<QLabel*>(name)->palette().color(QPalette::Window);
}

}  // namespace

TEST(Settings, ColoursAsStoredTextsAndTheirDefaults) {
    temp_dir dir;
    struct colour_case {
        QVariant stored;  // invalid: absent
        colour_ref read;
    };
    // When the stored minutia text cannot be read, the minutia colour falls back to red.
    const colour_ref minutia_default = make_colour(255, 0, 0);
    // Stored text is read as one hex number in RRGGBB order: "FF8000" gives red 255, green 128 and
    // blue 0. Any text longer than six characters falls back to the default, and that includes
    // "FF8000 " with its trailing space.
    const colour_case cases[] = {
        {"FF8000", make_colour(255, 128, 0)},
        {"ff8000", make_colour(255, 128, 0)},
        {"0000FF", make_colour(0, 0, 255)},
        {"  12", make_colour(0, 0, 0x12)},      // read the way strtol reads it
        {"0x00FF", make_colour(0, 0, 255)},
        {"12G456", make_colour(0, 0, 0x12)},    // up to the first non-hex character
        {"FF80000", minutia_default},           // longer than six characters: not read
        {"FF8000 ", minutia_default},
        {QVariant(), minutia_default},
    };
    for (const colour_case& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        {
            // This writable store sits in its own scope so that its destructor writes the file
            // before the store below reads it back.
            QSettings store(ini_path(dir), QSettings::IniFormat);
            store.clear();
            if (c.stored.isValid()) store.setValue("MinutiaColour", c.stored);
        }
        const QSettings store(ini_path(dir), QSettings::IniFormat);
        viewer_settings read;
        // Three lines are expected. The first reports the minutia colour, and the other two report
        // the core and delta colours, which are always absent here.
        const std::string out = printed_by([&] { read = ReadSettings(store); });
        EXPECT_EQ(read.minutiaColour, c.read);
        EXPECT_EQ(read.coreColour, make_colour(0, 255, 0));
        EXPECT_EQ(read.deltaColour, make_colour(0, 0, 255));
        // Only presence and length decide success here. "12G456" is reported as a successful open
        // even though only "12" is parsed.
        const bool readable = c.stored.isValid() && c.stored.toString().size() <= 6;
        EXPECT_EQ(out, std::string(readable ? "Success opening key.\n" : "Error opening key.\n") +
                           repeated("Error opening key.\n", 2));
    }
    // A colour_ref keeps red in its low byte, so make_colour(255, 0, 0) is 0x0000FF. The stored
    // text is still written in RGB order.
    EXPECT_EQ(colour_red(make_colour(255, 128, 0)), 255);
    EXPECT_EQ(colour_green(make_colour(255, 128, 0)), 128);
    EXPECT_EQ(colour_blue(make_colour(255, 128, 0)), 0);
    EXPECT_EQ(make_colour(255, 0, 0), 0x0000FFu);  // red in the low byte
}

TEST(Settings, WrittenSettingsReadBackAndKeepTheirFormats) {
    temp_dir dir;
    viewer_settings chosen;
    chosen.startTabProfileImage = true;
    chosen.minutiaColour = make_colour(255, 128, 0);
    chosen.coreColour = make_colour(1, 2, 3);
    chosen.deltaColour = make_colour(0xAB, 0xCD, 0xEF);
    {
        QSettings store(ini_path(dir), QSettings::IniFormat);
        // Each of the four values is written on its own, which is why written_ok appears four
        // times.
        EXPECT_EQ(printed_by([&] { WriteSettings(store, chosen); }), repeated(written_ok, 4));
    }
    const QSettings store(ini_path(dir), QSettings::IniFormat);
    // The flag is stored as "1". Each colour becomes six upper-case hex digits, so (1, 2, 3)
    // becomes "010203" and (0xAB, 0xCD, 0xEF) becomes "ABCDEF".
    EXPECT_EQ(store.value("StartTabProfileImage").toString(), "1");
    EXPECT_EQ(store.value("MinutiaColour").toString(), "FF8000");
    EXPECT_EQ(store.value("CoreColour").toString(), "010203");
    EXPECT_EQ(store.value("DeltaColour").toString(), "ABCDEF");
    viewer_settings read;
    printed_by([&] { read = ReadSettings(store); });
    EXPECT_EQ(read, chosen);

    // Off is written as 0.
    chosen.startTabProfileImage = false;
    {
        QSettings again(ini_path(dir), QSettings::IniFormat);
        // Only the StartTabProfileImage value is written here. What this call prints is not
        // checked.
        printed_by([&] { WriteDwordSetting(again, false); });
    }
    EXPECT_EQ(QSettings(ini_path(dir), QSettings::IniFormat).value("StartTabProfileImage").toString(), "0");
}

TEST(Settings, AStoreThatCannotBeWrittenIsToldOnStandardOutputOnly) {
    temp_dir dir;
    // A folder now sits at the INI path, so the settings file cannot be opened as a file.
    QDir().mkpath(ini_path(dir));  // a folder where the file should be
    QSettings store(ini_path(dir), QSettings::IniFormat);
    EXPECT_EQ(printed_by([&] { WriteColourValue(store, "CoreColour", QStringLiteral("010203")); }),
              "Error opening key.\nError writing to Registry.\nError closing key.\n");
    viewer_settings read;
    // Reading an unusable store prints nothing at all and returns the default settings. A missing
    // key behaves differently, because it prints an error line.
    EXPECT_EQ(printed_by([&] { read = ReadSettings(store); }), "");
    EXPECT_EQ(read, viewer_settings());
}

// SetUp resets the viewer settings before each test. store_ is the application's own native
// QSettings, opened by organisation and application name, and it is the store the dialog writes to
// when OK is pressed.
class Options : public ::testing::Test {
protected:
    void SetUp() override { reset_viewer_settings(); }
    QSettings store_{"Quillfen Systems", "Lathmere"};
};

TEST_F(Options, ShowsTheSettingsInItsControls) {
    viewer_settings current;
    current.startTabProfileImage = true;
    current.coreColour = make_colour(10, 20, 30);
    optionsDlg dialog(current);
    EXPECT_EQ(dialog.windowTitle(), "Options");
    EXPECT_TRUE(dialog.findChild<QCheckBox*>("frontProfileCheck")->isChecked());
    EXPECT_EQ(dialog.findChild<QCheckBox*>("frontProfileCheck")->text(), "Front Profile");
    EXPECT_EQ(swatch_colour(dialog, "minutiaSwatch"), QColor(255, 0, 0));
    // Only the core colour was changed, so the minutia and delta swatches still show their
    // defaults.
    EXPECT_EQ(swatch_colour(dialog, "coreSwatch"), QColor(10, 20, 30));
    EXPECT_EQ(swatch_colour(dialog, "deltaSwatch"), QColor(0, 0, 255));
    for (const char* name : {"minutiaCustom", "coreCustom", "deltaCustom"})
        EXPECT_EQ(dialog.findChild<QPushButton*>(name)->text(), "Custom...") << name;
    EXPECT_TRUE(dialog.findChild<QPushButton*>("okButton")->isDefault());
    EXPECT_EQ(dialog.findChild<QPushButton*>("cancelButton")->text(), "Cancel");
    // The labels from top to bottom.
    std::map<int, QString> labels;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        if (!label->text().isEmpty()) labels[label->y()] = label->text();
    QStringList texts;
    for (const auto& [y, text] : labels) texts << text;
    EXPECT_EQ(texts, (QStringList{"Minutia", "Core", "Delta"}));

    // Braces are needed here, because optionsDlg off(viewer_settings()) would declare a function
    // instead of an object.
    optionsDlg off{viewer_settings()};
    EXPECT_FALSE(off.findChild<QCheckBox*>("frontProfileCheck")->isChecked());
}

TEST_F(Options, CustomOpensThePickerAndOkStoresEverything) {
    optionsDlg dialog{viewer_settings()};
    // The second callback acts on the QColorDialog that the click opens. That picker starts at the
    // current delta colour.
    with_modal<QColorDialog>([&] { dialog.findChild<QPushButton*>("deltaCustom")->click(); },
                             [](QColorDialog* picker) {
                                 EXPECT_EQ(picker->windowTitle(), "Colors");
                                 EXPECT_EQ(picker->currentColor(), QColor(0, 0, 255));
                                 picker->setCurrentColor(QColor(255, 128, 0));
                                 picker->accept();
                             });
    EXPECT_EQ(swatch_colour(dialog, "deltaSwatch"), QColor(255, 128, 0));
    // A cancelled picker keeps the colour.
    with_modal<QColorDialog>([&] { dialog.findChild<QPushButton*>("minutiaCustom")->click(); },
                             [](QColorDialog* picker) {
                                 picker->setCurrentColor(QColor(1, 1, 1));
                                 picker->reject();
                             });
    EXPECT_EQ(swatch_colour(dialog, "minutiaSwatch"), QColor(255, 0, 0));
    // Picking a colour changes only the dialog's copy of the settings. The store stays untouched
    // until OK is pressed.
    EXPECT_FALSE(store_.contains("DeltaColour"));  // nothing stored before OK

    dialog.findChild<QCheckBox*>("frontProfileCheck")->setChecked(true);
    // OK writes all four values, including those the user did not change, so the output again
    // holds four success blocks.
    const std::string out = printed_by([&] { dialog.findChild<QPushButton*>("okButton")->click(); });
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(out, repeated(written_ok, 4));
    // sync reloads the file so that this object sees what the dialog's own QSettings wrote.
    store_.sync();
    EXPECT_EQ(store_.value("DeltaColour").toString(), "FF8000");
    // The minutia colour was never changed, so its default red is stored as "FF0000".
    EXPECT_EQ(store_.value("MinutiaColour").toString(), "FF0000");
    EXPECT_EQ(store_.value("CoreColour").toString(), "00FF00");
    EXPECT_EQ(store_.value("StartTabProfileImage").toInt(), 1);
    EXPECT_EQ(dialog.settings().deltaColour, make_colour(255, 128, 0));
    EXPECT_TRUE(dialog.settings().startTabProfileImage);
}

class OptionsInTheWindow : public Options {
protected:
    // Writes a transaction holding a 60 by 60 Type-14 image filled with 0x80 and a Type-9 record
    // with one minutia. It returns the path as the byte array the window takes.
    QByteArray finger_with_minutia() {
        const std::string path = dir_.file("finger.an2");
        EXPECT_TRUE(write_bytes_file(path, transaction_bytes({type14_fixture(1, 60, 60, "NONE", std::string(3600, '\x80')),
                                                              tagged_fixture(9, 1, {{10, "1"}, {12, std::string("001") + cUS + "01000200090"}})})));
        return QByteArray::fromStdString(path);
    }
    // Runs Tools > Options, sets the minutia colour to `picked` and closes with OK or Cancel.
    void run_options(CLathmereDlg& w, QColor picked, bool ok) {
        // Tools > Options opens an optionsDlg modally. Inside it, a second modal handles the
        // colour picker before OK or Cancel is clicked.
        with_modal<optionsDlg>([&] { w.commandAction(ID_TOOLS_OPTIONS)->trigger(); },
                               [&](optionsDlg* dialog) {
                                   with_modal<QColorDialog>([&] { dialog->findChild<QPushButton*>("minutiaCustom")->click(); },
                                                            [&](QColorDialog* picker) {
                                                                picker->setCurrentColor(picked);
                                                                picker->accept();
                                                            });
                                   ok ? dialog->findChild<QPushButton*>("okButton")->click()
                                      : dialog->findChild<QPushButton*>("cancelButton")->click();
                               });
    }
    // Samples a point 7 pixels to the right of the minutia's centre (19, 39). The y becomes 59 -
    // 39 because the 60-row image counts its rows from the top, while the overlay counts from the
    // bottom.
    QRgb minutia_pixel(const CLathmereDlg& w) { return w.shownBitmap().image.pixel(26, 59 - 39); }

    temp_dir dir_;
    NIST nist_;
    message_recorder messages_;
};

TEST_F(OptionsInTheWindow, CancelChangesNothing) {
    CLathmereDlg w(nist_, finger_with_minutia());
    printed_by([&] { run_options(w, QColor(0, 255, 255), false); });
    // After Cancel the window keeps its default settings and nothing reaches the store, so a
    // reloaded image still draws the minutia in red.
    EXPECT_EQ(w.settings(), viewer_settings());
    EXPECT_FALSE(store_.contains("MinutiaColour"));
    w.LoadFile(finger_with_minutia());
    EXPECT_EQ(minutia_pixel(w), qRgb(255, 0, 0));
}

TEST_F(OptionsInTheWindow, OkTakesEffectFromTheNextImageOn) {
    CLathmereDlg w(nist_, finger_with_minutia());
    printed_by([&] { run_options(w, QColor(0, 255, 255), true); });
    EXPECT_EQ(w.settings().minutiaColour, make_colour(0, 255, 255));
    EXPECT_EQ(minutia_pixel(w), qRgb(255, 0, 0));  // the image on show is not drawn again
    // Loading the file again draws the overlay with the colour stored by OK.
    w.LoadFile(finger_with_minutia());
    EXPECT_EQ(minutia_pixel(w), qRgb(0, 255, 255));
    // And a later run reads what was stored.
    EXPECT_EQ(store_.value("MinutiaColour").toString(), "00FFFF");
}
