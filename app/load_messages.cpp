/*
 * Chooses the message shown after a failed load. The file is probed first, so a file that cannot
 * be opened is reported as not found whatever status the reader gave. Only then does the status
 * code pick between the XML message and the general one.
 */
#include "app/load_messages.h"

#include "NIST.h"

#include <cstdio>
#include <filesystem>
#include <memory>

namespace lathmere::app {

namespace {

// True only for a regular file that fopen can open for binary reading. The unique_ptr closes the
// stream again when the function returns, and it does nothing when fopen gave null.
bool file_opens(const QByteArray& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::path(path.toStdString()), error)) return false;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.constData(), "rb"), &std::fclose);
    return file != nullptr;
}

}  // namespace

QString load_failure_message(int status, const QByteArray& path) {
    // The open check comes before the status test, so a missing file still reads "File not found"
    // even when its status is the XML code.
    if (!file_opens(path)) return QStringLiteral("File not found");
    if (status == NISTCodes::XmlEncoding) return QStringLiteral("XML format NIST files are not supported");
    return QStringLiteral("This file appears to be an invalid NIST file");
}

}  // namespace lathmere::app
