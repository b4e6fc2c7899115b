#include "commands.h"

namespace cli {

const std::vector<command>& all_commands() {
    static const std::vector<command> table = {
        {"info", "info FILE", "The record count, then one line per record: position, type, IDC, LEN and number of fields.",
         run_info},
        {"fields", "fields FILE",
         "Every field of every record with its tag, subfields and items (image data as its byte count).", run_fields},
        {"write", "write IN OUT", "Loads IN and saves it unchanged as OUT (OUT is replaced only when all was written).",
         run_write},
        {"dump", "dump IN OUT [--side-folder DIR]",
         "Writes IN as a text dump, one line per item; image data goes to fld_<record>_<field>.tmp side files in the "
         "current directory (or DIR).",
         run_dump},
    };
    return table;
}

}  // namespace cli
