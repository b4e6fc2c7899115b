// Tools > Options: the start tab choice and the three overlay colours. The dialog edits a copy of
// the settings and stores it only when the user confirms with OK.
#pragma once

#include "app/viewer_settings.h"

#include <QDialog>

class QCheckBox;
class QLabel;

namespace lathmere::app {

// Title of the colour picker that "Custom..." opens.
extern const char* const colour_picker_title;

class optionsDlg : public QDialog {
    Q_OBJECT
public:
    // A dialog over a copy of `current`.
    explicit optionsDlg(const viewer_settings& current, QWidget* parent = nullptr);

    // The working copy; after OK, the settings as stored.
    const viewer_settings& settings() const { return working_; }

    // OK: takes the check box, stores all four settings and closes.
    void accept() override;

private:
    enum swatch { minutia_swatch, core_swatch, delta_swatch };

    void CreateControls();
    void PaintSwatch(swatch which);
    void PickColour(swatch which);
    colour_ref& working_colour(swatch which);

    viewer_settings working_;
    QCheckBox* frontProfile_ = nullptr;  // 1007
    QLabel* swatches_[3] = {};           // 1013, 1014, 1015
};

}  // namespace lathmere::app
