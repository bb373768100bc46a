#include "conversion/LineWrap.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VANTREL_SSE2 1
#endif

namespace vantrel {
namespace {

constexpr std::size_t wordSize = 16;
constexpr std::size_t runSize = 2 * wordSize;  // the bytes that tabsAhead() looks at

#ifdef VANTREL_SSE2
unsigned tabsOfWord(const char* from) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t'))));
}
#endif

// Bit i set when the byte at+i of the text is a tab, for the next 32 bytes or as many as are
// left. From the last bytes of a text at least a word long, so nothing past its end is read.
std::uint32_t tabsAhead(std::string_view text, std::size_t at) {
    const std::size_t left = text.size() - at;
#ifdef VANTREL_SSE2
    if (text.size() >= runSize) {
        const std::size_t from = std::min(at, text.size() - runSize);
        const char* const bytes = text.data() + from;
        return (tabsOfWord(bytes) | tabsOfWord(bytes + wordSize) << wordSize) >> (at - from);
    }
    if (text.size() >= wordSize) {
        // The whole text, by its first word and its last.
        const std::size_t last = text.size() - wordSize;
        return (tabsOfWord(text.data()) | tabsOfWord(text.data() + last) << last) >> at;
    }
#endif
    std::uint32_t tabs = 0;
    for (std::size_t i = 0; i < std::min(left, runSize); ++i) {
        if (text[at + i] == '\t') tabs |= 1U << i;
    }
    return tabs;
}

}  // namespace

std::size_t LineWrap::overflowOfBytes(std::string_view line, std::size_t start) const {
    std::size_t column = 0;
    for (std::size_t at = start; at < line.size();) {
        // The bytes up to the next tab, up to 32 of them, at once: they are a column each.
        const std::uint32_t tabs = tabsAhead(line, at);
        const std::size_t plain = tabs == 0 ? std::min(line.size() - at, runSize)
                                            : static_cast<std::size_t>(std::countr_zero(tabs));
        if (column + plain > columns_) return at + (columns_ - column);
        column += plain;
        at += plain;
        if (tabs == 0) continue;
        const std::size_t next = nextTabStop(column);
        if (next > columns_ && at != start) return at;
        column = next;
        ++at;
    }
    return std::string_view::npos;
}

std::size_t LineWrap::lastBlank(std::string_view text) {
    std::size_t end = text.size();
#ifdef VANTREL_SSE2
    // Sixteen bytes at a time from the end: words run to tens of characters.
    for (; end >= 16; end -= 16) {
        const __m128i bytes =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + end - 16));
        const auto blanks = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')),
                                           _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')))));
        if (blanks != 0) return end - 16 + 31 - static_cast<std::size_t>(std::countl_zero(blanks));
    }
#endif
    while (end > 0 && text[end - 1] != ' ' && text[end - 1] != '\t') --end;
    return end == 0 ? std::string_view::npos : end - 1;
}

}  // namespace vantrel
