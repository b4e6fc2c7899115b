// lathmere-cli: reading, converting and exporting ANSI/NIST-ITL transactions from the shell.
#include "commands.h"

#include <cstdio>
#include <cstring>

namespace {

void print_help() {
    std::printf("Usage: lathmere-cli COMMAND [ARGUMENTS]\n\n"
                "Reads and writes ANSI/NIST-ITL transactions (.nst, .eft, .an2) in the traditional encoding.\n\n"
                "Commands:\n");
    for (const auto& c : cli::all_commands()) std::printf("  %s\n      %s\n", c.synopsis, c.summary);
    std::printf("\nA file that cannot be read gives one line on standard error with the reason and the\n"
                "code, and exit status 1; wrong usage gives exit status 2.\n");
}

}  // namespace

int main(int argc, char** argv) {
    // Help is printed when there is no command or when help is asked for. Only a missing command
    // counts as wrong usage, so a bare 'lathmere-cli' exits with 2 and 'lathmere-cli --help' exits
    // with 0.
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "help")) {
        print_help();
        return argc < 2 ? 2 : 0;
    }
    for (const auto& c : cli::all_commands()) {
        // The first command whose name equals argv[1] runs with the arguments from argv[2] on, and
        // its return value becomes the exit status.
        if (std::strcmp(argv[1], c.name) == 0) return c.run(cli::args(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "lathmere-cli: unknown command '%s' (see lathmere-cli --help)\n", argv[1]);
    // An unknown command name is a usage error.
    return 2;
}
