#include "conversion/LineEndMarks.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>

namespace vantrel {
namespace {

using Block = std::array<char, markedBlockSize>;

bool marked(const LineEndMarks& marks, std::size_t i) { return (marks[i / 64] >> (i % 64)) & 1; }

// Line ends at the first and last byte, on both sides of each word's edge and of each sixteen
// bytes' edge, next to the bytes a careless comparison takes for them.
TEST(LineEndMarks, MarkEveryCrAndWithLineFeedsEveryLfAndNothingElse) {
    Block block{};
    block.fill('x');
    for (std::size_t i : {0, 15, 16, 63, 64, 127, 200, 511}) block[i] = '\r';
    for (std::size_t i : {1, 62, 65, 300, 510}) block[i] = '\n';
    block[2] = static_cast<char>('\r' | 0x80);
    block[3] = static_cast<char>('\n' | 0x80);
    block[4] = '\0';
    block[5] = 0x1A;
    for (bool lineFeeds : {false, true}) {
        for (auto mark : {markLineEnds, markLineEndsByteByByte}) {
            const LineEndMarks marks = mark(block.data(), lineFeeds);
            for (std::size_t i = 0; i < block.size(); ++i) {
                const bool end = block[i] == '\r' || (lineFeeds && block[i] == '\n');
                EXPECT_EQ(marked(marks, i), end) << "byte " << i << ", line feeds " << lineFeeds;
            }
        }
    }
}

TEST(LineEndMarks, BothWaysAgreeOnRandomBlocks) {
    std::mt19937 random(12);
    // Mostly line ends and their neighbours in value, so that every word holds many.
    const std::array<char, 8> bytes{'\r', '\n', '\f', '\x0e', 'a', '\0', '\x8d', '\x8a'};
    std::uniform_int_distribution<std::size_t> pick(0, bytes.size() - 1);
    Block block{};
    for (int round = 0; round < 200; ++round) {
        for (char& byte : block) byte = bytes[pick(random)];
        for (bool lineFeeds : {false, true}) {
            ASSERT_EQ(markLineEnds(block.data(), lineFeeds),
                      markLineEndsByteByByte(block.data(), lineFeeds))
                << "round " << round << ", line feeds " << lineFeeds;
        }
    }
}

}  // namespace
}  // namespace vantrel
