#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vantrel::utf8 {

// Strict UTF-8, fed one byte at a time, so that a character split across reads decodes as it
// would whole. Overlong forms, surrogates, code points above 10FFFFh and sequences cut short
// are invalid; every byte of them is invalid on its own, so a caller that replaces invalid
// input replaces each such byte once.
class Decoder {
public:
    enum class Outcome : std::uint8_t {
        Pending,    // the byte begins or continues a character
        Character,  // the byte ends a character: codePoint, of length bytes
        Invalid,    // the byte is invalid by itself
    };
    struct Result {
        // Bytes held before this one that the byte showed to form no character; they come
        // before the outcome of the byte itself.
        std::uint8_t rejected = 0;
        Outcome outcome = Outcome::Pending;
        std::uint8_t length = 0;
        char32_t codePoint = 0;
    };

    Result feed(unsigned char byte) {
        // Inline for the sake of loops over text that is mostly ASCII.
        if (held_ == 0 && byte < 0x80) return {0, Outcome::Character, 1, byte};
        return feedSlowly(byte);
    }
    // The input ends: the bytes held form no character; returns how many there were.
    std::uint8_t finish();
    bool pending() const { return held_ != 0; }

private:
    Result feedSlowly(unsigned char byte);
    Outcome start(unsigned char lead);

    char32_t codePoint_ = 0;
    std::uint8_t held_ = 0;    // bytes of the character so far
    std::uint8_t needed_ = 0;  // bytes still to come
    // The range of the next continuation byte: narrower than 80h..BFh after some leads, to
    // exclude overlong forms, surrogates and values above 10FFFFh.
    unsigned char low_ = 0x80;
    unsigned char high_ = 0xBF;
};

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

// Decodes the character at the start of bytes (not empty), by the Decoder's rules.
Decoded decode(std::string_view bytes);

}  // namespace vantrel::utf8
