#include "conversion/Transcoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <cstring>

#include "conversion/NearForms.h"
#include "text/CodePage437.h"
#include "text/Utf8.h"
#include "text/VectorBytes.h"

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

// Copies the ASCII bytes at the start of `from` (of `size` bytes) to `to`, and returns how many
// there are. A word at a time: where the run stops inside one, `to` takes the whole word.
std::size_t asciiRun(const char* from, std::size_t size, char* to) {
    std::size_t run = 0;
    for (; run + bytes16::size <= size; run += bytes16::size) {
        std::memcpy(to + run, from + run, bytes16::size);
        if (const bytes16::Mask high = bytes16::aboveAscii(bytes16::load(from + run)); high != 0) {
            return run + static_cast<std::size_t>(std::countr_zero(high));
        }
    }
    // The last bytes, fewer than a word: eight at a time as a number, on a host that holds the
    // first byte lowest.
    if constexpr (std::endian::native == std::endian::little) {
        if (run + 8 <= size) {
            std::uint64_t eight = 0;
            std::memcpy(&eight, from + run, 8);
            std::memcpy(to + run, &eight, 8);
            if (const std::uint64_t high = eight & 0x8080808080808080U; high != 0) {
                return run + static_cast<std::size_t>(std::countr_zero(high)) / 8;
            }
            run += 8;
        }
    }
    while (run < size && static_cast<unsigned char>(from[run]) < 0x80) {
        to[run] = from[run];
        ++run;
    }
    return run;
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

std::string describe(const Widening& widening) {
    return "line " + std::to_string(widening.line) + " is " + std::to_string(widening.columns) +
           (widening.columns == 1 ? " column" : " columns") +
           " wider than written (near forms); --near-forms=narrow keeps the widths";
}

std::string describeWidenedCount(std::uint64_t lines) {
    return std::to_string(lines) + (lines == 1 ? " line" : " lines") + " wider than written";
}

void Transcoder::startSource() {
    line_ = 0;
    goesOn_ = false;
    replaced_ = 0;
    invalidBytes_ = 0;
    first_.reset();
    nearFormsWritten_ = 0;
    firstNearForm_.reset();
    widenedLines_ = 0;
    firstWidening_.reset();
}

SlackText Transcoder::convert(std::string_view line, bool goesOn) {
    const bool lineStarts = !goesOn_;
    goesOn_ = goesOn;
    if (lineStarts) {
        ++line_;
        charactersBefore_ = 0;
        lineWider_ = 0;
    }
    size_ = 0;
    out_ = output_.room(line.size() * mostBytesPerByte);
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
        if (lineStarts && line_ == 1 && line.starts_with(byteOrderMark)) {
            line.remove_prefix(byteOrderMark.size());
        }
        fromUtf8(line);
        if (goesOn) charactersBefore_ += charactersIn(line);
        if (!goesOn && lineWider_ > 0 && widenedLines_++ == 0) {
            firstWidening_ = Widening{line_, static_cast<std::uint64_t>(lineWider_)};
        }
    }
    return output_.text(size_);
}

void Transcoder::fromUtf8(std::string_view text) {
    const auto* const bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    const bool toPage = to_ == Encoding::Cp437;
    // Kept in locals: the members are written back only around a call that uses them.
    char* const output = out_;
    std::size_t written = size_;
    std::int64_t wider = 0;
    std::uint64_t nearForms = 0;
    for (std::size_t at = 0; at < size;) {
        // A run of ASCII stands as it is in either target: moved a word at a time. The output has
        // room for three bytes a byte, so a whole word fits wherever a run stops in it.
        const std::size_t run = asciiRun(text.data() + at, size - at, output + written);
        at += run;
        written += run;
        if (at == size) break;
        // The well-formed characters of two and three bytes, by their lead byte and the ranges
        // of the bytes after it (no overlong form, no surrogate), each found in the table by
        // its code point; the rest the general way.
        const unsigned lead = bytes[at];
        const std::size_t left = size - at;
        std::size_t length = 0;
        char32_t codePoint = 0;
        if (lead >= 0xC2 && lead <= 0xDF && left >= 2 && (bytes[at + 1] & 0xC0) == 0x80) {
            length = 2;
            codePoint = (lead & 0x1F) << 6 | (bytes[at + 1] & 0x3F);
        } else if (lead >= 0xE0 && lead <= 0xEF && left >= 3 && (bytes[at + 1] & 0xC0) == 0x80 &&
                   (bytes[at + 2] & 0xC0) == 0x80 && (lead != 0xE0 || bytes[at + 1] >= 0xA0) &&
                   (lead != 0xED || bytes[at + 1] < 0xA0)) {
            length = 3;
            codePoint = (lead & 0x0F) << 12 | (bytes[at + 1] & 0x3F) << 6 | (bytes[at + 2] & 0x3F);
        }
        const PageForm* const form = toPage && length != 0 ? &(*forms_)[codePoint] : nullptr;
        if (!toPage && length != 0) {
            std::memcpy(output + written, text.data() + at, length);
            written += length;
        } else if (form != nullptr && (form->kind == PageForm::Kind::Byte ||
                                       (form->kind == PageForm::Kind::Near && form->size != 0 &&
                                        nearFormsWritten_ + nearForms != 0))) {
            // The page's byte, or a near form after the first, which alone is noted: the form's
            // whole room moved at once, as the character's bytes leave room for six.
            std::memcpy(output + written, form->bytes.data(), form->bytes.size());
            written += form->size;
            wider += form->wider;
            nearForms += form->kind == PageForm::Kind::Near ? 1 : 0;
        } else {
            size_ = written;
            lineWider_ += wider;
            nearFormsWritten_ += nearForms;
            wider = 0;
            nearForms = 0;
            length = length != 0 ? (putCharacter(text, at, length, codePoint), length)
                                 : putTheLongWay(text, at);
            written = size_;
        }
        at += length;
    }
    size_ = written;
    lineWider_ += wider;
    nearFormsWritten_ += nearForms;
}

std::size_t Transcoder::putTheLongWay(std::string_view text, std::size_t at) {
    const utf8::Decoded decoded = utf8::decode(text.substr(at));
    if (decoded.status == utf8::Decoded::Status::Complete) {
        putCharacter(text, at, decoded.length, decoded.codePoint);
        return decoded.length;
    }
    // Each byte of a character cut short or malformed is replaced on its own; a malformed one
    // ends before the byte that showed it, which may begin a character.
    const std::size_t invalid = std::max<std::size_t>(decoded.length, 1);
    invalidBytes_ += invalid;
    for (std::size_t i = 0; i < invalid; ++i) {
        replace(text, at + i, Replacement::Reason::InvalidByte, 0,
                static_cast<unsigned char>(text[at + i]));
    }
    return invalid;
}

void Transcoder::putCharacter(std::string_view text, std::size_t at, std::size_t length,
                              char32_t codePoint) {
    if (to_ == Encoding::Utf8) return put(text.substr(at, length));
    const PageForm none{};
    const PageForm& form = codePoint < PageForms::end ? (*forms_)[codePoint] : none;
    switch (form.kind) {
    case PageForm::Kind::Byte: return put(form.bytes[0]);
    case PageForm::Kind::Near:
        // A mark after an ASCII letter, which stands as the last byte written, may join it.
        if (form.size == 0 && at > 0 && size_ > 0 &&
            static_cast<unsigned char>(text[at - 1]) < 0x80) {
            if (const std::optional<std::string_view> joined =
                    joinedLetter(text[at - 1], codePoint)) {
                out_[size_ - 1] = joined->front();
                return noteNearForm(text, at, Replacement::Reason::JoinedMark, codePoint, *joined);
            }
        }
        put(form.form());
        lineWider_ += form.wider;
        return noteNearForm(text, at, Replacement::Reason::NearForm, codePoint, form.form());
    case PageForm::Kind::ControlGlyph:
        return replace(text, at, Replacement::Reason::ControlGlyph, codePoint,
                       static_cast<unsigned char>(form.bytes[0]));
    case PageForm::Kind::None: break;
    }
    replace(text, at, Replacement::Reason::NoForm, codePoint, 0);
}

void Transcoder::noteNearForm(std::string_view text, std::size_t at, Replacement::Reason reason,
                              char32_t codePoint, std::string_view form) {
    if (nearFormsWritten_++ == 0) {
        firstNearForm_ = Replacement{
            line_, charactersBefore_ + charactersIn(text.substr(0, at)) + 1, reason, codePoint, 0,
            form};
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
        first_ = Replacement{line_, charactersBefore_ + charactersIn(text.substr(0, at)) + 1,
                             reason, codePoint, byte};
    }
}

void Transcoder::put(std::string_view bytes) {
    std::copy(bytes.begin(), bytes.end(), out_ + size_);
    size_ += bytes.size();
}

}  // namespace vantrel
