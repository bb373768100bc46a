#pragma once

#include <cstdio>
#include <cstdlib>

namespace vantrel::fuzz {

// A promise of the code under test that an input broke: reported, then ended as a crash, so
// that libFuzzer keeps the input.
[[noreturn]] inline void broken(const char* promise) {
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}

inline void require(bool holds, const char* promise) {
    if (!holds) broken(promise);
}

}  // namespace vantrel::fuzz
