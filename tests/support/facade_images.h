// Loading fixtures into the facade and decoding their images (header only: the facade comes from
// the library the test links).
#pragma once

#include "NIST.h"
#include "support/bitmap_checks.h"

#include <gtest/gtest.h>

#include <string>

namespace lathmere::test {

inline bool load_bytes(NIST& nist, std::string bytes) {
    return nist.LoadNISTFileFromMemory(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<long>(bytes.size())) == 0;
}

// GetHBITMAP on record `index` of `type`: the code, and the bitmap in `out`. Only the test for a
// transaction comes before the handle is cleared.
inline int decode_record(NIST& nist, int type, int index, bitmap_ptr* out) {
    static dib sentinel;
    HBITMAP raw = &sentinel;
    int rc = nist.GetHBITMAP(type, index, &raw);
    if (raw == &sentinel) {
        EXPECT_EQ(rc, -1) << "the handle was not cleared";
        raw = nullptr;
    }
    out->reset(raw);
    return rc;
}

}  // namespace lathmere::test
