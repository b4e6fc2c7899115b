/*
 * Writes to a mkstemp file beside the destination and renames it over the destination only when
 * commit follows a successful close. The destructor closes the stream and unlinks the temporary
 * unless it was committed.
 */
#include "transaction/replacing_file.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace lathmere {

namespace {

// The mode a newly created file would get, or the mode of the file being replaced.
mode_t destination_mode(const std::string& destination) {
    struct stat st {};
    // The existing file's permission bits are kept. Otherwise the mode is 0666 less the umask, so
    // a umask of 022 gives 0644.
    if (stat(destination.c_str(), &st) == 0) return st.st_mode & 07777;
    // The umask can only be read by setting it, so it is set to 0 and restored at once.
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

replacing_file::~replacing_file() {
    if (stream_) std::fclose(stream_);
    if (!temporary_.empty() && !committed_) unlink(temporary_.c_str());
}

bool replacing_file::open(const char* destination) {
    destination_ = destination;
    std::string pattern = destination_ + ".XXXXXX";
    int fd = mkstemp(pattern.data());
    if (fd < 0) return false;
    temporary_ = pattern;
    fchmod(fd, destination_mode(destination_));
    stream_ = fdopen(fd, "wb");
    if (!stream_) {
        ::close(fd);
        return false;
    }
    return true;
}

bool replacing_file::close() {
    if (!stream_) return false;
    bool ok = std::fflush(stream_) == 0 && fsync(fileno(stream_)) == 0;
    // fclose runs even after a failed flush, so the stream is still released.
    ok = (std::fclose(stream_) == 0) && ok;
    stream_ = nullptr;
    return ok;
}

bool replacing_file::commit() {
    if (stream_ || temporary_.empty()) return false;
    if (std::rename(temporary_.c_str(), destination_.c_str()) != 0) return false;
    committed_ = true;
    return true;
}

}  // namespace lathmere
