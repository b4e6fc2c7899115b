// lathmere-cli info: one line per record.
#include "commands.h"

#include "NIST.h"

#include <cstdio>

namespace cli {

// A wrong argument count is a usage error, which gives exit status 2 rather than 1.
int run_info(const args& a) {
    if (a.size() != 1) {
        report("usage: lathmere-cli info FILE");
        return 2;
    }
    NIST nist;
    // A non-zero status from load_or_report ends the command, and that status becomes the exit
    // code.
    if (int status = load_or_report(nist, a[0]); status) return status;
    int total = nist.GetTotalRecordCount();
    std::printf("records: %d\n", total);
    std::printf("%-4s %-5s %-5s %-10s %s\n", "pos", "type", "IDC", "LEN", "fields");
    for (int pos = 0; pos < total; ++pos) {
        int type = nist.GetRecordTypeByIndex(pos);
        // The indexed getters take the record's position among records of its own type, not its
        // position in the whole file.
        int index = index_within_type(nist, pos);
        char* len = nullptr;
        char* idc = nullptr;
        // Field 1 is printed as text when the getter returns 0; on any other result a dash fills
        // the LEN column.
        const char* len_text = nist.GetIndexedFieldValue(type, 1, index, &len) == 0 ? len : "-";
        // Field 2 of the Type-1 record is the version, not an IDC.
        const char* idc_text = (type != 1 && nist.GetIndexedFieldValue(type, 2, index, &idc) == 0) ? idc : "-";
        std::printf("%-4d %-5d %-5s %-10s %d\n", pos, type, idc_text, len_text, nist.GetIndexedFieldCount(type, index));
    }
    return 0;
}

}  // namespace cli
