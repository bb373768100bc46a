#include "conversion/StopBytes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>

namespace vantrel {
namespace {

using Marks = std::array<std::uint64_t, 16>;

bool marked(const Marks& marks, std::size_t i) { return (marks[i / 64] >> (i % 64)) & 1; }

bool isStop(char byte, bool lineFeeds, bool ctrlZ) {
    return byte == '\r' || byte == '\0' || (lineFeeds && byte == '\n') || (ctrlZ && byte == 0x1A);
}

// Every byte value, each of them on both sides of a sixteen bytes' and of a word's edge: CR and
// NUL, LF and Ctrl+Z marked as the rules say, and nothing else, not even a byte like a stop in
// its low bits.
TEST(StopBytes, MarkExactlyTheStopsOfTheRules) {
    std::array<char, 1024> text{};
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>((i * 7) % 256);
    for (bool lineFeeds : {false, true}) {
        for (bool ctrlZ : {false, true}) {
            const StopBytes stops(lineFeeds, ctrlZ);
            Marks marks{};
            stops.mark(text.data(), text.size(), marks.data());
            for (std::size_t i = 0; i < text.size(); ++i) {
                EXPECT_EQ(marked(marks, i), isStop(text[i], lineFeeds, ctrlZ))
                    << "byte " << i << ", " << lineFeeds << ctrlZ;
            }
        }
    }
}

TEST(StopBytes, MarkTheStopsOfRandomTexts) {
    std::mt19937 random(12);
    // Mostly stops and their neighbours in value, so that every word holds many.
    const std::array<char, 10> bytes{'\r', '\n', '\0',   0x1A,   0x1B,
                                     '\t', 'a',  '\x8d', '\x9a', '\xff'};
    std::uniform_int_distribution<std::size_t> pick(0, bytes.size() - 1);
    std::array<char, 1024> text{};
    for (int round = 0; round < 200; ++round) {
        for (char& byte : text) byte = bytes[pick(random)];
        const bool lineFeeds = round % 2 == 0;
        const bool ctrlZ = round % 4 < 2;
        const StopBytes stops(lineFeeds, ctrlZ);
        Marks marks{};
        stops.mark(text.data(), text.size(), marks.data());
        for (std::size_t i = 0; i < text.size(); ++i) {
            ASSERT_EQ(marked(marks, i), isStop(text[i], lineFeeds, ctrlZ))
                << "round " << round << ", byte " << i;
        }
    }
}

}  // namespace
}  // namespace vantrel
