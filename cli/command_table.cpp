#include "commands.h"

namespace cli {

const std::vector<command>& all_commands() {
    static const std::vector<command> table = {
        {"info", "info FILE", "The record count, then one line per record: position, type, IDC, LEN and number of fields.",
         run_info},
        {"fields", "fields FILE",
         "Every field of every record with its tag, subfields and items (image data as its byte count).", run_fields},
    };
    return table;
}

}  // namespace cli
