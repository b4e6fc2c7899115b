// A file written beside its destination and renamed over it only when everything was written,
// so a failed save never destroys the file that was there.
#pragma once

#include <cstdio>
#include <string>

namespace lathmere {

class replacing_file {
public:
    replacing_file() = default;
    replacing_file(const replacing_file&) = delete;
    replacing_file& operator=(const replacing_file&) = delete;
    ~replacing_file();  // removes the temporary file unless committed

    // Creates the temporary file in the destination's folder: true on success.
    bool open(const char* destination);
    std::FILE* stream() const { return stream_; }
    // Flushes and closes the temporary file: true on success.
    bool close();
    // Renames the closed temporary file over the destination: true on success.
    bool commit();

private:
    std::FILE* stream_ = nullptr;
    std::string temporary_;
    std::string destination_;
    bool committed_ = false;
};

}  // namespace lathmere
