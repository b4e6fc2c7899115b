// NIST: one ANSI/NIST-ITL transaction held in memory, loaded, read and edited through
// int-returning methods. 0 is success, a non-negative number is a count or a record type where a
// method says so, and every failure is a negative code (see NISTCodes below).
//
// Addressing: a record is named by its type and its zero-based index among the records of that
// type in file order (methods without "Indexed" in their name take the first record of the type);
// a field by its number (binary records: its position in the fixed header); an item by the
// zero-based subfield index and a sub-item by the zero-based information-item index within it.
//
// Values handed out point into the held transaction: they stay valid until the next call that
// changes or releases it, and must not be freed. Text values are zero-terminated, image data is not.
//
// Ownership: a NIST object owns its transaction. It cannot be copied (two objects must never
// release one tree); it can be moved, which hands the transaction over and leaves the source empty.
// One object is used by one thread at a time; separate objects share nothing.
#pragma once

#if defined(LATHMERE_BUILDING_NIST)
#define LATHMERE_NIST_API __attribute__((visibility("default")))
#else
#define LATHMERE_NIST_API
#endif

namespace lathmere {
struct transaction;
struct record;
struct dib;
}  // namespace lathmere

// A device-independent bitmap from GetHBITMAP (platform/dib.h); the caller releases it with
// lathmere::delete_dib.
typedef lathmere::dib* HBITMAP;

// Codes returned by the facade itself; other negative codes come unchanged from the reader.
namespace NISTCodes {
constexpr int NoTransaction = -1;      // the object holds no transaction
constexpr int NullArgument = -106;     // a required pointer argument is null
constexpr int PositionOutOfRange = -104;
constexpr int NotFound = -300;         // record or field not found, or index out of range
constexpr int NegativeIndex = -302;
constexpr int XmlEncoding = -308;      // the file is in the XML encoding

// Image codes (GetBinaryImageFormat, GetBinaryImage, GetHBITMAP, SaveBinaryImage).
constexpr int ImageDataMissing = -2;       // GetBinaryImage, stored SaveBinaryImage: no image data field
constexpr int ImageHeaderMissing = -3;     // GetBinaryImage: width, height or compression field missing
constexpr int ImageFileNotWritten = -6;    // SaveBinaryImage: the file could not be created or written whole
constexpr int BitmapFileFailed = -10;      // SaveBinaryImage: no bitmap, or the BMP/PNG/TIFF file failed
constexpr int UnknownOutputFormat = -102;  // SaveBinaryImage: output format not 1, 2 or 3
constexpr int ImageUnreadable = -303;      // image data missing, failing its signature or not decodable
constexpr int UnknownCompression = -304;   // compression field missing or not in the vocabulary
constexpr int WidthMissing = -305;         // width field (or the record) missing
constexpr int HeightMissing = -306;        // height field missing
constexpr int NotImageRecord = -307;       // the record type carries no image
}  // namespace NISTCodes

class LATHMERE_NIST_API NIST {
public:
    NIST();
    ~NIST();
    NIST(const NIST&) = delete;
    NIST& operator=(const NIST&) = delete;
    NIST(NIST&& other) noexcept;
    NIST& operator=(NIST&& other) noexcept;

    // Releases the transaction, if any; always 0.
    int Clear();
    // Reads a transaction file, replacing the one held: 0, -106 null path (nothing released),
    // -4 cannot open, -308 XML encoding, or a reader code; on failure the object is empty.
    int LoadNISTFile(const char* path);
    // Reads a transaction from memory: 0 or a reader code; on failure the records read so far stay.
    int LoadNISTFileFromMemory(unsigned char* data, long length);

    // Releases any transaction and builds a fresh one with a default Type-1 record: 0 or a code.
    int New();
    int NewNIST();
    // Sets a field of the first record of the type (creating the record when there is none):
    // 0, -1, -106 null value, -99 protected field (1.001, 1.003, 2.001, 2.002), -98 number outside
    // 1..9999, or an editing code.
    int AddField(int recordType, int fieldNumber, const char* value);
    // The same on the record at that index (-8 when it is missing and the type is not 1 or 2).
    int AddIndexedField(int recordType, int fieldNumber, const char* value, int recordIndex);
    // Removes a field (1.004, 1.007, 1.008 and 1.009 are emptied instead): 0, -1, -99, -98,
    // -300 record or field missing, or an editing code.
    int DeleteField(int recordType, int fieldNumber);
    int DeleteIndexedField(int recordType, int fieldNumber, int recordIndex);
    // Removes a record and its content-field entry: 0, -1, -99 for Types 1 and 2, -300 missing,
    // -10 when the removal fails.
    int DeleteIndexedRecord(int recordType, int recordIndex);

    // Rebuilds binary Type-4 and Type-6 fingerprint records of about 500 ppi as tagged Type-14
    // (or Type-13) records in place: 0, -1, or a conversion code.
    int IAFIS_To_NIST();
    // Rebuilds tagged Type-13/14 records of about 500 ppi (uncompressed or WSQ) as binary Type-4
    // (8-bit) or Type-6 (1-bit) records in place: 0, -1, or a conversion code.
    int NIST_To_IAFIS();

    // Writes the transaction to a file: 0, -1, -106 null path, or a writer code. The file is
    // replaced only when everything was written.
    int SaveNISTFile(const char* path);
    // Writes the text dump, image data in "fld_<record>_<field>.tmp" side files in the current
    // directory: 0, -1, -106 null path, or a dump code.
    int SaveNISTTextFile(const char* path);
    // The same with the side files in `sideFolder`.
    int SaveNISTTextFile(const char* path, const char* sideFolder);

    // Number of records, Type-1 included; -1 without a transaction.
    int GetTotalRecordCount();
    // Number of records of the type (0 when none); -1 without a transaction.
    int GetRecordCount(int recordType);
    // Type of the record at a zero-based position in the file; -104 out of range.
    int GetRecordTypeByIndex(int recordPosition);

    // Value of the first item of the field of the first record of the type: 0 or -300.
    int GetFieldValue(int recordType, int fieldNumber, char** value);
    // Byte count of that item (image bytes for an image field): 0 or -300.
    int GetFieldSize(int recordType, int fieldNumber, int* size);
    int GetIndexedFieldValue(int recordType, int fieldNumber, int recordIndex, char** value);
    int GetIndexedFieldSize(int recordType, int fieldNumber, int recordIndex, int* size);
    // Number of subfields of the field; -300 when the record or field is missing.
    int GetIndexedItemCount(int recordType, int fieldNumber, int recordIndex);
    // Number of information items in a subfield; -302 negative index, -300 missing.
    int GetIndexedSubItemCount(int recordType, int fieldNumber, int recordIndex, int itemIndex);
    // One information item's value: 0, -302 negative index, -300 missing or out of range.
    int GetIndexedItemValue(int recordType, int fieldNumber, int recordIndex, char** value, int itemIndex,
                            int subItemIndex);

    // Words for a code returned by the loaders, for messages.
    static const char* DescribeLoadError(int code);

    // Images. Format code of a record's image (0 raw, 1 WSQ, 2 baseline JPEG, 3 lossless JPEG,
    // 4 JPEG 2000, 5 JPEG 2000 lossless, 6 PNG), or -1, -303, -304, -305, -306.
    int GetBinaryImageFormat(int recordType, int recordIndex);
    // Copies the stored image bytes into `buffer` (null: only the size) and sets `size`: 0, -1,
    // -2 no image data, -3 header field missing, -104 no such record, -106 null size, -302, -307.
    int GetBinaryImage(int recordType, int recordIndex, unsigned char* buffer, long* size);
    // Decodes a record's image into a new bitmap the caller owns (release it with DeleteHBITMAP):
    // 0, -1, -106 null out pointer, -303 to -306; the bitmap is null on every failure.
    int GetHBITMAP(int recordType, int recordIndex, HBITMAP* bitmap);
    // A bitmap's size, bits per pixel (1, 8 or 24), bytes per stored row and rows, stored bottom row
    // first, each row padded to 4 bytes; 24-bit pixels are blue, green, red; 8-bit values are grey
    // levels, 1-bit set bits are black: 0, or -106 for a null bitmap (outputs untouched). Any
    // output pointer may be null.
    static int GetHBITMAPInfo(HBITMAP bitmap, int* width, int* height, int* bitsPerPixel, int* bytesPerRow,
                              const unsigned char** rows);
    // Releases a bitmap from GetHBITMAP; null is allowed.
    static void DeleteHBITMAP(HBITMAP bitmap);
    // Writes the stored image bytes to a file: 0, -1, -2, -6, -104, -106, -302, -307.
    int SaveBinaryImage(int recordType, int recordIndex, const char* path);
    // Writes the decoded image as BMP (1), PNG (2) or TIFF (3): 0, -1, -6 file not created, -10,
    // -102 other format, -106, -302, -307, or a GetHBITMAP code.
    int SaveBinaryImage(int recordType, int recordIndex, const char* path, int outputFormat);
    // Words for a code returned by the image methods, for messages.
    static const char* DescribeImageError(int code);

    // Walking the fields of a record in file order (for tools that list everything):
    // the number of fields, or -300 when the record is missing.
    int GetIndexedFieldCount(int recordType, int recordIndex);
    // Field number and tag text (null for the fields of binary records) of the field at a
    // zero-based position: 0, -302 negative position, -300 missing.
    int GetIndexedFieldAt(int recordType, int recordIndex, int position, int* fieldNumber, const char** tag);

private:
    int GetIndexedFieldValue(lathmere::record* record, int fieldNumber, char** value);
    lathmere::record* FindRecord(int recordType, int recordIndex) const;

    lathmere::transaction* transaction_;
};
