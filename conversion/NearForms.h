#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vantrel {

// Whether a character that code page 437 lacks is written in a near form: no ('?'), yes (the
// closest spelling, which may take more columns: "--" for an em dash), or narrow (a form that
// takes the character's own columns: '-' for an em dash, '?' where none does).
enum class NearFormRule : std::uint8_t { No, Yes, Narrow };

// The letter of code page 437 that an ASCII letter followed by a combining mark makes, as in a
// text written decomposed (e and U+0301: e acute), or nothing when the page has none.
std::optional<std::string_view> joinedLetter(char letter, char32_t mark);

// What a character from U+0080 to U+FFFF becomes in code page 437 under a near-form rule. A near
// form is given to a character from U+00A0 to U+FFFF that the code page lacks or has only on a
// control byte: a typographic quote as '"', a dash as '-' or "--", "(TM)", a letter without the
// mark the code page lacks ('c' for c with caron, an o with umlaut for o with double acute),
// nothing for a combining mark; printable bytes only, at most six. Narrow forms are of at most
// one byte for a character of one column, with a blank after it for a wide one, none for one of
// no columns.
struct PageForm {
    enum class Kind : std::uint8_t {
        None,          // no form: '?'
        Byte,          // its printable byte, bytes[0]
        ControlGlyph,  // its glyph stands on the control byte bytes[0]: '?'
        Near,          // its near form, the first `size` bytes (none for a combining mark)
    };
    Kind kind = Kind::None;
    std::uint8_t size = 0;
    // The columns the form takes beyond the character's own: a near form of several bytes for
    // a character of one column takes more, one for a wide character fewer.
    std::int8_t wider = 0;
    std::array<char, 6> bytes{};

    std::string_view form() const { return {bytes.data(), size}; }
};

// Every character of the Basic Multilingual Plane from U+0080 on, looked up by its code point.
class PageForms {
public:
    static constexpr char32_t end = 0x10000;  // no character from here on has a form

    // The table of the rule, made once.
    static const PageForms& of(NearFormRule rule);

    const PageForm& operator[](char32_t codePoint) const { return forms_[codePoint]; }

private:
    explicit PageForms(NearFormRule rule);

    std::array<PageForm, end> forms_{};
};

}  // namespace vantrel
