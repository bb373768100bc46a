#include "platform/Utf8.h"

namespace vantrel::utf8 {

Decoded decode(std::string_view bytes) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {Decoded::Status::Complete, lead, 1};
    std::size_t following = 0;
    char32_t codePoint = 0;
    // The range of the first continuation byte excludes the overlong forms (E0 80..9F,
    // F0 80..8F), the surrogates (ED A0..BF) and everything above 10FFFFh (F4 90..BF).
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        following = 1;
        codePoint = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        following = 2;
        codePoint = lead & 0x0Fu;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        following = 3;
        codePoint = lead & 0x07u;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return {Decoded::Status::Malformed, 0, 1};
    }
    for (std::size_t i = 1; i <= following; ++i) {
        if (i == bytes.size()) return {Decoded::Status::Incomplete, 0, i};
        if (byte(i) < low || byte(i) > high) return {Decoded::Status::Malformed, 0, i};
        low = 0x80;
        high = 0xBF;
        codePoint = codePoint << 6 | (byte(i) & 0x3Fu);
    }
    return {Decoded::Status::Complete, codePoint, following + 1};
}

}  // namespace vantrel::utf8
