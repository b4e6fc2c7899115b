/*
 * Maps each lathmere-cli command name to its usage synopsis, its one-sentence summary and the
 * function that runs it. The table has twelve entries, and each run function receives the words
 * after the command name. A caller can search by name and print synopsis and summary for help.
 */
#include "commands.h"

namespace cli {

const std::vector<command>& all_commands() {
    // A function-local static, built on the first call and shared by every later one, so the
    // listing order is fixed by this initialiser.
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
        {"new", "new OUT", "Writes a fresh transaction holding the default Type-1 record.", run_new},
        {"set", "set IN TYPE.FIELD VALUE [--index N] -o OUT",
         "Sets a field of record N (default 0) of the type, creating the record when needed; LEN and 1.003 follow.",
         run_set},
        {"delete", "delete IN TYPE.FIELD [--index N] -o OUT", "Removes a field of record N (default 0) of the type.",
         run_delete},
        {"delete-record", "delete-record IN TYPE INDEX -o OUT",
         "Removes a record and its 1.003 entry (Types 1 and 2 cannot be removed).", run_delete_record},
        {"convert", "convert IN --to-binary|--to-tagged -o OUT",
         "Rebuilds 500 ppi fingerprint records: Type-13/14 as binary Type-4/6, or Type-4/6 as Type-14/13.",
         run_convert},
        {"extract", "extract IN TYPE INDEX OUT [--stored | --format png|bmp|tiff]",
         "Writes the image of record INDEX (from 0) of the type: the stored bytes (the default), or the decoded "
         "picture as PNG, BMP or TIFF.",
         run_extract},
        {"sample", "sample OUT",
         "Writes a sample transaction: a subject's details, fingerprints stored raw, as PNG, JPEG 2000 and JPEG, a "
         "binary Type-4 record, minutiae, a face, a palm and an iris.",
         run_sample},
        {"decode", "decode IN OUT",
         "Decodes a standalone WSQ or lossless JPEG stream into a PGM (grey) or PPM (colour) file and prints its "
         "width, height, depth and resolution.",
         run_decode},
    };
    // Returned by reference; the vector lives until the program ends.
    return table;
}

}  // namespace cli
