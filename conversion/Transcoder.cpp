#include "conversion/Transcoder.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "conversion/LineSlack.h"
#include "conversion/NearForms.h"
#include "text/CodePage437.h"
#include "text/Utf8.h"

namespace vantrel {
namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";  // U+FFFD
// The most bytes a source byte can become: a code page 437 glyph or U+FFFD, three in UTF-8; a
// near form of at most six for a character of at least two bytes.
constexpr std::size_t mostBytesPerByte = 3;

std::string hex(unsigned long value, int digits) {
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "%0*lX", digits, value);
    return text.data();
}

std::string_view replacementName(Encoding target) {
    return target == Encoding::Cp437 ? "'?'" : "U+FFFD";
}

// Characters, invalid bytes counted one each, in text up to a place where a character begins.
std::uint64_t charactersIn(std::string_view text) {
    utf8::Decoder decoder;
    std::uint64_t count = 0;
    for (char byte : text) {
        const utf8::Decoder::Result result = decoder.feed(static_cast<unsigned char>(byte));
        count += result.rejected;
        if (result.outcome != utf8::Decoder::Outcome::Pending) ++count;
    }
    return count + decoder.finish();
}

// A near form as a message shows it: in UTF-8, between single quotes, or double ones when it
// holds a single quote.
std::string quotedForm(std::string_view form) {
    const char quote = form.find('\'') == std::string_view::npos ? '\'' : '"';
    std::string text(1, quote);
    for (const char byte : form) {
        const auto code = static_cast<unsigned char>(byte);
        if (code < 0x80) {
            text += byte;
        } else {
            text += cp437::glyph(code);
        }
    }
    return text += quote;
}

}  // namespace

std::optional<Encoding> encodingNamed(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    if (lower == "cp437") return Encoding::Cp437;
    if (lower == "utf-8" || lower == "utf8") return Encoding::Utf8;
    return std::nullopt;
}

std::string describeWhat(const Replacement& replacement) {
    std::string text;
    switch (replacement.reason) {
    case Replacement::Reason::NoForm:
        text += "U+" + hex(replacement.codePoint, 4) + " has no code page 437 form";
        break;
    case Replacement::Reason::ControlGlyph:
        text += "U+" + hex(replacement.codePoint, 4) + " would be the control code " +
                hex(replacement.byte, 2) + "h in code page 437";
        break;
    case Replacement::Reason::InvalidByte:
        text += "byte " + hex(replacement.byte, 2) + "h is not valid UTF-8";
        break;
    case Replacement::Reason::ControlCode:
        text += "U+" + hex(replacement.codePoint, 4) + " is a control code";
        break;
    case Replacement::Reason::NearForm:
        text += "U+" + hex(replacement.codePoint, 4) + " has no code page 437 form but the near " +
                quotedForm(replacement.form);
        break;
    case Replacement::Reason::JoinedMark:
        text += "U+" + hex(replacement.codePoint, 4) +
                " has no code page 437 form but joins the letter before as " +
                quotedForm(replacement.form);
        break;
    }
    return text;
}

std::string describe(const Replacement& replacement) {
    return "line " + std::to_string(replacement.line) + ", column " +
           std::to_string(replacement.column) + ": " + describeWhat(replacement);
}

std::string describeWritten(const Replacement& replacement, Encoding target) {
    if (replacement.reason == Replacement::Reason::NearForm ||
        replacement.reason == Replacement::Reason::JoinedMark) {
        return "line " + std::to_string(replacement.line) + ", column " +
               std::to_string(replacement.column) + ": U+" + hex(replacement.codePoint, 4) +
               (replacement.reason == Replacement::Reason::JoinedMark
                    ? " joined to the letter before, written as "
                    : " written as ") +
               quotedForm(replacement.form);
    }
    return describe(replacement).append(", written as ").append(replacementName(target));
}

std::string describeCount(std::uint64_t replaced, Encoding target) {
    return std::to_string(replaced) + (replaced == 1 ? " character" : " characters") +
           " replaced by " + std::string(replacementName(target));
}

std::string describeNearFormCount(std::uint64_t written) {
    return std::to_string(written) + (written == 1 ? " character" : " characters") +
           " written in a near form";
}

void Transcoder::startSource() {
    line_ = 0;
    replaced_ = 0;
    first_.reset();
    nearFormsWritten_ = 0;
    firstNearForm_.reset();
}

std::string_view Transcoder::convert(std::string_view line) {
    ++line_;
    size_ = 0;
    // No less than the slack that every line of the copy loop has.
    const std::size_t most = std::max(line.size() * mostBytesPerByte, lineSlack);
    if (output_.size() < most) output_.resize(std::max(most, output_.size() * 2));
    if (from_ == Encoding::Cp437) {
        // To UTF-8: the control codes and ASCII stay as they are; the rest are their glyphs.
        for (char byte : line) {
            const auto code = static_cast<unsigned char>(byte);
            if (code < 0x80) {
                put(byte);
            } else {
                put(cp437::glyph(code));
            }
        }
    } else {
        if (line_ == 1 && line.starts_with(byteOrderMark)) line.remove_prefix(byteOrderMark.size());
        fromUtf8(line);
    }
    return {output_.data(), size_};
}

void Transcoder::fromUtf8(std::string_view text) {
    utf8::Decoder decoder;
    auto rejectHeld = [&](std::size_t end, std::size_t count) {
        for (std::size_t at = end - count; at < end; ++at) {
            replace(text, at, Replacement::Reason::InvalidByte, 0,
                    static_cast<unsigned char>(text[at]));
        }
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!decoder.pending()) {
            // A run of ASCII stands as it is in either target.
            std::size_t end = i;
            while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80) ++end;
            put(text.substr(i, end - i));
            i = end;
            if (i == text.size()) break;
        }
        const utf8::Decoder::Result result = decoder.feed(static_cast<unsigned char>(text[i]));
        if (result.rejected != 0) rejectHeld(i, result.rejected);
        switch (result.outcome) {
        case utf8::Decoder::Outcome::Pending: break;
        case utf8::Decoder::Outcome::Invalid: rejectHeld(i + 1, 1); break;
        case utf8::Decoder::Outcome::Character:
            putCharacter(text.substr(i + 1 - result.length, result.length), result.codePoint, text);
            break;
        }
    }
    rejectHeld(text.size(), decoder.finish());
}

void Transcoder::putCharacter(std::string_view bytes, char32_t codePoint, std::string_view text) {
    if (to_ == Encoding::Utf8 || codePoint < 0x80) return put(bytes);
    const std::optional<unsigned char> form = cp437::fromCodePoint(codePoint);
    if (form && !cp437::isControl(*form)) return put(static_cast<char>(*form));
    const auto at = static_cast<std::size_t>(bytes.data() - text.data());
    if (nearForms_) {
        // A mark after an ASCII letter, which stands as the last byte written, may join it.
        if (const std::optional<std::string_view> joined =
                at > 0 && size_ > 0 && static_cast<unsigned char>(text[at - 1]) < 0x80
                    ? joinedLetter(text[at - 1], codePoint)
                    : std::nullopt) {
            output_[size_ - 1] = joined->front();
            return noteNearForm(text, at, Replacement::Reason::JoinedMark, codePoint, *joined);
        }
        if (const std::optional<std::string_view> near = nearForm(codePoint)) {
            put(*near);
            return noteNearForm(text, at, Replacement::Reason::NearForm, codePoint, *near);
        }
    }
    if (!form) return replace(text, at, Replacement::Reason::NoForm, codePoint, 0);
    replace(text, at, Replacement::Reason::ControlGlyph, codePoint, *form);
}

void Transcoder::noteNearForm(std::string_view text, std::size_t at, Replacement::Reason reason,
                              char32_t codePoint, std::string_view form) {
    if (nearFormsWritten_++ == 0) {
        firstNearForm_ =
            Replacement{line_, charactersIn(text.substr(0, at)) + 1, reason, codePoint, 0, form};
    }
}

void Transcoder::replace(std::string_view text, std::size_t at, Replacement::Reason reason,
                         char32_t codePoint, unsigned char byte) {
    if (to_ == Encoding::Cp437) {
        put('?');
    } else {
        put(replacementCharacter);
    }
    if (replaced_++ == 0) {
        first_ = Replacement{line_, charactersIn(text.substr(0, at)) + 1, reason, codePoint, byte};
    }
}

void Transcoder::put(std::string_view bytes) {
    std::copy(bytes.begin(), bytes.end(), output_.begin() + static_cast<std::ptrdiff_t>(size_));
    size_ += bytes.size();
}

}  // namespace vantrel
