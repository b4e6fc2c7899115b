// lathmere: the desktop viewer for ANSI/NIST-ITL transaction files.
#include "app/lathmere_app.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // The names are set before the application object is built, so anything that runs inside
    // InitInstance already sees them.
    QApplication::setOrganizationName(QStringLiteral("Quillfen Systems"));
    QApplication::setApplicationName(QStringLiteral("Lathmere"));
    QApplication::setApplicationVersion(QStringLiteral(LATHMERE_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("lathmere"));
    lathmere::app::CLathmereApp app;
    // InitInstance gets the raw arguments, and its result becomes the process exit code.
    return app.InitInstance(argc, argv);
}
