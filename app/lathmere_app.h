// The application object: takes the file named on the command line and runs the main window
// over the program-wide facade until the window closes.
#pragma once

#include "NIST.h"

namespace lathmere::app {

class CLathmereApp {
public:
    // Runs the viewer inside the QApplication that already exists; `argv` is what remains after
    // Qt took its own options. Returns the exit status.
    int InitInstance(int argc, const char* const* argv);

private:
    NIST nist_;  // holds at most one transaction for the whole run
};

}  // namespace lathmere::app
