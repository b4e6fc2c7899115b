/*
 * Helpers shared by the commands: reporting to standard error, loading with a readable reason, and
 * finding a record's index within its type.
 */
#include "commands.h"

#include "NIST.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace cli {

void report(const std::string& what) { std::fprintf(stderr, "lathmere-cli: %s\n", what.c_str()); }

int load_or_report(NIST& nist, const std::string& path) {
    // Probing with fopen first lets a missing or unreadable file report the system's reason before
    // LoadNISTFile is tried.
    if (std::FILE* probe = std::fopen(path.c_str(), "rb")) {
        std::fclose(probe);
    } else {
        report("cannot open " + path + ": " + std::strerror(errno) + " (code -4)");
        return 1;
    }
    int rc = nist.LoadNISTFile(path.c_str());
    if (rc == 0) return 0;
    report("cannot read " + path + ": " + NIST::DescribeLoadError(rc) + " (code " + std::to_string(rc) + ")");
    return 1;
}

int index_within_type(NIST& nist, int position) {
    int type = nist.GetRecordTypeByIndex(position);
    int index = 0;
    // Counts earlier records of the same type; with types 1, 2, 14, 14, position 3 gives index 1.
    for (int k = 0; k < position; ++k) index += nist.GetRecordTypeByIndex(k) == type;
    return index;
}

}  // namespace cli
