#include "conversion/LineEndMarks.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VANTREL_SSE2 1
#endif

namespace vantrel {

LineEndMarks markLineEnds(const char* block, bool lineFeeds) {
#ifdef VANTREL_SSE2
    // One comparison with each line end gives a bit for each of sixteen bytes.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    LineEndMarks marks{};
    for (std::size_t word = 0; word < marks.size(); ++word) {
        for (std::size_t step = 0; step < 4; ++step) {
            const __m128i bytes =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + word * 64 + step * 16));
            __m128i ends = _mm_cmpeq_epi8(bytes, cr);
            if (lineFeeds) ends = _mm_or_si128(ends, _mm_cmpeq_epi8(bytes, lf));
            marks[word] |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(ends))}
                           << (step * 16);
        }
    }
    return marks;
#else
    return markLineEndsByteByByte(block, lineFeeds);
#endif
}

LineEndMarks markLineEndsByteByByte(const char* block, bool lineFeeds) {
    LineEndMarks marks{};
    for (std::size_t i = 0; i < markedBlockSize; ++i) {
        if (block[i] == '\r' || (lineFeeds && block[i] == '\n')) {
            marks[i / 64] |= std::uint64_t{1} << (i % 64);
        }
    }
    return marks;
}

}  // namespace vantrel
