#include "text/Utf8Validator.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "text/VectorBytes.h"

namespace vantrel::utf8 {
namespace {

constexpr bool continues(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Whether any of the 64 bytes at `from` is above ASCII.
bool anyAboveAscii(const char* from) {
    std::array<std::uint64_t, 8> words{};
    std::memcpy(words.data(), from, sizeof words);
    std::uint64_t any = 0;
    for (const std::uint64_t word : words) any |= word;
    return (any & 0x8080808080808080U) != 0;
}

// The length of the well-formed character at bytes[0], whose lead is above ASCII, when all of
// it lies within `left` bytes; 0 when it is malformed; `left` + 1 when it runs past them and
// may yet be whole.
std::size_t characterLength(const unsigned char* bytes, std::size_t left) {
    const unsigned lead = bytes[0];
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (length > left) return left + 1;
    if (bytes[1] < low || bytes[1] > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!continues(bytes[i])) return 0;
    }
    return length;
}

}  // namespace

bool Validator::feedHeld(std::string_view piece, std::size_t& at) {
    for (; at < piece.size(); ++at) {
        const Decoder::Result result = decoder_.feed(static_cast<unsigned char>(piece[at]));
        if (result.rejected != 0 || result.outcome == Decoder::Outcome::Invalid) return false;
        if (result.outcome == Decoder::Outcome::Character) {
            multibyte_ = multibyte_ || result.length > 1;
            ++at;
            return true;
        }
    }
    return true;
}

bool Validator::feed(std::string_view piece) {
    if (!valid_) return false;
    std::size_t at = 0;
    if (decoder_.pending() && !feedHeld(piece, at)) return valid_ = false;
    const auto* const bytes = reinterpret_cast<const unsigned char*>(piece.data());
    const std::size_t size = piece.size();
    while (at < size) {
        // 64 bytes at a time while they are ASCII: their top bits taken together, which the
        // compiler does in vector registers where it can; then a word at a time.
        while (at + 64 <= size && !anyAboveAscii(piece.data() + at)) at += 64;
        while (at + bytes16::size <= size &&
               bytes16::aboveAscii(bytes16::load(piece.data() + at)) == 0) {
            at += bytes16::size;
        }
        for (; at < size && bytes[at] < 0x80; ++at) {
        }
        while (at < size && bytes[at] >= 0x80) {
            const std::size_t length = characterLength(bytes + at, size - at);
            if (length == 0) return valid_ = false;
            if (length > size - at) {
                // The rest of the piece begins a character; the next piece goes on with it.
                return feedHeld(piece, at) || (valid_ = false);
            }
            multibyte_ = true;
            at += length;
        }
    }
    return true;
}

}  // namespace vantrel::utf8
