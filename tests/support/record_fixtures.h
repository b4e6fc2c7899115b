// Records of every type for transaction fixtures, on top of transaction_bytes.h: a tagged record
// of any type with its IDC in field 2, and binary records with the fields that matter for lists.
#pragma once

#include "support/transaction_bytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lathmere::test {

// A tagged record of the type: field 2 is the IDC, then `fields` in order.
fixture_record tagged_fixture(int type, int idc, const std::vector<tagged_field>& fields = {});

// A binary Type-3 to Type-7 record of the 18-byte layout with finger positions `fgp`, 2 x 2
// pixels and four bytes of image data.
fixture_record binary_fixture(int type, int idc, const std::vector<uint8_t>& fgp);

// A Type-8 signature record of 2 x 2 pixels.
fixture_record signature_fixture(int idc);

// A transaction with a record of every kind that gets a tab (and some that do not), in a file
// order unlike the tab order: Types 15, 10 (frontal face), 4, 14, 3, 9, 19, 17, 8, 7, 20, 13, 16,
// 18, 5, 6, 21, 10 (scar), 4, 19 (no position) after the Type-1 and Type-2 records.
std::string every_tab_kind_transaction();

}  // namespace lathmere::test
