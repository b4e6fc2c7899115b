// Writing the held transaction as a file or as a text dump.
#include "NIST.h"

#include "transaction/text_dump.h"
#include "transaction/writer.h"

using namespace lathmere;

int NIST::SaveNISTFile(const char* path) {
    if (!transaction_) return NISTCodes::NoTransaction;
    if (!path) return NISTCodes::NullArgument;
    // A missing path is refused before the writer is called, but only after the transaction test.
    return write_transaction_file(path, transaction_);
}

// Without a side folder, a null pointer is passed on to write_text_dump.
int NIST::SaveNISTTextFile(const char* path) { return SaveNISTTextFile(path, nullptr); }

int NIST::SaveNISTTextFile(const char* path, const char* sideFolder) {
    if (!transaction_) return NISTCodes::NoTransaction;
    if (!path) return NISTCodes::NullArgument;
    return write_text_dump(path, transaction_, sideFolder);
}
