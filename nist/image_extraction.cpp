// The format code of a record's image and a copy of its stored bytes.
#include "NIST.h"

#include "image_format.h"
#include "transaction/model.h"

#include <cstring>

using namespace lathmere;

// Returns the format code, 0 or above, on success. The width, height, compression and data fields
// must all be present, but only the JPEG formats have their bytes inspected.
int NIST::GetBinaryImageFormat(int recordType, int recordIndex) {
    if (!transaction_) return NISTCodes::NoTransaction;
    const record* r = FindRecord(recordType, recordIndex);
    if (!r) return NISTCodes::WidthMissing;
    const image_field_numbers fields = image_fields_of(r);
    if (!field_value(r, fields.width)) return NISTCodes::WidthMissing;
    if (!field_value(r, fields.height)) return NISTCodes::HeightMissing;
    const item* compression = field_value(r, fields.compression);
    if (!compression) return NISTCodes::UnknownCompression;
    const item* data = field_value(r, fields.data);
    if (!data) return NISTCodes::ImageUnreadable;

    const int format = compression_format(item_text(compression));
    if (format < 0) return NISTCodes::UnknownCompression;
    if (format == format_jpegb || format == format_jpegl) {
        const image_bytes bytes = item_bytes(data);
        // A JPEG stream must begin with a start-of-image marker followed by an APP0, APP1 or APP14
        // marker.
        if (!passes_jpeg_signature(bytes.data, bytes.length)) return NISTCodes::ImageUnreadable;
    }
    return format;
}

// Two calls are expected. With a null buffer only *size is set. With a buffer, it must hold at
// least *size bytes, since no capacity is passed.
int NIST::GetBinaryImage(int recordType, int recordIndex, unsigned char* buffer, long* size) {
    if (!transaction_) return NISTCodes::NoTransaction;
    if (!size) return NISTCodes::NullArgument;
    if (!is_image_record_type(recordType)) return NISTCodes::NotImageRecord;
    if (recordIndex < 0) return NISTCodes::NegativeIndex;
    const record* r = FindRecord(recordType, recordIndex);
    if (!r) return NISTCodes::PositionOutOfRange;
    const image_field_numbers fields = image_fields_of(r);
    // These three fields are only tested for presence; their values are not read.
    if (!field_value(r, fields.width) || !field_value(r, fields.height) || !field_value(r, fields.compression))
        return NISTCodes::ImageHeaderMissing;
    const item* data = field_value(r, fields.data);
    if (!data) return NISTCodes::ImageDataMissing;

    const image_bytes bytes = item_bytes(data);
    // Nothing is copied for an empty item, and *size is then 0.
    if (buffer && bytes.length > 0) std::memcpy(buffer, bytes.data, bytes.length);
    *size = static_cast<long>(bytes.length);
    return 0;
}
