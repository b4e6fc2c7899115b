// Image records for tests of the facade's image methods.
#pragma once

#include "support/transaction_bytes.h"

#include <string>
#include <vector>

namespace lathmere::test {

// A tagged image record: IDC 1, then width (field 6), height (7), compression (11), bits per pixel
// or colour space (12), any `extra` fields (numbers between 12 and 999, in order) and the data (999).
// A value of "-" leaves that field out.
fixture_record tagged_image(int type, const std::string& width, const std::string& height, const std::string& cga,
                            const std::string& data, const std::string& field12 = "8",
                            const std::vector<tagged_field>& extra = {});

// The bytes of a vector as a string.
std::string as_string(const std::vector<uint8_t>& bytes);

}  // namespace lathmere::test
