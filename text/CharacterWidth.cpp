#include "text/CharacterWidth.h"

#include <algorithm>
#include <iterator>

#include "text/Utf8.h"

namespace vantrel::utf8 {
namespace {

struct CodePointRange {
    char32_t first;
    char32_t last;
};

#include "CharacterWidthTable.inc"

static_assert(std::ranges::is_sorted(zeroWidth, {}, &CodePointRange::first));
static_assert(std::ranges::is_sorted(doubleWidth, {}, &CodePointRange::first));

template <std::size_t size>
bool inRanges(const CodePointRange (&ranges)[size], char32_t codePoint) {
    const auto* const after = std::upper_bound(
        std::begin(ranges), std::end(ranges), codePoint,
        [](char32_t code, const CodePointRange& range) { return code < range.first; });
    return after != std::begin(ranges) && codePoint <= std::prev(after)->last;
}

// Calls each(start, columns) for every character of the text in order, until it returns false.
template <typename Each>
void eachCharacter(std::string_view text, Each&& each) {
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            if (!each(at, 1)) return;
            ++at;
            continue;
        }
        // An invalid byte is replaced by itself.
        const Decoded decoded = decode(text.substr(at));
        const bool whole = decoded.status == Decoded::Status::Complete;
        if (!each(at, whole ? columnsOf(decoded.codePoint) : 1)) return;
        at += whole ? decoded.length : 1;
    }
}

}  // namespace

int columnsOf(char32_t codePoint) {
    if (codePoint < 0x300) return 1;  // the first marks begin there
    if (inRanges(zeroWidth, codePoint)) return 0;
    return inRanges(doubleWidth, codePoint) ? 2 : 1;
}

std::size_t columnsOf(std::string_view text) {
    std::size_t columns = 0;
    eachCharacter(text, [&](std::size_t, int width) {
        columns += static_cast<std::size_t>(width);
        return true;
    });
    return columns;
}

std::size_t fittingBytes(std::string_view text, std::size_t columns) {
    std::size_t used = 0;
    std::size_t end = text.size();
    eachCharacter(text, [&](std::size_t at, int width) {
        used += static_cast<std::size_t>(width);
        if (used <= columns || width == 0) return true;
        end = at;
        return false;
    });
    return end;
}

}  // namespace vantrel::utf8
