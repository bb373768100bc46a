#pragma once
// Test helpers: a fresh directory that is the current directory while a test runs, and whole
// files written and read.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>

namespace vantrel::test {

class ScratchDirectory {
public:
    ScratchDirectory() : previous_(std::filesystem::current_path()) {
        // A name no other directory has: create_directory is false for one that exists.
        std::random_device random;
        std::filesystem::path made;
        for (int attempt = 0;; ++attempt) {
            made = std::filesystem::temp_directory_path() /
                   ("vantrel-" + std::to_string(random()) + std::to_string(attempt));
            if (std::filesystem::create_directory(made)) break;
            if (attempt == 100) throw std::runtime_error("no scratch directory");
        }
        path_ = std::filesystem::canonical(made);
        std::filesystem::current_path(path_);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

inline void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace vantrel::test
