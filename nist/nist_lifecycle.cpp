// Construction, release and loading of the held transaction.
#include "NIST.h"

#include "transaction/model.h"
#include "transaction/reader.h"

#include <utility>

using namespace lathmere;

NIST::NIST() : transaction_(nullptr) {}

NIST::~NIST() { free_transaction(transaction_); }

// The moved-from object is left holding no transaction, so its destructor and Clear have nothing
// to release.
NIST::NIST(NIST&& other) noexcept : transaction_(std::exchange(other.transaction_, nullptr)) {}

NIST& NIST::operator=(NIST&& other) noexcept {
    // Self-assignment is skipped; otherwise the held transaction would be freed and then taken
    // back.
    if (this != &other) {
        free_transaction(transaction_);
        transaction_ = std::exchange(other.transaction_, nullptr);
    }
    return *this;
}

int NIST::Clear() {
    free_transaction(transaction_);
    transaction_ = nullptr;
    return 0;
}

int NIST::LoadNISTFile(const char* path) {
    if (!path) return NISTCodes::NullArgument;
    Clear();
    // The old transaction is released before reading, so it is gone even when the read fails.
    return read_transaction_file(path, &transaction_);
}

int NIST::LoadNISTFileFromMemory(unsigned char* data, long length) {
    Clear();
    if (int rc = alloc_transaction(&transaction_); rc) return rc;
    // Null data or a negative length is read as an empty buffer backed by a static byte, so the
    // source never holds a null pointer.
    if (!data || length < 0) length = 0;
    static const unsigned char nothing = 0;
    memory_source source = make_memory_source(data ? data : &nothing, static_cast<size_t>(length));
    return read_transaction_memory(&source, transaction_);
}

const char* NIST::DescribeLoadError(int code) {
    if (code == NISTCodes::NullArgument) return "no file name was given";
    return describe_read_error(code);
}
