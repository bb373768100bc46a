#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vantrel {

// Where the line ends of a 512-byte block lie: bit i % 64 of word i / 64 is set where byte i is
// a CR, or with `lineFeeds` a CR or an LF. Marked once a block, so that the end of each line is
// found with a few instructions instead of a scan.
using LineEndMarks = std::array<std::uint64_t, 8>;
constexpr std::size_t markedBlockSize = 64 * std::tuple_size_v<LineEndMarks>;

// Sixteen bytes at a time where the machine has SSE2; otherwise markLineEndsByteByByte.
LineEndMarks markLineEnds(const char* block, bool lineFeeds);
// The same marks, a byte at a time, on any machine.
LineEndMarks markLineEndsByteByByte(const char* block, bool lineFeeds);

}  // namespace vantrel
