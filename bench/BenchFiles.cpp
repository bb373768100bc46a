#include "bench/BenchFiles.h"

#include <stdlib.h>

#include <random>
#include <stdexcept>
#include <system_error>

namespace vantrel::bench {

ScratchDirectory::ScratchDirectory() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vantrel-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string sourceText(std::size_t size) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> length(0, 100);
    std::uniform_int_distribution<int> character(' ', '~');
    std::string text;
    text.reserve(size + 102);
    while (text.size() < size) {
        for (int n = length(random); n > 0; --n) text += static_cast<char>(character(random));
        text += "\r\n";
    }
    return text;
}

}  // namespace vantrel::bench
