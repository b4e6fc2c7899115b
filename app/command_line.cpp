/*
 * Picks the file path out of the arguments, skipping options until a "--" ends them.
 */
#include "app/command_line.h"

namespace lathmere::app {

QByteArray command_line_path(int argc, const char* const* argv) {
    bool options_ended = false;
    for (int k = 1; k < argc; ++k) {
        const QByteArray argument(argv[k]);
        if (!options_ended && argument == "--") {
            options_ended = true;
            continue;
        }
        // The first "--" only switches modes; after it even "-x" or a second "--" is returned as
        // the path.
        if (options_ended || !argument.startsWith('-')) return argument;
    }
    return {};
}

}  // namespace lathmere::app
