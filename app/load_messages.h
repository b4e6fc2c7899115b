// What the user is told when a transaction file cannot be loaded.
#pragma once

#include <QByteArray>
#include <QString>

namespace lathmere::app {

// Message for a failed load of `path`: "File not found" when it is no file that can be opened,
// "XML format NIST files are not supported" for the XML encoding, "This file appears to be an
// invalid NIST file" for anything else. The file itself is asked whether it opens, because the
// reader's code for an unopenable file (-4) is also its code for several faults inside a file.
QString load_failure_message(int status, const QByteArray& path);

}  // namespace lathmere::app
