// Words for the reader's codes. Several codes mean different things at different steps, so the
// text names every cause a code can have.
#include "transaction/reader.h"

namespace lathmere {

// Each reader step numbers its own failures. For example, -3 comes both from a tag's type part
// ending early and from a tagged record whose fields end with RS or US instead of FS. Likewise -21
// comes from an image field whose remaining length cannot hold its tag plus the closing FS.
const char* describe_read_error(int code) {
    switch (code) {
    case 0: return "success";
    case -1: return "a field length is inconsistent, or a LEN or version field holds more than one value";
    case -2: return "out of memory, end of input inside an item, a malformed LEN field, a record of an unexpected or unknown type, or an unreadable binary header";
    case -3: return "end of input inside a tag, a record not ended by FS, a Type-1 LEN not followed by GS, record 0 not of Type 1, or short image data";
    case -4: return "the file cannot be opened, a non-digit in a tag, a record whose LEN differs from its bytes, a Type-1 record without field 1.003, or short image data";
    case -5: return "the file could not be closed, a tag with more than 9 digits, end of input after image data, or a 1.003 entry without exactly 2 items";
    case -6: return "end of input inside a tag, a Type-1 record not ended by FS, or image data not followed by FS";
    case -7: return "a non-digit in a tag, or a Type-1 record whose LEN differs from its bytes";
    case -8: return "a tag with more than 9 digits, or a Type-1 record with fewer than 9 fields";
    case -9: return "an unreadable binary header field";
    case -17: return "a binary record's LEN is smaller than its header";
    case -21: return "an image record's LEN leaves no room for its image field";
    case -308: return "the file is in the XML encoding, which is not supported";
    // Any code not listed, including positive values, gets this generic text.
    default: return "the transaction could not be read";
    }
}

}  // namespace lathmere
