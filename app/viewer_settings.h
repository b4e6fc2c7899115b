// The viewer's settings, kept with QSettings("Quillfen Systems", "Lathmere") under the value names
// and formats the program has always used.
#pragma once

class QSettings;

namespace lathmere::app {

struct viewer_settings {
    // "StartTabProfileImage": a load opens on the front-profile face tab (stored as 1; any other
    // value, or none, is off).
    bool startTabProfileImage = false;
};

// The settings as stored in `store`; a value that is absent or unreadable keeps its default.
viewer_settings ReadSettings(const QSettings& store);
// The settings of the current user.
viewer_settings ReadSettings();

}  // namespace lathmere::app
