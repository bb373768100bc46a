#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "conversion/LineSlack.h"

#include "conversion/NearForms.h"

namespace vantrel {

enum class Encoding : std::uint8_t { Cp437, Utf8 };

// "cp437", "utf-8" or "utf8", in any case.
std::optional<Encoding> encodingNamed(std::string_view name);

// A place where the text could not be written as it stood and a replacement was written.
struct Replacement {
    enum class Reason : std::uint8_t {
        NoForm,        // the character is not in code page 437
        ControlGlyph,  // its code page 437 byte is a control code: byte
        InvalidByte,   // byte is not valid UTF-8
        ControlCode,   // a control code where only text may stand: codePoint
        NearForm,      // the character is not in code page 437 but `form` is near it
        JoinedMark,    // a combining mark that made the letter before it `form`
    };
    std::uint64_t line = 0;    // from 1
    std::uint64_t column = 0;  // characters from 1, each invalid byte one character
    Reason reason = Reason::NoForm;
    char32_t codePoint = 0;
    unsigned char byte = 0;
    std::string_view form{};  // code page 437, for NearForm
};

// "U+2603 has no code page 437 form"
std::string describeWhat(const Replacement& replacement);
// "line 12, column 5: U+2603 has no code page 437 form"
std::string describe(const Replacement& replacement);
// The same, followed by ", written as '?'" (or U+FFFD); for a near form
// "line 3, column 1: U+201C written as '\"'", for a joined mark
// "line 3, column 5: U+0301 joined to the letter before, written as 'é'".
std::string describeWritten(const Replacement& replacement, Encoding target);
// "3 characters replaced by '?'"
std::string describeCount(std::uint64_t replaced, Encoding target);
// "3 characters written in a near form"
std::string describeNearFormCount(std::uint64_t written);

// A line that near forms made wider than it was written, in columns.
struct Widening {
    std::uint64_t line = 0;  // from 1
    std::uint64_t columns = 0;
};
// "line 3 is 2 columns wider than written (near forms); --near-forms=narrow keeps the widths"
std::string describe(const Widening& widening);
// "4 lines wider than written"
std::string describeWidenedCount(std::uint64_t lines);

// Turns the text of each source line from one encoding into another. In a code page 437
// target only printable bytes are made, besides the control codes that were in the source as
// themselves: a character whose glyph stands on a control byte would be taken as that control
// by every viewer. Whatever cannot be written becomes '?' (code page 437) or U+FFFD (UTF-8);
// with near forms, a character that code page 437 lacks becomes its near form first, and a
// combining mark joins the ASCII letter before it where the page has the two as one letter
// (conversion/NearForms.h), counted apart, as are the lines that near forms made wider.
class Transcoder {
public:
    Transcoder(Encoding from, Encoding to, NearFormRule nearForms = NearFormRule::No)
        : from_(from),
          to_(to),
          // Made only where it is read, for a run that needs it: it takes 640 KiB.
          forms_(from == Encoding::Utf8 && to == Encoding::Cp437 ? &PageForms::of(nearForms)
                                                                 : nullptr) {}

    // True for code page 437 both ways: every byte stands as it is and convert need not be called.
    bool passesBytes() const { return from_ == Encoding::Cp437 && to_ == Encoding::Cp437; }

    // A new source: lines count from 1 again, its byte order mark is dropped, nothing replaced.
    void startSource();
    // The next line's text in the target encoding; valid until the next call. With `goesOn`,
    // the text is a piece of a line that the next call goes on with; a piece ends where a
    // character does.
    SlackText convert(std::string_view line, bool goesOn = false);

    std::uint64_t replaced() const { return replaced_; }
    std::uint64_t invalidBytes() const { return invalidBytes_; }
    const std::optional<Replacement>& firstReplacement() const { return first_; }
    std::uint64_t nearForms() const { return nearFormsWritten_; }
    const std::optional<Replacement>& firstNearForm() const { return firstNearForm_; }
    std::uint64_t widenedLines() const { return widenedLines_; }
    const std::optional<Widening>& firstWidening() const { return firstWidening_; }

private:
    void fromUtf8(std::string_view text);
    // The character of `length` bytes at `at` of the text.
    void putCharacter(std::string_view text, std::size_t at, std::size_t length,
                      char32_t codePoint);
    // What the character or the bytes that form none at `at` become, the general way; the
    // bytes taken.
    std::size_t putTheLongWay(std::string_view text, std::size_t at);
    void replace(std::string_view text, std::size_t at, Replacement::Reason reason,
                 char32_t codePoint, unsigned char byte);
    void noteNearForm(std::string_view text, std::size_t at, Replacement::Reason reason,
                      char32_t codePoint, std::string_view form);
    void put(char byte) { out_[size_++] = byte; }
    void put(std::string_view bytes);

    Encoding from_;
    Encoding to_;
    const PageForms* forms_;  // of a UTF-8 source into code page 437
    std::uint64_t line_ = 0;
    bool goesOn_ = false;                 // the last text was a piece of a line that goes on
    std::uint64_t charactersBefore_ = 0;  // of the line, before the piece being converted
    std::uint64_t replaced_ = 0;
    std::uint64_t invalidBytes_ = 0;
    std::optional<Replacement> first_;
    std::uint64_t nearFormsWritten_ = 0;
    std::optional<Replacement> firstNearForm_;
    std::int64_t lineWider_ = 0;  // columns the near forms of the line added
    std::uint64_t widenedLines_ = 0;
    std::optional<Widening> firstWidening_;
    // Grown, never shrunk: a line of the longest kind takes it to its full size once, so the
    // lines after it cost no allocation.
    SlackBuffer output_;
    char* out_ = nullptr;  // the room of the line being converted
    std::size_t size_ = 0;
};

}  // namespace vantrel
