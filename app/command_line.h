// The file named on the viewer's command line.
#pragma once

#include <QByteArray>

namespace lathmere::app {

// The first plain argument after the program name (one that does not start with "-", or any
// argument after "--"), with its bytes exactly as the system passed them; empty when there is none.
QByteArray command_line_path(int argc, const char* const* argv);

}  // namespace lathmere::app
