#include "conversion/NearForms.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace vantrel {
namespace {

struct NearForm {
    char16_t codePoint;
    char form[7];  // ended by 0
};

struct JoinedLetter {
    char16_t mark;
    char letter;
    char joined[2];  // ended by 0
};

// nearForms in order of code point, joinedLetters of mark and then letter.
#include "NearFormTable.inc"

constexpr std::pair<char32_t, char> keyOf(const JoinedLetter& joined) {
    return {joined.mark, joined.letter};
}

static_assert(std::ranges::is_sorted(nearForms, {}, &NearForm::codePoint));
static_assert(std::ranges::is_sorted(joinedLetters, {}, keyOf));

}  // namespace

std::optional<std::string_view> nearForm(char32_t codePoint) {
    const auto* const found =
        std::lower_bound(std::begin(nearForms), std::end(nearForms), codePoint,
                         [](const NearForm& near, char32_t code) { return near.codePoint < code; });
    if (found == std::end(nearForms) || found->codePoint != codePoint) return std::nullopt;
    return std::string_view(found->form);
}

std::optional<std::string_view> joinedLetter(char letter, char32_t mark) {
    const std::pair<char32_t, char> key(mark, letter);
    const auto* const found =
        std::lower_bound(std::begin(joinedLetters), std::end(joinedLetters), key,
                         [](const JoinedLetter& joined, const std::pair<char32_t, char>& wanted) {
                             return keyOf(joined) < wanted;
                         });
    if (found == std::end(joinedLetters) || keyOf(*found) != key) return std::nullopt;
    return std::string_view(found->joined);
}

}  // namespace vantrel
