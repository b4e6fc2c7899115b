// Building transaction files as bytes for tests: tagged records with their LEN computed, binary
// records of the three layouts, and a Type-1 record whose content field lists the others.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace lathmere::test {

constexpr char cUS = '\x1F', cRS = '\x1E', cGS = '\x1D', cFS = '\x1C';

// A tagged field: number and value text (items and subfields joined with US and RS already).
using tagged_field = std::pair<int, std::string>;

// A tagged record of the type: "type.001:LEN" first, then the fields in order, GS between, FS
// at the end; LEN is the record's exact size. A field numbered 999 is written as given (binary).
std::string tagged_record(int type, const std::vector<tagged_field>& fields);

// Binary Type-3..7 record of the 18-byte layout.
std::string binary_record_a(int idc, int imp, const std::vector<uint8_t>& fgp, int isr, int hll, int vll, int gca,
                            const std::string& data);
// Type-7 record of the 33-byte layout (width, height, compression, data).
std::string binary_record_b(int idc, int width, int height, int compression, const std::string& data);
// Type-8 record.
std::string type8_record(int idc, int sig, int srt, int isr, int hll, int vll, const std::string& data);

// A record for a transaction: its type, IDC and bytes.
struct fixture_record {
    int type;
    int idc;
    std::string bytes;
};

// A whole transaction: a Type-1 record (version 0400, nine fields, CNT listing the records) and
// the records after it. `extra_type1` fields are added after the nine (numbers above 9).
std::string transaction_bytes(const std::vector<fixture_record>& records,
                              const std::vector<tagged_field>& extra_type1 = {});

// A Type-2 record with IDC and a few descriptive fields.
fixture_record type2_fixture(int idc, const std::vector<tagged_field>& more = {});
// A Type-14 record with IDC, the usual header fields and `data` in field 999.
fixture_record type14_fixture(int idc, int width, int height, const std::string& compression, const std::string& data);

// Writes bytes to a file; true on success.
bool write_bytes_file(const std::string& path, const std::string& bytes);

// A fresh temporary folder, removed by its destructor.
class temp_dir {
public:
    temp_dir();
    ~temp_dir();
    temp_dir(const temp_dir&) = delete;
    temp_dir& operator=(const temp_dir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace lathmere::test
