#pragma once

#include <optional>
#include <string_view>

namespace vantrel {

// The near form in code page 437 of a character from U+00A0 to U+FFFF that the code page lacks
// or has only on a control byte: a typographic quote as '"', a dash as '-' or "--", "(TM)", a
// letter without the mark the code page lacks ('c' for c with caron, an o with umlaut for o
// with double acute), nothing for a combining mark. Printable bytes only; at most six. Nothing
// when the character has no near form either.
std::optional<std::string_view> nearForm(char32_t codePoint);

// The letter of code page 437 that an ASCII letter followed by a combining mark makes, as in a
// text written decomposed (e and U+0301: e acute, 82h), or nothing when the page has none.
std::optional<std::string_view> joinedLetter(char letter, char32_t mark);

}  // namespace vantrel
