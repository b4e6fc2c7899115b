// Rows of the value list: the file information (Type-1 fields and the first Type-2 record's items)
// and the record information (the fields of one record), as tag and value.
#pragma once

#include <QString>

#include <vector>

class NIST;

namespace lathmere::app {

struct list_row {
    QString tag;    // "1:002", "2:005", "2:005:a"
    QString value;  // the field or item text as it is
    friend bool operator==(const list_row&, const list_row&) = default;
};

// Type-1 fields 1 to 14, then the items of the first subfield of every field of the first Type-2
// record; a Type-2 field with 2 to 25 items tags each with a letter.
std::vector<list_row> file_info_rows(NIST& nist);

// Highest field number listed for a record of the type: 7 for Type 8, 8 for Types 3 to 7, else
// 89, so image data is never listed.
int last_listed_field(int recordType);

// Fields 1 to last_listed_field(type) of the record that the facade can deliver.
std::vector<list_row> record_info_rows(NIST& nist, int recordType, int recordIndex);

}  // namespace lathmere::app
