/*
 * Builds the Options dialog at fixed dialog-unit positions and edits a copy of the settings. Each
 * "Custom..." button opens a colour picker, writes the chosen colour into the copy and repaints
 * that colour's swatch label. OK copies the check box into the copy and writes the whole copy with
 * WriteSettings, so Cancel leaves the stored settings as they were. The constructor has to call
 * CreateControls before painting the swatches, because PaintSwatch reads the labels that
 * CreateControls creates.
 */
#include "app/options_dlg.h"

#include "app/dialog_units.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace lathmere::app {

const char* const colour_picker_title = "Colors";

namespace {

// Rebuilds the colour from the red, green and blue parts of the stored colour_ref.
QColor qcolour(colour_ref c) { return QColor(colour_red(c), colour_green(c), colour_blue(c)); }

// A widget of the template at its place in dialog units.
template <typename W>
W* placed(W* widget, const dialog_units& du, int x, int y, int width, int height) {
    widget->setGeometry(du.rect(x, y, width, height));
    return widget;
}

}  // namespace

optionsDlg::optionsDlg(const viewer_settings& current, QWidget* parent) : QDialog(parent), working_(current) {
    setWindowTitle(QStringLiteral("Options"));
    CreateControls();
    frontProfile_->setChecked(working_.startTabProfileImage);
    // This runs after CreateControls, so every entry of swatches_ already points at its label.
    for (swatch s : {minutia_swatch, core_swatch, delta_swatch}) PaintSwatch(s);
}

void optionsDlg::CreateControls() {
    // Positions come from the dialog's font, so the layout grows and shrinks with it.
    const dialog_units du(font());

    auto* ok = placed(new QPushButton(QStringLiteral("OK"), this), du, 7, 162, 50, 14);
    ok->setObjectName(QStringLiteral("okButton"));
    // As the default button, OK is pressed when the user hits Enter.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &optionsDlg::accept);
    auto* cancel = placed(new QPushButton(QStringLiteral("Cancel"), this), du, 150, 162, 50, 14);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(cancel, &QPushButton::clicked, this, &optionsDlg::reject);

    placed(new QGroupBox(QStringLiteral("Startup Tab"), this), du, 7, 7, 193, 43);
    frontProfile_ = placed(new QCheckBox(QStringLiteral("Front Profile"), this), du, 18, 24, 105, 8);
    frontProfile_->setObjectName(QStringLiteral("frontProfileCheck"));
    // Eight units are shorter than a check box of today's styles.
    frontProfile_->resize(frontProfile_->width(), frontProfile_->sizeHint().height());

    placed(new QGroupBox(QStringLiteral("Type 9 Overlay Colours"), this), du, 7, 55, 193, 67);
    const struct {
        const char* label;
        int labelY, labelWidth, labelHeight, swatchY, buttonY;
        const char* name;
    } rows[] = {{"Minutia", 70, 55, 11, 70, 71, "minutia"}, {"Core", 86, 73, 9, 84, 85, "core"},
                {"Delta", 100, 77, 11, 98, 99, "delta"}};
    for (swatch s : {minutia_swatch, core_swatch, delta_swatch}) {
        // rows is indexed by the swatch value, so its entries must stay in the enum's order:
        // minutia, core, delta.
        const auto& row = rows[s];
        // Labels can reach under the swatch: "Core" spans x 18 to 91 and the swatch starts at 74.
        // lower() keeps the label beneath the swatch there.
        placed(new QLabel(QString::fromLatin1(row.label), this), du, 18, row.labelY, row.labelWidth, row.labelHeight)->lower();
        QLabel* sample = placed(new QLabel(this), du, 74, row.swatchY, 34, 14);
        sample->setObjectName(QString::fromLatin1(row.name) + QStringLiteral("Swatch"));
        sample->setFrameShape(QFrame::Box);
        sample->setAutoFillBackground(true);
        swatches_[s] = sample;
        auto* custom = placed(new QPushButton(QStringLiteral("Custom..."), this), du, 134, row.buttonY, 37, 13);
        custom->setObjectName(QString::fromLatin1(row.name) + QStringLiteral("Custom"));
        // s is captured by value, so each button opens the picker for its own colour.
        connect(custom, &QPushButton::clicked, this, [this, s] { PickColour(s); });
    }
    // The dialog is 207 by 183 dialog units and cannot be resized.
    setFixedSize(du.x(207), du.y(183));
}

colour_ref& optionsDlg::working_colour(swatch which) {
    switch (which) {
    case minutia_swatch:
        return working_.minutiaColour;
    case core_swatch:
        return working_.coreColour;
    // Every value other than minutia and core lands here, which covers delta_swatch.
    default:
        return working_.deltaColour;
    }
}

void optionsDlg::PaintSwatch(swatch which) {
    QPalette colours = swatches_[which]->palette();
    colours.setColor(QPalette::Window, qcolour(working_colour(which)));
    swatches_[which]->setPalette(colours);
    swatches_[which]->update();
}

void optionsDlg::PickColour(swatch which) {
    QColorDialog picker(qcolour(working_colour(which)), this);
    picker.setWindowTitle(QString::fromLatin1(colour_picker_title));
    // Forces Qt's own picker instead of the platform's dialog.
    picker.setOption(QColorDialog::DontUseNativeDialog);
    if (picker.exec() == QDialog::Accepted) {
        const QColor picked = picker.selectedColor();
        working_colour(which) = make_colour(picked.red(), picked.green(), picked.blue());
    }
    // The swatch is repainted even when the picker was cancelled; the colour is then unchanged.
    PaintSwatch(which);
}

void optionsDlg::accept() {
    // The check box is read only here; the colours are already in working_ from PickColour.
    working_.startTabProfileImage = frontProfile_->isChecked();
    WriteSettings(working_);
    QDialog::accept();
}

}  // namespace lathmere::app
