// Writing a transaction tree back into the traditional encoding, byte for byte as the tree says.
#pragma once

#include "transaction/model.h"

#include <cstdio>

namespace lathmere {

// Writes the transaction to `path`: 0 or a negative code (-2 cannot create, record type in no
// class, field without tag or short write; -3 separator write, or a record and the close failed;
// -4 close failed; -2 to -6, -21, -31, -41 binary items). The file is replaced only when
// everything was written; on failure the previous file is untouched.
int write_transaction_file(const char* path, const transaction* t);

int write_record(std::FILE* stream, const record* r);
int write_tagged_field(std::FILE* stream, const field* f);
int write_subfield(std::FILE* stream, const subfield* s);
int write_separator(std::FILE* stream, int code);
// One item of a binary record: integers by their width, data bytes as they are.
int write_binary_item(std::FILE* stream, const item* i);

}  // namespace lathmere
