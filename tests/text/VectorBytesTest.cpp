#include "text/VectorBytes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <random>
#include <vector>

namespace vantrel {
namespace {

#ifdef VANTREL_SSE2

// What each routine says of a word, on the questions the text rules ask and on the edges of
// the signed and unsigned orders: NUL, 7Fh, 80h and FFh. Unqualified, the calls are the word's
// own form's.
constexpr std::array questions{
    "tab",
    "CR, NUL, 7Fh or FFh",
    "outside 20h to 7Eh",
    "outside 00h to 7Fh",
    "outside 80h to FFh",
    "outside 7Fh to 80h",
    "outside 41h alone",
    "outside nothing",
    "above ASCII",
};

template <typename Word>
std::array<bytes16::Mask, questions.size()> answers(const Word& word) {
    return {equalTo(word, '\t'),       equalTo(word, '\r', '\0', '\x7f', '\xff'),
            outside(word, 0x20, 0x7E), outside(word, 0x00, 0x7F),
            outside(word, 0x80, 0xFF), outside(word, 0x7F, 0x80),
            outside(word, 0x41, 0x41), outside(word, 0x00, 0xFF),
            aboveAscii(word)};
}

// Both forms give the same mask for every word of a text, read from every offset (so from
// every alignment).
void expectTwinsEqual(const std::vector<char>& text, const char* what) {
    for (std::size_t at = 0; at + bytes16::size <= text.size(); ++at) {
        const auto vector = answers(bytes16::sse2::load(text.data() + at));
        const auto plain = answers(bytes16::scalar::load(text.data() + at));
        for (std::size_t i = 0; i < questions.size(); ++i) {
            ASSERT_EQ(vector[i], plain[i]) << questions[i] << ", " << what << ", at " << at;
        }
    }
}

TEST(VectorBytes, EveryByteValueGivesWhatThePlainFormGives) {
    // Each value beside every other once, in words that start anywhere.
    std::vector<char> text;
    for (int step : {1, 7, 101}) {
        for (int i = 0; i < 256 + 16; ++i) text.push_back(static_cast<char>((i * step) % 256));
    }
    expectTwinsEqual(text, "every value");
}

TEST(VectorBytes, RandomTextsGiveWhatThePlainFormGives) {
    std::mt19937 random(35);
    // Mostly the values at the ranges' edges, so that every word mixes them.
    const std::array<char, 14> edges{'\0', '\t',   '\r',   0x1F,   ' ',    '!',    'A',
                                     '@',  '\x7e', '\x7f', '\x80', '\x81', '\xfe', '\xff'};
    std::uniform_int_distribution<std::size_t> edge(0, edges.size() - 1);
    std::uniform_int_distribution<int> any(0, 255);
    std::vector<char> text(256);
    for (int round = 0; round < 100; ++round) {
        for (char& byte : text) {
            byte = round % 2 == 0 ? edges[edge(random)] : static_cast<char>(any(random));
        }
        expectTwinsEqual(text, round % 2 == 0 ? "edges" : "any bytes");
    }
}

#else

TEST(VectorBytes, EveryByteValueGivesWhatThePlainFormGives) {
    GTEST_SKIP() << "built without the vector form: the plain form is the only one";
}

#endif

}  // namespace
}  // namespace vantrel
