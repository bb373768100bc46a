#include "conversion/StopBytes.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VANTREL_SSE2 1
#endif

namespace vantrel {

StopBytes::StopBytes(bool lineFeeds, bool ctrlZ)
    : bytes_{'\r', '\0', lineFeeds ? '\n' : '\r', ctrlZ ? '\x1a' : '\0'} {}

void StopBytes::mark(const char* text, std::size_t size, std::uint64_t* marks) const {
#ifdef VANTREL_SSE2
    // One comparison with each stop byte gives a bit for each of sixteen bytes.
    const __m128i stops[4] = {_mm_set1_epi8(bytes_[0]), _mm_set1_epi8(bytes_[1]),
                              _mm_set1_epi8(bytes_[2]), _mm_set1_epi8(bytes_[3])};
    for (std::size_t word = 0; word * 64 < size; ++word) {
        std::uint64_t bits = 0;
        for (std::size_t step = 0; step < 4; ++step) {
            const __m128i bytes =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + word * 64 + step * 16));
            const __m128i found = _mm_or_si128(
                _mm_or_si128(_mm_cmpeq_epi8(bytes, stops[0]), _mm_cmpeq_epi8(bytes, stops[1])),
                _mm_or_si128(_mm_cmpeq_epi8(bytes, stops[2]), _mm_cmpeq_epi8(bytes, stops[3])));
            bits |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(found))}
                    << (step * 16);
        }
        marks[word] = bits;
    }
#else
    markByteByByte(text, size, marks);
#endif
}

void StopBytes::markByteByByte(const char* text, std::size_t size, std::uint64_t* marks) const {
    for (std::size_t word = 0; word * 64 < size; ++word) {
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < 64; ++i) {
            for (char stop : bytes_) {
                if (text[word * 64 + i] == stop) bits |= std::uint64_t{1} << i;
            }
        }
        marks[word] = bits;
    }
}

}  // namespace vantrel
