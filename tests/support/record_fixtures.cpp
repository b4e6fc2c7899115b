/*
 * Builds the records used in transaction tests and one transaction that holds records of many
 * types. Each builder returns the type, IDC and bytes that transaction_bytes lists in the Type-1
 * content field.
 */
#include "support/record_fixtures.h"

#include <cstdio>

namespace lathmere::test {

fixture_record tagged_fixture(int type, int idc, const std::vector<tagged_field>& fields) {
    char text[8];
    // The IDC is written with at least two digits, so 3 becomes "03", and it goes before the
    // caller's fields.
    std::snprintf(text, sizeof text, "%02d", idc);
    std::vector<tagged_field> all = {{2, text}};
    all.insert(all.end(), fields.begin(), fields.end());
    return {type, idc, tagged_record(type, all)};
}

fixture_record binary_fixture(int type, int idc, const std::vector<uint8_t>& fgp) {
    // Impression 0, resolution 1, 2 x 2 lines and compression 0 go with four data bytes. Finger
    // positions beyond those given are filled with 255.
    return {type, idc, binary_record_a(idc, 0, fgp, 1, 2, 2, 0, "\x10\x20\x30\x40")};
}

fixture_record signature_fixture(int idc) { return {8, idc, type8_record(idc, 0, 0, 1, 2, 2, "\x01\x02\x03\x04")}; }

std::string every_tab_kind_transaction() {
    // Each record has its own IDC, 1 to 20 after the Type-2 record's 0, in the order that becomes
    // the CNT list.
    return transaction_bytes({type2_fixture(0, {{18, "DOE\x1FJANE"}}),
                              tagged_fixture(15, 1, {{13, "22"}, {999, "palm"}}),
                              tagged_fixture(10, 2, {{3, "FACE"}, {20, "F"}, {999, "face"}}),
                              binary_fixture(4, 3, {2}),
                              tagged_fixture(14, 4, {{13, "7"}, {999, "finger"}}),
                              binary_fixture(3, 5, {1}),
                              tagged_fixture(9, 6, {{3, "2"}}),
                              tagged_fixture(19, 7, {{13, "61"}}),
                              tagged_fixture(17, 8, {{3, "2"}}),
                              signature_fixture(9),
                              binary_fixture(7, 10, {}),
                              tagged_fixture(20, 11),
                              tagged_fixture(13, 12, {{13, "19"}}),
                              tagged_fixture(16, 13),
                              tagged_fixture(18, 14),
                              binary_fixture(5, 15, {}),
                              binary_fixture(6, 16, {}),
                              tagged_fixture(21, 17),
                              tagged_fixture(10, 18, {{3, "SCAR"}}),
                              binary_fixture(4, 19, {16}),
                              tagged_fixture(19, 20)});
}

}  // namespace lathmere::test
