#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace vantrel::fuzz {

// A promise of the code under test that an input broke: reported, then ended as a crash, so
// that libFuzzer keeps the input.
[[noreturn]] inline void broken(std::string_view promise) {
    std::fprintf(stderr, "broken promise: %.*s\n", static_cast<int>(promise.size()),
                 promise.data());
    std::abort();
}

inline void require(bool holds, std::string_view promise) {
    if (!holds) broken(promise);
}

}  // namespace vantrel::fuzz
