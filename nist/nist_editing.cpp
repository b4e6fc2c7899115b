// New transactions, the field and record editors, and the fingerprint record conversions.
#include "NIST.h"

#include "transaction/conversions.h"
#include "transaction/editing.h"
#include "transaction/model.h"

using namespace lathmere;

namespace {

constexpr int ProtectedField = -99;
constexpr int FieldNumberOutOfRange = -98;
constexpr int RemovalFailed = -10;

// Type-1 fields 1 and 3 and Type-2 fields 1 and 2 cannot be added or deleted through the field
// editors.
bool is_protected(int type, int number) {
    return (type == 1 && (number == 1 || number == 3)) || (type == 2 && (number == 1 || number == 2));
}

// Argument checks shared by the field editors, after the transaction test.
int check_field_arguments(int type, int number) {
    if (is_protected(type, number)) return ProtectedField;
    // Field numbers run from 1 to 9999, so both 0 and 10000 give FieldNumberOutOfRange.
    if (number < 1 || number > 9999) return FieldNumberOutOfRange;
    return 0;
}

// Gives the position of rec among all records of the transaction, or -1 when it is not there; the
// callers pass only records that FindRecord returned from the same transaction.
int record_position(const transaction* t, const record* rec) {
    for (int32_t k = 0; k < t->record_count; ++k) {
        if (t->records[k] == rec) return k;
    }
    return -1;
}

}  // namespace

int NIST::New() {
    // New starts from a freshly allocated transaction rather than editing the held one.
    Clear();
    if (int rc = alloc_transaction(&transaction_); rc) return rc;
    struct {
        int number;
        const char* value;
    } defaults[] = {{2, "0201"}, {3, "1"},   {5, "20081120"}, {8, "ZantorCorvel"}, {11, "19.69"},
                    {12, "19.69"}, {4, "MAP"}, {7, "ZantorCorvel"}, {9, "1234567890"}};
    // Each default is written as a Type-1 field through set_field, the same call AddField uses.
    for (const auto& d : defaults) set_field(transaction_, 1, d.number, d.value);
    field* cnt = nullptr;
    int cnt_index = -1;
    // When the first record has field 3, insert_item places "0" in it.
    if (transaction_->record_count > 0 && find_field(transaction_->records[0], 3, &cnt, &cnt_index))
        insert_item(transaction_, 0, cnt_index, 0, 1, "0");
    // Lengths are recomputed once, after every edit, so the stored length fields match the final
    // content.
    return update_all_lens(transaction_);
}

int NIST::NewNIST() { return New(); }

int NIST::AddField(int recordType, int fieldNumber, const char* value) {
    if (!transaction_) return NISTCodes::NoTransaction;
    if (!value) return NISTCodes::NullArgument;
    if (int rc = check_field_arguments(recordType, fieldNumber); rc) return rc;
    return set_field(transaction_, recordType, fieldNumber, value);
}

int NIST::AddIndexedField(int recordType, int fieldNumber, const char* value, int recordIndex) {
    if (!transaction_) return NISTCodes::NoTransaction;
    if (!value) return NISTCodes::NullArgument;
    if (int rc = check_field_arguments(recordType, fieldNumber); rc) return rc;
    return set_indexed_field(transaction_, recordType, fieldNumber, value, recordIndex);
}

int NIST::DeleteField(int recordType, int fieldNumber) { return DeleteIndexedField(recordType, fieldNumber, 0); }

int NIST::DeleteIndexedField(int recordType, int fieldNumber, int recordIndex) {
    if (!transaction_) return NISTCodes::NoTransaction;
    if (int rc = check_field_arguments(recordType, fieldNumber); rc) return rc;
    record* rec = FindRecord(recordType, recordIndex);
    // The Type-1 fields TOT, DAI, ORI and TCN are mandatory: they are emptied, not removed.
    if (recordType == 1 && (fieldNumber == 4 || fieldNumber == 7 || fieldNumber == 8 || fieldNumber == 9)) {
        // The field is kept with an empty value, so the record still carries it.
        set_indexed_field(transaction_, 1, fieldNumber, "", recordIndex);
        return 0;
    }
    if (!rec) return NISTCodes::NotFound;
    int f = -1;
    if (!find_field(rec, fieldNumber, nullptr, &f)) return NISTCodes::NotFound;
    // f is the field's position inside the record; the record's position in the transaction is
    // found again by pointer for delete_field.
    return delete_field(transaction_, record_position(transaction_, rec), f);
}

int NIST::DeleteIndexedRecord(int recordType, int recordIndex) {
    if (!transaction_) return NISTCodes::NoTransaction;
    // Type-1 and Type-2 records cannot be removed, and they report ProtectedField, the same code a
    // protected field gives.
    if (recordType == 1 || recordType == 2) return ProtectedField;
    record* rec = FindRecord(recordType, recordIndex);
    if (!rec) return NISTCodes::NotFound;
    // Any nonzero result from delete_record becomes RemovalFailed.
    return delete_record(transaction_, record_position(transaction_, rec)) == 0 ? 0 : RemovalFailed;
}

int NIST::IAFIS_To_NIST() {
    if (!transaction_) return NISTCodes::NoTransaction;
    // Both conversions act on the held transaction and return the converter's own result.
    return iafis_to_nist(transaction_);
}

int NIST::NIST_To_IAFIS() {
    if (!transaction_) return NISTCodes::NoTransaction;
    return nist_to_iafis(transaction_);
}
