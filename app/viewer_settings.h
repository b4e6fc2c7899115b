// The viewer's settings, kept with QSettings("Quillfen Systems", "Lathmere") under the value names
// and formats the program has always used. The reading and writing routines print the program's
// diagnostics ("Success opening key." and the like) on standard output.
#pragma once

#include <array>
#include <cstdint>

class QSettings;
class QString;

namespace lathmere::app {

// A colour as the settings hold it: red in the low byte, green in the next, blue in the third.
using colour_ref = uint32_t;

constexpr colour_ref make_colour(int red, int green, int blue) {
    return static_cast<colour_ref>((red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16);
}
constexpr int colour_red(colour_ref c) { return static_cast<int>(c & 0xFF); }
constexpr int colour_green(colour_ref c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int colour_blue(colour_ref c) { return static_cast<int>((c >> 16) & 0xFF); }

struct viewer_settings {
    // "StartTabProfileImage": a load opens on the front-profile face tab (stored as 1; any other
    // value, or none, is off).
    bool startTabProfileImage = false;
    // The Type-9 overlay colours: "MinutiaColour", "CoreColour", "DeltaColour".
    colour_ref minutiaColour = make_colour(255, 0, 0);
    colour_ref coreColour = make_colour(0, 255, 0);
    colour_ref deltaColour = make_colour(0, 0, 255);

    friend bool operator==(const viewer_settings&, const viewer_settings&) = default;
};

// The value names of the settings.
extern const char* const start_tab_setting;

// One colour setting: its value name, where it lives in viewer_settings, its default.
struct colour_setting {
    const char* name;
    colour_ref viewer_settings::*member;
    colour_ref fallback;
};
// Minutia, core and delta, in the order they are written.
extern const std::array<colour_setting, 3> colour_settings;

// A colour as stored: six upper-case hexadecimal digits, red, green, blue ("FF8000").
QString FormatColour(colour_ref colour);
// A stored colour text: at most six characters, read as a hexadecimal number the way strtol reads
// it (blanks, sign, "0x", then digits up to the first other character); false when longer.
bool ParseColour(const QString& text, colour_ref* colour);

// Reads one colour value: true and `colour` set when it is present and short enough.
bool ReadColourValue(const QSettings& store, const char* name, colour_ref* colour);
// Writes "StartTabProfileImage" as the number 1 or 0.
void WriteDwordSetting(QSettings& store, bool startTabProfileImage);
// Writes one colour value as its text.
void WriteColourValue(QSettings& store, const char* name, const QString& text);

// The settings as stored in `store`; a value that is absent or unreadable keeps its default.
viewer_settings ReadSettings(const QSettings& store);
// The settings of the current user.
viewer_settings ReadSettings();
// Stores all four settings: the start tab, then the minutia, core and delta colours.
void WriteSettings(QSettings& store, const viewer_settings& settings);
void WriteSettings(const viewer_settings& settings);

}  // namespace lathmere::app
