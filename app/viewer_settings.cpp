#include "app/viewer_settings.h"

#include <QSettings>

namespace lathmere::app {

namespace {

constexpr char organisation[] = "Quillfen Systems";
constexpr char application[] = "Lathmere";
constexpr char start_tab_key[] = "StartTabProfileImage";

// A 32-bit number value: on only when it reads as exactly 1.
bool read_flag(const QSettings& store, const char* key) {
    bool ok = false;
    const int value = store.value(key).toInt(&ok);
    return ok && value == 1;
}

}  // namespace

viewer_settings ReadSettings(const QSettings& store) {
    viewer_settings settings;
    settings.startTabProfileImage = read_flag(store, start_tab_key);
    return settings;
}

viewer_settings ReadSettings() {
    const QSettings store(organisation, application);
    return ReadSettings(store);
}

}  // namespace lathmere::app
