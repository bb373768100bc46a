#pragma once

#include <cstdint>

namespace vantrel {

// The colour of each line comes from a fixed 24-bit linear congruential series, so every run
// colours its lines alike. Index 1 is white; black is never chosen.
class ColourPicker {
public:
    // The series' own start; any other of its 2^24 states starts it elsewhere, since the series
    // passes through every state before it repeats.
    static constexpr std::uint32_t initialState = 0x050000;
    static constexpr std::uint32_t largestState = 0xFFFFFF;

    explicit ColourPicker(std::uint32_t state = initialState) : state_(state) {}

    // A colour index, 1 to 7, never the one returned by the call before. Inline for the copy
    // loop's sake.
    int nextColour() {
        int candidate = draw();
        while (candidate == previous_) candidate = draw();
        previous_ = candidate;
        return candidate;
    }

private:
    // One draw of the series: advances the state, then turns it into a candidate 1 to 7.
    int draw() {
        state_ = (state_ * 0xFD43FDu + 0xC39EC3u) & 0xFFFFFFu;
        // floor(7 * state / 2^24) + 1, formed exactly.
        return static_cast<int>((7u * state_) >> 24) + 1;
    }

    std::uint32_t state_;
    int previous_ = 0;
};

}  // namespace vantrel
