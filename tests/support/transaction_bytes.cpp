/*
 * Produces transaction files as byte strings. Tagged records get their LEN from a fixed-point
 * loop, and binary records get a big-endian length and a fixed header. transaction_bytes puts a
 * Type-1 record first, whose CNT field lists each record's type and IDC in the order given. A file
 * writer and a self-removing temporary folder complete the helpers.
 */
#include "support/transaction_bytes.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace lathmere::test {

namespace {

std::string be(uint32_t value, int width) {
    std::string out;
    // Writes the low `width` bytes of value, most significant first: be(0x0102, 2) gives 01 02,
    // and be(300, 1) keeps only 0x2C.
    for (int k = width - 1; k >= 0; --k) out += static_cast<char>((value >> (8 * k)) & 0xFF);
    return out;
}

std::string tag(int type, int number) {
    char text[32];
    // The field number is padded to three digits: type 14, number 3 gives "14.003:".
    std::snprintf(text, sizeof text, "%d.%03d:", type, number);
    return text;
}

}  // namespace

std::string tagged_record(int type, const std::vector<tagged_field>& fields) {
    std::string body;
    // Every field, the first included, is preceded by GS, because head holds the LEN field without
    // a separator.
    for (const auto& [number, value] : fields) body += cGS + tag(type, number) + value;
    body += cFS;
    std::string head = tag(type, 1);
    // LEN counts its own digits: grow the guess until it is stable.
    size_t digits = 1;
    for (;;) {
        // Example: a 6-character head and a 94-character body first try 1 digit, for a total of
        // 101, which has 3 digits. Retrying with 3 gives 103, also 3 digits, so LEN is 103.
        size_t total = head.size() + digits + body.size();
        std::string len = std::to_string(total);
        if (len.size() == digits) return head + len + body;
        digits = len.size();
    }
}

std::string binary_record_a(int idc, int imp, const std::vector<uint8_t>& fgp, int isr, int hll, int vll, int gca,
                            const std::string& data) {
    // The 18 header bytes are the 4-byte length, IDC, impression, six positions, resolution, two
    // 2-byte sizes and compression. The length counts them along with the data.
    std::string out = be(static_cast<uint32_t>(18 + data.size()), 4) + be(idc, 1) + be(imp, 1);
    for (int k = 0; k < 6; ++k) out += static_cast<char>(k < static_cast<int>(fgp.size()) ? fgp[k] : 255);
    return out + be(isr, 1) + be(hll, 2) + be(vll, 2) + be(gca, 1) + data;
}

std::string binary_record_b(int idc, int width, int height, int compression, const std::string& data) {
    // The length counts the 33 header bytes and the data.
    std::string out = be(static_cast<uint32_t>(33 + data.size()), 4) + be(idc, 1) + be(1, 1) + be(1, 1);
    out += std::string(10, '\0');
    out += '\x01' + std::string(10, '\0');
    return out + be(width, 2) + be(height, 2) + be(compression, 1) + data;
}

std::string type8_record(int idc, int sig, int srt, int isr, int hll, int vll, const std::string& data) {
    // The 12 header bytes are the length, IDC, sig, srt, isr and two 2-byte sizes.
    return be(static_cast<uint32_t>(12 + data.size()), 4) + be(idc, 1) + be(sig, 1) + be(srt, 1) + be(isr, 1) +
           be(hll, 2) + be(vll, 2) + data;
}

std::string transaction_bytes(const std::vector<fixture_record>& records, const std::vector<tagged_field>& extra_type1) {
    // CNT's first subfield is 1 and the record count. Each record then adds RS, its type, US and
    // its two-digit IDC.
    std::string cnt = "1" + std::string(1, cUS) + std::to_string(records.size());
    for (const auto& r : records) {
        char idc[8];
        std::snprintf(idc, sizeof idc, "%02d", r.idc);
        cnt += cRS + std::to_string(r.type) + cUS + idc;
    }
    std::vector<tagged_field> fields = {{2, "0400"},      {3, cnt},          {4, "CAR"},
                                        {5, "20261212"},  {7, "DAI000000"},  {8, "ORI000000"},
                                        {9, "TCN-0001"},  {11, "19.69"},     {12, "19.69"}};
    fields.insert(fields.end(), extra_type1.begin(), extra_type1.end());
    std::string out = tagged_record(1, fields);
    // Records follow the Type-1 record unchanged, in the given order.
    for (const auto& r : records) out += r.bytes;
    return out;
}

fixture_record type2_fixture(int idc, const std::vector<tagged_field>& more) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", idc);
    std::vector<tagged_field> fields = {{2, text}};
    fields.insert(fields.end(), more.begin(), more.end());
    return {2, idc, tagged_record(2, fields)};
}

fixture_record type14_fixture(int idc, int width, int height, const std::string& compression, const std::string& data) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", idc);
    return {14, idc,
            tagged_record(14, {{2, text},
                               {3, "0"},
                               {4, "LATHMERE"},
                               {5, "20261212"},
                               {6, std::to_string(width)},
                               {7, std::to_string(height)},
                               {8, "1"},
                               {9, "197"},
                               {10, "197"},
                               {11, compression},
                               {12, "8"},
                               {13, "1"},
                               {999, data}})};
}

bool write_bytes_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // False if opening or writing failed, since the stream state records either.
    return static_cast<bool>(out);
}

temp_dir::temp_dir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lathmere-test-XXXXXX").string();
    // mkdtemp replaces the X's in place. If it fails, path_ stays empty and the destructor removes
    // nothing.
    if (mkdtemp(pattern.data())) path_ = pattern;
}

temp_dir::~temp_dir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when removal fails.
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

}  // namespace lathmere::test
