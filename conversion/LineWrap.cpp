#include "conversion/LineWrap.h"

#include <bit>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VANTREL_SSE2 1
#endif

namespace vantrel {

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
