// SaveBinaryImage: a record's image written to a file, as stored or decoded.
#include "NIST.h"

#include "image_format.h"
#include "image_writers.h"
#include "platform/dib.h"
#include "transaction/model.h"

#include <cstdio>
#include <memory>

using namespace lathmere;

namespace {

// Values accepted for the outputFormat argument of the four-argument SaveBinaryImage.
constexpr int output_bmp = 1;
constexpr int output_png = 2;
constexpr int output_tiff = 3;

// Type-8 records count as image records here, besides those that is_image_record_type accepts.
bool carries_image(int recordType) { return is_image_record_type(recordType) || is_type8(recordType); }

struct file_closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

struct bitmap_deleter {
    void operator()(dib* d) const { delete_dib(d); }
};

}  // namespace

int NIST::SaveBinaryImage(int recordType, int recordIndex, const char* path) {
    if (!transaction_) return NISTCodes::NoTransaction;
    if (!path) return NISTCodes::NullArgument;
    if (!carries_image(recordType)) return NISTCodes::NotImageRecord;
    if (recordIndex < 0) return NISTCodes::NegativeIndex;
    const record* r = FindRecord(recordType, recordIndex);
    if (!r) return NISTCodes::PositionOutOfRange;
    const item* data = field_value(r, image_fields_of(r).data);
    if (!data) return NISTCodes::ImageDataMissing;

    std::unique_ptr<std::FILE, file_closer> file(std::fopen(path, "wb"));
    if (!file) return NISTCodes::ImageFileNotWritten;
    const image_bytes bytes = item_bytes(data);
    // The stored bytes are written unchanged, and an empty data field counts as a failure. The
    // file is closed in either case, so a failed close is also reported.
    const bool whole = bytes.length > 0 && std::fwrite(bytes.data, 1, bytes.length, file.get()) == bytes.length;
    const bool closed = std::fclose(file.release()) == 0;
    return whole && closed ? 0 : NISTCodes::ImageFileNotWritten;
}

int NIST::SaveBinaryImage(int recordType, int recordIndex, const char* path, int outputFormat) {
    if (!transaction_) return NISTCodes::NoTransaction;
    if (!path) return NISTCodes::NullArgument;
    if (!carries_image(recordType)) return NISTCodes::NotImageRecord;
    if (recordIndex < 0) return NISTCodes::NegativeIndex;
    HBITMAP decoded = nullptr;
    // Decoding comes first, so its error codes pass straight through, and an unknown outputFormat
    // is reported only after a successful decode.
    if (int rc = GetHBITMAP(recordType, recordIndex, &decoded); rc) return rc;
    // Owning the bitmap here frees it through delete_dib on every return below.
    std::unique_ptr<dib, bitmap_deleter> bitmap(decoded);

    switch (outputFormat) {
    case output_bmp:
        // Only the BMP writer's result is mapped to a NIST code. The PNG and TIFF writers' codes
        // are returned as they are.
        return write_bmp_file(bitmap.get(), path) == 0 ? 0 : NISTCodes::BitmapFileFailed;
    case output_png:
        return write_png_file(bitmap.get(), path);
    case output_tiff:
        return write_tiff_file(bitmap.get(), path);
    default:
        return NISTCodes::UnknownOutputFormat;
    }
}
