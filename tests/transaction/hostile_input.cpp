// Damaged transactions: every truncation and byte flips never crash; truncations are refused.
#include "support/load_transaction.h"
#include "support/transaction_bytes.h"
#include "transaction/owned.h"
#include "transaction/reader.h"

#include <gtest/gtest.h>

#include <string>

using namespace lathmere;
using namespace lathmere::test;

namespace {

// Mixes a tagged Type-2 record, binary Types 4, 7 and 8, and a Type-14 record, so damage lands in
// each kind of record.
std::string small_transaction() {
    return transaction_bytes({type2_fixture(0, {{18, "A\x1F" "B\x1E" "C"}}),
                              {4, 1, binary_record_a(1, 0, {1}, 0, 2, 2, 0, "wxyz")},
                              {7, 2, binary_record_b(2, 1, 1, 0, "q")},
                              {8, 3, type8_record(3, 0, 0, 0, 1, 1, "s")},
                              type14_fixture(4, 1, 1, "NONE", "z")});
}

}  // namespace

TEST(HostileInput, EveryTruncationIsRefused) {
    std::string bytes = small_transaction();
    ASSERT_EQ(load_memory(bytes), 0);
    // Every proper prefix, the empty one included, must give a negative code, while the full bytes
    // load with 0.
    for (size_t n = 0; n < bytes.size(); ++n) EXPECT_LT(load_memory(bytes.substr(0, n)), 0) << "prefix " << n;
}

TEST(HostileInput, ByteFlipsNeverCrash) {
    std::string bytes = small_transaction();
    for (size_t pos = 0; pos < bytes.size(); ++pos) {
        // The replacement bytes include zero, the four separators, '.', ':', a digit and 0xFF; 0
        // is accepted because some changes land inside values.
        for (unsigned char value : {0x00, 0x1C, 0x1D, 0x1E, 0x1F, 0x2E, 0x3A, 0x39, 0xFF}) {
            std::string damaged = bytes;
            damaged[pos] = static_cast<char>(value);
            EXPECT_LE(load_memory(damaged), 0);
        }
        std::string flipped = bytes;
        // Flipping the high bit changes every byte, including separators and digits.
        flipped[pos] = static_cast<char>(flipped[pos] ^ 0x80);
        EXPECT_LE(load_memory(flipped), 0);
    }
}
