#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// Whether the text rules look at sixteen bytes at once through the machine's vector unit (SSE2,
// which every x86-64 has) or a byte at a time is decided here and nowhere else. VANTREL_SCALAR
// (the CMake option VANTREL_VECTOR=OFF) builds every rule on the plain form, as a host without
// the vector unit gets it.
#if !defined(VANTREL_SCALAR) && (defined(__SSE2__) || defined(_M_X64))
#include <emmintrin.h>
#define VANTREL_SSE2 1
#endif

namespace vantrel::bytes16 {

// The bytes of a word.
inline constexpr std::size_t size = 16;

// A bit for each byte of a word, the first byte's the lowest.
using Mask = std::uint32_t;

// The plain form of every routine; also what the vector form is held to.
namespace scalar {

struct Word {
    std::array<unsigned char, size> bytes;
};

// The sixteen bytes at `from`, which need no alignment.
inline Word load(const char* from) {
    Word word{};
    std::memcpy(word.bytes.data(), from, size);
    return word;
}

// The bytes equal to any of `chars`.
template <typename... Chars>
Mask equalTo(const Word& word, Chars... chars) {
    static_assert((std::is_same_v<Chars, char> && ...));
    Mask mask = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (((word.bytes[i] == static_cast<unsigned char>(chars)) || ...)) mask |= Mask{1} << i;
    }
    return mask;
}

// The bytes below `low` or above `high`, as unsigned values.
inline Mask outside(const Word& word, unsigned char low, unsigned char high) {
    Mask mask = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (word.bytes[i] < low || word.bytes[i] > high) mask |= Mask{1} << i;
    }
    return mask;
}

// The bytes above ASCII: those with their top bit set.
inline Mask aboveAscii(const Word& word) { return outside(word, 0x00, 0x7F); }

}  // namespace scalar

#ifdef VANTREL_SSE2
namespace sse2 {

struct Word {
    __m128i bytes;
};

inline Word load(const char* from) {
    return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(from))};
}

template <typename... Chars>
Mask equalTo(const Word& word, Chars... chars) {
    static_assert((std::is_same_v<Chars, char> && ...));
    // One comparison with each character, and the bits of all of them taken at once.
    __m128i found = _mm_setzero_si128();
    ((found = _mm_or_si128(found, _mm_cmpeq_epi8(word.bytes, _mm_set1_epi8(chars)))), ...);
    return static_cast<Mask>(_mm_movemask_epi8(found));
}

inline Mask outside(const Word& word, unsigned char low, unsigned char high) {
    // SSE2 compares signed bytes only: moved by 80h - low, the range starts at -128, so a byte
    // is outside it when it is above the range's top moved likewise.
    const auto shift = static_cast<char>(0x80 - low);
    const auto top = static_cast<char>(high - low - 0x80);
    const __m128i moved = _mm_add_epi8(word.bytes, _mm_set1_epi8(shift));
    return static_cast<Mask>(_mm_movemask_epi8(_mm_cmpgt_epi8(moved, _mm_set1_epi8(top))));
}

inline Mask aboveAscii(const Word& word) {
    return static_cast<Mask>(_mm_movemask_epi8(word.bytes));
}

}  // namespace sse2

using sse2::aboveAscii;
using sse2::equalTo;
using sse2::load;
using sse2::outside;
using sse2::Word;
#else
using scalar::aboveAscii;
using scalar::equalTo;
using scalar::load;
using scalar::outside;
using scalar::Word;
#endif

}  // namespace vantrel::bytes16
