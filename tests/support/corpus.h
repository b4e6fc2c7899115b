// Locating the shared corpus of real files; tests over it skip when it is absent.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace lathmere::test {

// The corpus folder, or an empty path when it does not exist.
std::filesystem::path corpus_dir();

// Files of the corpus below `sub` whose names end with one of the suffixes, sorted.
std::vector<std::filesystem::path> corpus_files(const std::string& sub, const std::vector<std::string>& suffixes);

// Whole file as bytes; empty on failure.
std::vector<unsigned char> read_file_bytes(const std::filesystem::path& path);

}  // namespace lathmere::test
