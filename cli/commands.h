// The commands of lathmere-cli. Each takes its own arguments (after the command name) and returns
// the process exit status: 0 success, 1 failure, 2 wrong usage.
#pragma once

#include <string>
#include <vector>

namespace cli {

using args = std::vector<std::string>;

struct command {
    const char* name;
    const char* synopsis;
    const char* summary;
    int (*run)(const args&);
};

// Every command, in the order --help lists them.
const std::vector<command>& all_commands();

int run_info(const args& a);
int run_fields(const args& a);
int run_write(const args& a);
int run_dump(const args& a);
int run_new(const args& a);
int run_set(const args& a);
int run_delete(const args& a);
int run_delete_record(const args& a);
int run_convert(const args& a);
int run_extract(const args& a);
int run_sample(const args& a);
int run_decode(const args& a);

}  // namespace cli

class NIST;

namespace cli {

// Loads a transaction for a command, printing the reason on failure: 0 or the exit status.
int load_or_report(NIST& nist, const std::string& path);
// Prints "lathmere-cli: <what>" on standard error.
void report(const std::string& what);
// The index of a record among the records of its type, from its position in the file.
int index_within_type(NIST& nist, int position);

}  // namespace cli
