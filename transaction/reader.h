// Reading a transaction in the traditional encoding into the tree of model.h.
#pragma once

#include "transaction/byte_source.h"
#include "transaction/model.h"

namespace lathmere {

// Reads the file at `path`: 0 and a new transaction owned by the caller, or a negative code
// (-4 cannot open, -5 close failed, -308 XML encoding, or a record reader's code).
int read_transaction_file(const char* path, transaction** out);

// Reads from a memory source into an empty transaction the caller allocated: 0 or a negative
// code. On failure the records read so far stay in the transaction.
int read_transaction_memory(memory_source* source, transaction* t);

// Words for a reader code, for messages.
const char* describe_read_error(int code);

}  // namespace lathmere
