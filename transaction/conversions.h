// Converting fingerprint records of about 500 ppi between the tagged Types 13/14 and the binary
// Types 4/6, in place, keeping position, IDC, image bytes and the descriptive values.
#pragma once

#include "transaction/model.h"

namespace lathmere {

// Every Type-13/14 record with uncompressed or WSQ data at 19.49..19.89 px/mm becomes Type 4
// (8 bits) or Type 6 (1 bit): 0 or the first failing step's code.
int nist_to_iafis(transaction* t);
// Every Type-4 and Type-6 record (uncompressed or WSQ, at least 19.49 px/mm) becomes Type 14
// (impression types 0-3) or 13 (4-7): 0 or a code.
int iafis_to_nist(transaction* t);

// One record's replacement: 1 and the new record, 0 when it is not to be converted, or a code.
int convert_tagged_to_binary(record** out, const record* rec);
int convert_binary_to_tagged(record** out, const transaction* t, int index);

// Scanning density in pixels per millimetre: 0, a negative code, or 1 when there is none
// (scale units 0) for tagged records.
int tagged_density(const record* rec, double* density);
int binary_density(const transaction* t, int index, double* density);

}  // namespace lathmere
