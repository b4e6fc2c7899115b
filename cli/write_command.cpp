// lathmere-cli write and dump: saving a loaded transaction as a file or as a text dump.
#include "commands.h"

#include "NIST.h"

#include <string>

namespace cli {

namespace {

// Turns a save code into an exit status: 0 stays 0, and any other code is reported with the path
// and gives 1.
int report_save(int rc, const std::string& what, const std::string& path) {
    if (rc == 0) return 0;
    report("cannot write " + what + " " + path + " (code " + std::to_string(rc) + ")");
    return 1;
}

}  // namespace

int run_write(const args& a) {
    if (a.size() != 2) {
        report("usage: lathmere-cli write IN OUT");
        return 2;
    }
    NIST nist;
    if (int status = load_or_report(nist, a[0]); status) return status;
    return report_save(nist.SaveNISTFile(a[1].c_str()), "transaction", a[1]);
}

int run_dump(const args& a) {
    std::string side_folder;
    args positional;
    for (size_t k = 0; k < a.size(); ++k) {
        // The option may come anywhere among the arguments and takes the next one as its value. If
        // it is the last argument, it has no value and is kept as a positional argument.
        if (a[k] == "--side-folder" && k + 1 < a.size()) {
            side_folder = a[++k];
        } else {
            positional.push_back(a[k]);
        }
    }
    // Exactly two positional arguments are needed whether or not the option was given.
    if (positional.size() != 2) {
        report("usage: lathmere-cli dump IN OUT [--side-folder DIR]");
        return 2;
    }
    NIST nist;
    if (int status = load_or_report(nist, positional[0]); status) return status;
    // Without the option, the one-argument overload is called, so no folder is passed.
    int rc = side_folder.empty() ? nist.SaveNISTTextFile(positional[1].c_str())
                                 : nist.SaveNISTTextFile(positional[1].c_str(), side_folder.c_str());
    return report_save(rc, "text dump", positional[1]);
}

}  // namespace cli
