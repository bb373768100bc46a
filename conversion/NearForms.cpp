#include "conversion/NearForms.h"

#include <algorithm>
#include <iterator>

namespace vantrel {
namespace {

struct NearForm {
    char16_t codePoint;
    char form[7];  // ended by 0
};

// In order of code point.
constexpr NearForm table[] = {
#include "NearFormTable.inc"
};

static_assert(std::ranges::is_sorted(table, {}, &NearForm::codePoint));

}  // namespace

std::optional<std::string_view> nearForm(char32_t codePoint) {
    const auto* const found = std::ranges::lower_bound(
        table, codePoint, {}, [](const NearForm& near) { return char32_t{near.codePoint}; });
    if (found == std::end(table) || found->codePoint != codePoint) return std::nullopt;
    return std::string_view(found->form);
}

}  // namespace vantrel
