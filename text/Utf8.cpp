#include "text/Utf8.h"

namespace vantrel::utf8 {

Decoder::Outcome Decoder::start(unsigned char lead) {
    low_ = 0x80;
    high_ = 0xBF;
    if (lead < 0x80) {
        codePoint_ = lead;
        return Outcome::Character;
    }
    // C0h and C1h only begin overlong forms of ASCII; F5h and above only values past 10FFFFh.
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed_ = 1;
        codePoint_ = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed_ = 2;
        codePoint_ = lead & 0x0Fu;
        if (lead == 0xE0) low_ = 0xA0;   // below: overlong
        if (lead == 0xED) high_ = 0x9F;  // above: surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed_ = 3;
        codePoint_ = lead & 0x07u;
        if (lead == 0xF0) low_ = 0x90;   // below: overlong
        if (lead == 0xF4) high_ = 0x8F;  // above: past 10FFFFh
    } else {
        return Outcome::Invalid;
    }
    held_ = 1;
    return Outcome::Pending;
}

Decoder::Result Decoder::feedSlowly(unsigned char byte) {
    Result result;
    if (held_ != 0) {
        if (byte >= low_ && byte <= high_) {
            codePoint_ = codePoint_ << 6 | (byte & 0x3Fu);
            ++held_;
            low_ = 0x80;
            high_ = 0xBF;
            if (--needed_ != 0) return result;
            result.outcome = Outcome::Character;
            result.length = held_;
            result.codePoint = codePoint_;
            held_ = 0;
            return result;
        }
        result.rejected = held_;
        held_ = 0;
        needed_ = 0;
    }
    result.outcome = start(byte);
    if (result.outcome == Outcome::Character) {
        result.length = 1;
        result.codePoint = codePoint_;
    }
    return result;
}

std::uint8_t Decoder::finish() {
    const std::uint8_t rejected = held_;
    held_ = 0;
    needed_ = 0;
    return rejected;
}

Decoded decode(std::string_view bytes) {
    Decoder decoder;
    for (char byte : bytes) {
        const Decoder::Result result = decoder.feed(static_cast<unsigned char>(byte));
        if (result.rejected != 0) return {Decoded::Status::Malformed, 0, result.rejected};
        switch (result.outcome) {
        case Decoder::Outcome::Pending: continue;
        case Decoder::Outcome::Character:
            return {Decoded::Status::Complete, result.codePoint, result.length};
        case Decoder::Outcome::Invalid: return {Decoded::Status::Malformed, 0, 1};
        }
    }
    return {Decoded::Status::Incomplete, 0, bytes.size()};
}

}  // namespace vantrel::utf8
