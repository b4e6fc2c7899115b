/*
 * Builds the About box. The application icon sits on the left across three rows. To its right are
 * the version line, an empty label named "secondLabel" and the home-page link, with an OK button
 * along the bottom. The link is opened from the dialog's own handler.
 */
#include "app/about_dlg.h"

#include "app/viewer_icons.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QUrl>

namespace lathmere::app {

const char* const home_page_address = "https://www.quillfen-systems.com/lathmere/";

// The version comes from string-literal concatenation at compile time, so LATHMERE_VERSION must
// expand to a string literal.
QString about_version_text() { return QStringLiteral("Lathmere, Version " LATHMERE_VERSION); }

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About Lathmere"));

    auto* icon = new QLabel(this);
    icon->setPixmap(viewer_pixmap(viewer_image::application, 48));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    auto* version = new QLabel(about_version_text(), this);
    version->setObjectName(QStringLiteral("versionLabel"));
    auto* second = new QLabel(QString(), this);
    second->setObjectName(QStringLiteral("secondLabel"));

    const QString address = QString::fromLatin1(home_page_address);
    // The address is HTML-escaped because the label renders it as rich text. Both %1 get the same
    // escaped text, so the visible text and the href always match.
    auto* link = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(address.toHtmlEscaped()), this);
    link->setObjectName(QStringLiteral("homePageLink"));
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The label's openExternalLinks is left unset; a link activated by mouse or keyboard reaches
    // this lambda, which hands the URL to the desktop.
    connect(link, &QLabel::linkActivated, this, [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(16);
    // The icon spans rows 0 to 2 of column 0, level with the three text labels; the buttons take
    // row 3 across both columns.
    grid->addWidget(icon, 0, 0, 3, 1);
    grid->addWidget(version, 0, 1);
    grid->addWidget(second, 1, 1);
    grid->addWidget(link, 2, 1);
    grid->addWidget(buttons, 3, 0, 1, 2);
    // SetFixedSize ties the dialog to its layout's size hint, so it cannot be resized.
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace lathmere::app
