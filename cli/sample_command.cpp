// lathmere-cli sample: writes the sample transaction the project makes itself.
#include "commands.h"

#include "sample/sample_transaction.h"

#include <string>

namespace cli {

int run_sample(const args& a) {
    if (a.size() != 1) {
        report("usage: lathmere-cli sample OUT");
        return 2;
    }
    if (int rc = sample::write_sample_transaction(a[0].c_str()); rc) {
        report("cannot write the sample " + a[0] + " (code " + std::to_string(rc) + ")");
        return 1;
    }
    return 0;
}

}  // namespace cli
