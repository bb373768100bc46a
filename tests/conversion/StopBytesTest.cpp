#include "conversion/StopBytes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>

namespace vantrel {
namespace {

using Marks = std::array<std::uint64_t, 16>;

bool marked(const Marks& marks, std::size_t i) { return (marks[i / 64] >> (i % 64)) & 1; }

// Every byte value, each of them on both sides of a sixteen bytes' and of a word's edge: both
// ways mark CR and NUL, LF and Ctrl+Z as the rules say, and nothing else, not even a byte
// like a stop in its low bits.
TEST(StopBytes, MarkExactlyTheStopsOfTheRules) {
    std::array<char, 1024> text{};
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>((i * 7) % 256);
    for (bool lineFeeds : {false, true}) {
        for (bool ctrlZ : {false, true}) {
            const StopBytes stops(lineFeeds, ctrlZ);
            Marks fast{};
            Marks plain{};
            stops.mark(text.data(), text.size(), fast.data());
            stops.markByteByByte(text.data(), text.size(), plain.data());
            for (std::size_t i = 0; i < text.size(); ++i) {
                const char byte = text[i];
                const bool stop = byte == '\r' || byte == '\0' || (lineFeeds && byte == '\n') ||
                                  (ctrlZ && byte == 0x1A);
                EXPECT_EQ(marked(fast, i), stop) << "byte " << i << ", " << lineFeeds << ctrlZ;
                EXPECT_EQ(marked(plain, i), stop) << "byte " << i << ", " << lineFeeds << ctrlZ;
            }
        }
    }
}

TEST(StopBytes, BothWaysAgreeOnRandomTexts) {
    std::mt19937 random(12);
    // Mostly stops and their neighbours in value, so that every word holds many.
    const std::array<char, 10> bytes{'\r', '\n', '\0',   0x1A,   0x1B,
                                     '\t', 'a',  '\x8d', '\x9a', '\xff'};
    std::uniform_int_distribution<std::size_t> pick(0, bytes.size() - 1);
    std::array<char, 1024> text{};
    for (int round = 0; round < 200; ++round) {
        for (char& byte : text) byte = bytes[pick(random)];
        const StopBytes stops(round % 2 == 0, round % 4 < 2);
        Marks fast{};
        Marks plain{};
        stops.mark(text.data(), text.size(), fast.data());
        stops.markByteByByte(text.data(), text.size(), plain.data());
        ASSERT_EQ(fast, plain) << "round " << round;
    }
}

}  // namespace
}  // namespace vantrel
