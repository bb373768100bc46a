#include "conversion/NearForms.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "text/CharacterWidth.h"
#include "text/CodePage437.h"
#include "text/Utf8.h"

namespace vantrel {
namespace {

struct NearForm {
    char16_t codePoint;
    char form[7];    // ended by 0
    char narrow[2];  // ended by 0; "?" when no form keeps the column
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

// What the rule writes for the character: null where the narrow rule has no form that keeps its
// column. (A pointer, not an optional: clang-tidy's optional-access analysis of the table's loop
// does not end.)
const char* formOf(const NearForm& near, NearFormRule rule) {
    if (rule != NearFormRule::Narrow) return near.form;
    return std::string_view(near.narrow) == "?" ? nullptr : near.narrow;
}

}  // namespace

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

const PageForms& PageForms::of(NearFormRule rule) {
    // Each made when first asked for: a run uses one.
    switch (rule) {
    case NearFormRule::No: {
        static const PageForms none(rule);
        return none;
    }
    case NearFormRule::Yes: {
        static const PageForms near(rule);
        return near;
    }
    case NearFormRule::Narrow: break;
    }
    static const PageForms narrow(rule);
    return narrow;
}

PageForms::PageForms(NearFormRule rule) {
    for (int b = 0x01; b <= 0xFF; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        const char32_t codePoint = utf8::decode(cp437::glyph(byte)).codePoint;
        if (codePoint < 0x80 || codePoint >= end) continue;
        PageForm& form = forms_[codePoint];
        form.kind = cp437::isControl(byte) ? PageForm::Kind::ControlGlyph : PageForm::Kind::Byte;
        form.size = 1;
        form.bytes[0] = static_cast<char>(byte);
    }
    if (rule == NearFormRule::No) return;
    for (const NearForm& near : nearForms) {
        const char* const written = formOf(near, rule);
        if (written == nullptr) continue;
        const std::string_view text(written);
        const int columns = utf8::columnsOf(near.codePoint);
        PageForm& form = forms_[near.codePoint];
        form.kind = PageForm::Kind::Near;
        std::ranges::copy(text, form.bytes.begin());
        form.size = static_cast<std::uint8_t>(text.size());
        if (rule == NearFormRule::Narrow) {
            // As many columns as the character: a wide one's form gets a blank after it, and a
            // character of none (a format character) is left out.
            if (columns == 0) form.size = 0;
            if (columns == 2 && form.size == 1) form.bytes[form.size++] = ' ';
        }
        form.wider = static_cast<std::int8_t>(form.size - columns);
    }
}

}  // namespace vantrel
