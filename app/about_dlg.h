// The About box: program name and version, and a link to the maker's home page.
#pragma once

#include <QDialog>

namespace lathmere::app {

// The maker's home page, shown as the link of the About box.
extern const char* const home_page_address;

// "Lathmere, Version 1.0.0.9": the version is the program's own.
QString about_version_text();

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace lathmere::app
