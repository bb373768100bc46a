#pragma once

#include <cstddef>
#include <string_view>

namespace vantrel::utf8 {

struct Decoded {
    enum class Status {
        Complete,    // codePoint is the character, length its bytes
        Incomplete,  // a valid start that needs more bytes
        Malformed,   // length bytes form no character; the byte after them may start one
    };
    Status status = Status::Malformed;
    char32_t codePoint = 0;
    std::size_t length = 0;
};

// Decodes the character at the start of bytes (not empty). Overlong forms, surrogates and
// code points above 10FFFFh are malformed.
Decoded decode(std::string_view bytes);

}  // namespace vantrel::utf8
