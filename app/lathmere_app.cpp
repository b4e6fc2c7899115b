/*
 * Runs the main window over the application's NIST object and returns once the event loop ends.
 */
#include "app/lathmere_app.h"

#include "app/command_line.h"
#include "app/lathmere_dlg.h"

#include <QApplication>

namespace lathmere::app {

int CLathmereApp::InitInstance(int argc, const char* const* argv) {
    // The window lives on the stack until exec returns; its destructor then clears nist_.
    CLathmereDlg window(nist_, command_line_path(argc, argv));
    window.show();
    return QApplication::exec();
}

}  // namespace lathmere::app
