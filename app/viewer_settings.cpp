/*
 * Reads and writes the viewer's start-tab flag and its three overlay colours through QSettings.
 * The colour_settings table pairs each value name with a member pointer into viewer_settings and a
 * default, so reading and writing walk the same list in the same order. Colours are stored as six
 * hex digits in red-green-blue order, while in memory red sits in the low byte; FormatColour and
 * ParseColour convert between the two. Every write prints open, write and close messages on
 * standard output.
 */
#include "app/viewer_settings.h"

#include <QSettings>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace lathmere::app {

namespace {

constexpr char organisation[] = "Quillfen Systems";
constexpr char application[] = "Lathmere";
// The old store read colours into a buffer of six characters: a longer text was never read.
constexpr int colour_text_limit = 6;

void diagnostic(bool ok, const char* success, const char* failure) { std::puts(ok ? success : failure); }

// A 32-bit number value: on only when it reads as exactly 1.
bool read_flag(const QSettings& store, const char* key) {
    // The ok flag is false for a missing or non-numeric value, so such a value reads as off, and
    // so does 2.
    bool ok = false;
    const int value = store.value(key).toInt(&ok);
    return ok && value == 1;
}

// Opening, setting and closing one value, each step told on standard output.
void write_value(QSettings& store, const char* name, const QVariant& value) {
    // A store that is in error or read-only skips setValue, but sync and all three messages still
    // run.
    const bool opened = store.status() == QSettings::NoError && store.isWritable();
    diagnostic(opened, "Success opening key.", "Error opening key.");
    if (opened) store.setValue(name, value);
    diagnostic(opened, "Success writing to Registry.", "Error writing to Registry.");
    store.sync();
    diagnostic(opened && store.status() == QSettings::NoError, "Success closing key.", "Error closing key.");
}

}  // namespace

const char* const start_tab_setting = "StartTabProfileImage";

const std::array<colour_setting, 3> colour_settings = {{
    {"MinutiaColour", &viewer_settings::minutiaColour, make_colour(255, 0, 0)},
    {"CoreColour", &viewer_settings::coreColour, make_colour(0, 255, 0)},
    {"DeltaColour", &viewer_settings::deltaColour, make_colour(0, 0, 255)},
}};

QString FormatColour(colour_ref colour) {
    // Each channel is masked to 0..255, so its two hex digits, plus the terminating null, fit in
    // eight bytes.
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", colour_red(colour), colour_green(colour), colour_blue(colour));
    return QString::fromLatin1(text);
}

bool ParseColour(const QString& text, colour_ref* colour) {
    // Text longer than six characters is refused, and the caller keeps the default.
    if (text.size() > colour_text_limit) return false;
    const QByteArray bytes = text.toLatin1();
    // "FF8000" gives 0xFF8000: red 0xFF, green 0x80, blue 0x00. "FF" gives blue 0xFF only, because
    // the digits fill from the right.
    const auto n = static_cast<uint32_t>(std::strtol(bytes.constData(), nullptr, 16));
    *colour = make_colour(static_cast<int>(n >> 16), static_cast<int>(n >> 8), static_cast<int>(n));
    return true;
}

bool ReadColourValue(const QSettings& store, const char* name, colour_ref* colour) {
    // A store in error returns false without printing, unlike the later failures.
    if (store.status() != QSettings::NoError) return false;
    const QVariant value = store.value(name);
    colour_ref read = 0;
    const bool ok = value.isValid() && value.canConvert<QString>() && ParseColour(value.toString(), &read);
    diagnostic(ok, "Success opening key.", "Error opening key.");
    if (ok) *colour = read;
    return ok;
}

void WriteDwordSetting(QSettings& store, bool startTabProfileImage) {
    write_value(store, start_tab_setting, startTabProfileImage ? 1 : 0);
}

void WriteColourValue(QSettings& store, const char* name, const QString& text) { write_value(store, name, text); }

viewer_settings ReadSettings(const QSettings& store) {
    viewer_settings settings;
    settings.startTabProfileImage = read_flag(store, start_tab_setting);
    for (const colour_setting& c : colour_settings) {
        // A failed read leaves the member untouched, so the table's fallback is stored in its
        // place.
        if (!ReadColourValue(store, c.name, &(settings.*c.member))) settings.*c.member = c.fallback;
    }
    return settings;
}

viewer_settings ReadSettings() {
    const QSettings store(organisation, application);
    return ReadSettings(store);
}

void WriteSettings(QSettings& store, const viewer_settings& settings) {
    WriteDwordSetting(store, settings.startTabProfileImage);
    for (const colour_setting& c : colour_settings) WriteColourValue(store, c.name, FormatColour(settings.*c.member));
}

void WriteSettings(const viewer_settings& settings) {
    QSettings store(organisation, application);
    WriteSettings(store, settings);
}

}  // namespace lathmere::app
