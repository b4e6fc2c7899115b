/*
 * Finds the corpus folder named at build time by LATHMERE_CORPUS_DIR, and lists the files below
 * one of its subfolders whose names end in given suffixes. It also reads a file whole. Failures
 * come back as empty values rather than exceptions, so tests over the corpus can skip.
 */
#include "support/corpus.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace lathmere::test {

std::filesystem::path corpus_dir() {
    std::filesystem::path dir(LATHMERE_CORPUS_DIR);
    std::error_code ec;
    // A missing folder, or an error while checking it, yields the empty path that callers test
    // for.
    if (!std::filesystem::is_directory(dir, ec)) return {};
    return dir;
}

std::vector<std::filesystem::path> corpus_files(const std::string& sub, const std::vector<std::string>& suffixes) {
    std::vector<std::filesystem::path> found;
    auto root = corpus_dir();
    if (root.empty()) return found;
    std::error_code ec;
    // A missing subfolder sets ec, so the loop never runs. An error partway through the walk ends
    // it, keeping the files found so far.
    for (auto it = std::filesystem::recursive_directory_iterator(root / sub, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        std::string name = it->path().filename().string();
        for (const auto& suffix : suffixes) {
            // The tail match is case-sensitive: "a.jpg" against ".jpg" compares from offset 1. The
            // break adds a file only once, even if two suffixes match.
            if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
                found.push_back(it->path());
                break;
            }
        }
    }
    // The list is sorted because the order of directory iteration is unspecified.
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<unsigned char> read_file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    // An empty file gives the same empty vector as a file that could not be opened.
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace lathmere::test
