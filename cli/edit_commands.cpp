// lathmere-cli new, set, delete, delete-record and convert: editing a transaction into a new file.
#include "commands.h"

#include "NIST.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace cli {

namespace {

// Arguments of an editing command: positional words, "-o OUT" and "--index N".
struct edit_args {
    args positional;
    std::string output;
    std::optional<int> index;
    std::vector<std::string> flags;
};

// Rejects empty text and any trailing characters, and accepts only -2147483647 to 2147483647.
std::optional<int> to_int(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (*end != 0 || value < -2147483647L || value > 2147483647L) return std::nullopt;
    return static_cast<int>(value);
}

// -o and --index each take the next word, and a later -o replaces an earlier one. A trailing -o
// becomes positional, and a trailing --index is kept as a flag. Parsing fails when no output was
// given or the index is not a number.
bool parse(const args& a, edit_args* out) {
    for (size_t k = 0; k < a.size(); ++k) {
        if (a[k] == "-o" && k + 1 < a.size()) {
            out->output = a[++k];
        } else if (a[k] == "--index" && k + 1 < a.size()) {
            auto n = to_int(a[++k]);
            if (!n) return false;
            out->index = *n;
        } else if (a[k].rfind("--", 0) == 0) {
            out->flags.push_back(a[k]);
        } else {
            out->positional.push_back(a[k]);
        }
    }
    return !out->output.empty();
}

// "TYPE.FIELD", as in 2.018.
bool parse_address(const std::string& text, int* type, int* field) {
    // The text before the first dot is the type and the rest the field, both base 10, so 2.018
    // gives type 2, field 18.
    auto dot = text.find('.');
    if (dot == std::string::npos) return false;
    auto t = to_int(text.substr(0, dot));
    auto f = to_int(text.substr(dot + 1));
    if (!t || !f) return false;
    *type = *t;
    *field = *f;
    return true;
}

int usage(const char* text) {
    report(std::string("usage: lathmere-cli ") + text);
    return 2;
}

// The file is saved only when the edit returned 0; either failure reports its code and gives exit
// status 1.
int finish(NIST& nist, int rc, const std::string& what, const std::string& output) {
    if (rc != 0) {
        report(what + " failed (code " + std::to_string(rc) + ")");
        return 1;
    }
    if (int saved = nist.SaveNISTFile(output.c_str()); saved != 0) {
        report("cannot write " + output + " (code " + std::to_string(saved) + ")");
        return 1;
    }
    return 0;
}

}  // namespace

int run_new(const args& a) {
    if (a.size() != 1) return usage("new OUT");
    NIST nist;
    // The new transaction goes straight to the output file through the same save path as every
    // other edit.
    return finish(nist, nist.New(), "new", a[0]);
}

int run_set(const args& a) {
    edit_args e;
    int type = 0, field = 0;
    if (!parse(a, &e) || e.positional.size() != 3 || !parse_address(e.positional[1], &type, &field))
        return usage("set IN TYPE.FIELD VALUE [--index N] -o OUT");
    NIST nist;
    if (int status = load_or_report(nist, e.positional[0]); status) return status;
    // Without an index the record is created when the transaction has none of that type.
    const char* value = e.positional[2].c_str();
    // With --index the field goes to that record through AddIndexedField; without it AddField is
    // used.
    int rc = e.index ? nist.AddIndexedField(type, field, value, *e.index) : nist.AddField(type, field, value);
    return finish(nist, rc, "set", e.output);
}

int run_delete(const args& a) {
    edit_args e;
    int type = 0, field = 0;
    if (!parse(a, &e) || e.positional.size() != 2 || !parse_address(e.positional[1], &type, &field))
        return usage("delete IN TYPE.FIELD [--index N] -o OUT");
    NIST nist;
    if (int status = load_or_report(nist, e.positional[0]); status) return status;
    // With no --index the first record of the type, index 0, is edited.
    return finish(nist, nist.DeleteIndexedField(type, field, e.index.value_or(0)), "delete", e.output);
}

int run_delete_record(const args& a) {
    edit_args e;
    if (!parse(a, &e) || e.positional.size() != 3) return usage("delete-record IN TYPE INDEX -o OUT");
    auto type = to_int(e.positional[1]);
    auto index = to_int(e.positional[2]);
    // Both TYPE and INDEX must be whole numbers; otherwise this is a usage error and nothing is
    // loaded.
    if (!type || !index) return usage("delete-record IN TYPE INDEX -o OUT");
    NIST nist;
    if (int status = load_or_report(nist, e.positional[0]); status) return status;
    return finish(nist, nist.DeleteIndexedRecord(*type, *index), "delete-record", e.output);
}

int run_convert(const args& a) {
    edit_args e;
    // Exactly one of the two direction flags must be present, and no other flag, beside one input
    // path.
    if (!parse(a, &e) || e.positional.size() != 1 || e.flags.size() != 1 ||
        (e.flags[0] != "--to-binary" && e.flags[0] != "--to-tagged"))
        return usage("convert IN --to-binary|--to-tagged -o OUT");
    NIST nist;
    if (int status = load_or_report(nist, e.positional[0]); status) return status;
    // --to-binary calls NIST_To_IAFIS and --to-tagged calls IAFIS_To_NIST.
    int rc = e.flags[0] == "--to-binary" ? nist.NIST_To_IAFIS() : nist.IAFIS_To_NIST();
    return finish(nist, rc, "convert", e.output);
}

}  // namespace cli
