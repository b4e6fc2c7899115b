// Record counts, record lookup by type and index, and field access.
#include "NIST.h"

#include "transaction/model.h"

using namespace lathmere;

namespace {

// First item of the first subfield: the field's value in the facade's sense.
item* first_item(const field* f) {
    // Null when the field has no subfield or its first subfield has no item.
    if (f->subfield_count < 1 || f->subfields[0]->item_count < 1) return nullptr;
    return f->subfields[0]->items[0];
}

item* field_value_item(const record* r, int field_number) {
    field* f = nullptr;
    if (!find_field(r, field_number, &f, nullptr)) return nullptr;
    return first_item(f);
}

}  // namespace

// recordIndex counts only records of recordType: with record types 1, 2, 14, 14, index 1 of type
// 14 is the record at position 3. The result is null when there are fewer matches or no
// transaction.
record* NIST::FindRecord(int recordType, int recordIndex) const {
    if (!transaction_ || recordIndex < 0) return nullptr;
    int seen = 0;
    for (int32_t k = 0; k < transaction_->record_count; ++k) {
        record* r = transaction_->records[k];
        if (r->type != recordType) continue;
        // seen is compared before it is incremented, so the first match is index 0.
        if (seen++ == recordIndex) return r;
    }
    return nullptr;
}

int NIST::GetTotalRecordCount() {
    if (!transaction_) return NISTCodes::NoTransaction;
    return transaction_->record_count;
}

int NIST::GetRecordCount(int recordType) {
    if (!transaction_) return NISTCodes::NoTransaction;
    int count = 0;
    for (int32_t k = 0; k < transaction_->record_count; ++k) count += transaction_->records[k]->type == recordType;
    return count;
}

int NIST::GetRecordTypeByIndex(int recordPosition) {
    if (!transaction_) return NISTCodes::NoTransaction;
    // recordPosition is the place among all records, whatever their type.
    if (recordPosition < 0 || recordPosition >= transaction_->record_count) return NISTCodes::PositionOutOfRange;
    return transaction_->records[recordPosition]->type;
}

int NIST::GetIndexedFieldValue(record* r, int fieldNumber, char** value) {
    if (!transaction_) return NISTCodes::NoTransaction;
    item* it = field_value_item(r, fieldNumber);
    *value = it ? reinterpret_cast<char*>(it->value) : nullptr;
    return it ? 0 : NISTCodes::NotFound;
}

int NIST::GetFieldValue(int recordType, int fieldNumber, char** value) {
    // Both non-indexed getters read the first record of the type, at index 0.
    return GetIndexedFieldValue(recordType, fieldNumber, 0, value);
}

int NIST::GetFieldSize(int recordType, int fieldNumber, int* size) {
    return GetIndexedFieldSize(recordType, fieldNumber, 0, size);
}

int NIST::GetIndexedFieldValue(int recordType, int fieldNumber, int recordIndex, char** value) {
    if (!transaction_) return NISTCodes::NoTransaction;
    record* r = FindRecord(recordType, recordIndex);
    if (!r) return NISTCodes::NotFound;
    return GetIndexedFieldValue(r, fieldNumber, value);
}

int NIST::GetIndexedFieldSize(int recordType, int fieldNumber, int recordIndex, int* size) {
    if (!transaction_) return NISTCodes::NoTransaction;
    record* r = FindRecord(recordType, recordIndex);
    if (!r) return NISTCodes::NotFound;
    item* it = field_value_item(r, fieldNumber);
    *size = it ? it->byte_count : 0;
    return it ? 0 : NISTCodes::NotFound;
}

int NIST::GetIndexedItemCount(int recordType, int fieldNumber, int recordIndex) {
    if (!transaction_) return NISTCodes::NoTransaction;
    record* r = FindRecord(recordType, recordIndex);
    field* f = nullptr;
    if (!r || !find_field(r, fieldNumber, &f, nullptr)) return NISTCodes::NotFound;
    // Items in the facade's terms are the field's subfields, and sub-items are the items inside
    // one subfield.
    return f->subfield_count;
}

int NIST::GetIndexedSubItemCount(int recordType, int fieldNumber, int recordIndex, int itemIndex) {
    if (!transaction_) return NISTCodes::NoTransaction;
    if (itemIndex < 0) return NISTCodes::NegativeIndex;
    record* r = FindRecord(recordType, recordIndex);
    field* f = nullptr;
    subfield* sf = nullptr;
    // itemIndex picks a subfield; a miss at any level, from record to subfield, gives NotFound.
    if (!r || !find_field(r, fieldNumber, &f, nullptr) || !get_subfield(f, itemIndex, &sf)) return NISTCodes::NotFound;
    return sf->item_count;
}

int NIST::GetIndexedItemValue(int recordType, int fieldNumber, int recordIndex, char** value, int itemIndex,
                              int subItemIndex) {
    if (!transaction_) return NISTCodes::NoTransaction;
    // Negative indices are refused before any lookup, so they report NegativeIndex rather than
    // NotFound.
    if (itemIndex < 0 || subItemIndex < 0) return NISTCodes::NegativeIndex;
    record* r = FindRecord(recordType, recordIndex);
    if (!r) return NISTCodes::NotFound;
    field* f = nullptr;
    subfield* sf = nullptr;
    item* it = nullptr;
    // On any failure *value is set to null as well as NotFound being returned.
    if (!find_field(r, fieldNumber, &f, nullptr) || !get_subfield(f, itemIndex, &sf) || !get_item(sf, subItemIndex, &it)) {
        *value = nullptr;
        return NISTCodes::NotFound;
    }
    *value = reinterpret_cast<char*>(it->value);
    return 0;
}

int NIST::GetIndexedFieldCount(int recordType, int recordIndex) {
    if (!transaction_) return NISTCodes::NoTransaction;
    record* r = FindRecord(recordType, recordIndex);
    // The field count on success and the NotFound code otherwise share one int result.
    return r ? r->field_count : NISTCodes::NotFound;
}

int NIST::GetIndexedFieldAt(int recordType, int recordIndex, int position, int* fieldNumber, const char** tag) {
    if (!transaction_) return NISTCodes::NoTransaction;
    if (position < 0) return NISTCodes::NegativeIndex;
    record* r = FindRecord(recordType, recordIndex);
    // position is an index into the record's field list in stored order, checked against
    // field_count.
    if (!r || position >= r->field_count) return NISTCodes::NotFound;
    *fieldNumber = r->fields[position]->field_number;
    *tag = r->fields[position]->tag;
    return 0;
}
