/*
 * Builds the rows of the value list by asking the NIST facade for values. Each facade call returns
 * 0 on success and fills a char pointer, and a nonzero return skips that field or item. Values
 * pass through display_text, and tags are made by field_tag as record type and zero-padded field
 * number.
 */
#include "app/info_lists.h"

#include "app/display_text.h"

#include "NIST.h"

namespace lathmere::app {

namespace {

constexpr int last_type1_field = 14;
constexpr int last_type2_field = 9998;

QString field_tag(int recordType, int fieldNumber) {
    // The field number is padded to three digits: type 2, field 5 gives "2:005".
    return QStringLiteral("%1:%2").arg(recordType).arg(fieldNumber, 3, 10, QLatin1Char('0'));
}

// Items of the first subfield of a Type-2 field; letters only when there are 2 to 25 of them.
void append_type2_items(NIST& nist, int fieldNumber, std::vector<list_row>& rows) {
    // Subfield 0 of the first Type-2 record, the trailing 0 being the record index.
    const int count = nist.GetIndexedSubItemCount(2, fieldNumber, 0, 0);
    // With 2 to 25 items the letters run from 'a' up to 'y'. A single item, or more than 25, keeps
    // the plain tag, so several rows can then share one tag.
    const bool lettered = count >= 2 && count <= 25;
    for (int k = 0; k < count; ++k) {
        char* value = nullptr;
        if (nist.GetIndexedItemValue(2, fieldNumber, 0, &value, 0, k) != 0) continue;
        QString tag = field_tag(2, fieldNumber);
        // The letter follows k, not the count of rows added, so a skipped item leaves a gap in the
        // letters.
        if (lettered) tag += QStringLiteral(":%1").arg(QChar(u'a' + k));
        rows.push_back({tag, display_text(value)});
    }
}

}  // namespace

std::vector<list_row> file_info_rows(NIST& nist) {
    std::vector<list_row> rows;
    for (int f = 1; f <= last_type1_field; ++f) {
        char* value = nullptr;
        if (nist.GetFieldValue(1, f, &value) == 0) rows.push_back({field_tag(1, f), display_text(value)});
    }
    if (nist.GetRecordCount(2) > 0) {
        // Every field number up to 9998 is asked for; fields the record lacks give no items and
        // add no rows.
        for (int f = 1; f <= last_type2_field; ++f) append_type2_items(nist, f, rows);
    }
    return rows;
}

int last_listed_field(int recordType) {
    if (recordType == 8) return 7;
    if (recordType >= 3 && recordType <= 7) return 8;
    return 89;
}

std::vector<list_row> record_info_rows(NIST& nist, int recordType, int recordIndex) {
    std::vector<list_row> rows;
    const int last = last_listed_field(recordType);
    for (int f = 1; f <= last; ++f) {
        char* value = nullptr;
        // Fields the facade does not deliver are left out, so the list can skip numbers.
        if (nist.GetIndexedFieldValue(recordType, f, recordIndex, &value) == 0)
            rows.push_back({field_tag(recordType, f), display_text(value)});
    }
    return rows;
}

}  // namespace lathmere::app
