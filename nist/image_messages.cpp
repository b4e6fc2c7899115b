// Words for the codes of the image methods.
#include "NIST.h"

// Maps each result code of the image methods to a short message, and 0 maps to "success". Any code
// not listed gets the generic "image error", so the result is never null. The strings are
// literals, so callers must not free them.
const char* NIST::DescribeImageError(int code) {
    switch (code) {
    case 0: return "success";
    case NISTCodes::NoTransaction: return "no transaction is loaded";
    case NISTCodes::ImageDataMissing: return "the record has no image data";
    case NISTCodes::ImageHeaderMissing: return "the record lacks its width, height or compression field";
    case NISTCodes::ImageFileNotWritten: return "the file could not be created or written";
    case NISTCodes::BitmapFileFailed: return "the image could not be decoded or its file written";
    case NISTCodes::UnknownOutputFormat: return "unknown output format";
    case NISTCodes::PositionOutOfRange: return "no record with that type and index";
    case NISTCodes::NullArgument: return "a required argument is missing";
    case NISTCodes::NegativeIndex: return "negative record index";
    case NISTCodes::ImageUnreadable: return "the image data is missing or cannot be decoded";
    case NISTCodes::UnknownCompression: return "the compression is missing or unknown";
    // Shares a code with a missing record, so the text covers both cases.
    case NISTCodes::WidthMissing: return "no such record, or its width field is missing";
    case NISTCodes::HeightMissing: return "the height field is missing";
    case NISTCodes::NotImageRecord: return "records of this type carry no image";
    default: return "image error";
    }
}
