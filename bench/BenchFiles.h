#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace vantrel::bench {

// A fresh directory for the files of a benchmark, removed with everything in it.
class ScratchDirectory {
public:
    ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    ~ScratchDirectory();

    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// About `size` bytes of text in lines of 0 to 100 characters, each ended by CR LF; the same
// text every time.
std::string sourceText(std::size_t size);

}  // namespace vantrel::bench
