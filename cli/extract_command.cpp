// lathmere-cli extract: one record's image written to a file, as stored or decoded.
#include "commands.h"

#include "NIST.h"

#include <cstdlib>
#include <string>

namespace cli {

namespace {

// Output format code of SaveBinaryImage for a name: 1 BMP, 2 PNG, 3 TIFF, or 0.
int output_format(const std::string& name) {
    if (name == "bmp") return 1;
    if (name == "png") return 2;
    if (name == "tiff") return 3;
    return 0;
}

bool parse_int(const std::string& text, int* value) {
    if (text.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // Accepts the whole int range and rejects empty text or any trailing characters.
    if (*end != '\0' || v < -2147483647L - 1 || v > 2147483647L) return false;
    *value = static_cast<int>(v);
    return true;
}

int usage() {
    report("usage: lathmere-cli extract IN TYPE INDEX OUT [--stored | --format png|bmp|tiff]");
    return 2;
}

}  // namespace

int run_extract(const args& a) {
    args positional;
    int format = 0;
    bool stored = false;
    // --format consumes the next word, and an unknown format name ends parsing at once with the
    // usage message; a trailing --format with no name counts as positional.
    for (size_t k = 0; k < a.size(); ++k) {
        if (a[k] == "--stored") {
            stored = true;
        } else if (a[k] == "--format" && k + 1 < a.size()) {
            format = output_format(a[++k]);
            if (format == 0) return usage();
        } else {
            positional.push_back(a[k]);
        }
    }
    int type = 0, index = 0;
    // --stored and --format exclude each other; giving neither keeps format 0, which also means
    // the stored bytes.
    if (positional.size() != 4 || (stored && format != 0) || !parse_int(positional[1], &type) ||
        !parse_int(positional[2], &index))
        return usage();

    NIST nist;
    if (int status = load_or_report(nist, positional[0]); status) return status;
    const std::string& out = positional[3];
    // Format 0 calls the three-argument SaveBinaryImage, and a format code calls the overload that
    // takes it.
    int rc = format == 0 ? nist.SaveBinaryImage(type, index, out.c_str())
                         : nist.SaveBinaryImage(type, index, out.c_str(), format);
    if (rc == 0) return 0;
    report("cannot extract the image of record " + positional[1] + " " + positional[2] + " to " + out + ": " +
           NIST::DescribeImageError(rc) + " (code " + std::to_string(rc) + ")");
    return 1;
}

}  // namespace cli
