#pragma once

#include <cstdint>

namespace vantrel {

// The colour of each line comes from a fixed 24-bit linear congruential series, so every run
// colours its lines alike. Index 1 is white; black is never chosen.
class ColourPicker {
public:
    // A colour index, 1 to 7, never the one returned by the call before.
    int nextColour();

private:
    static constexpr std::uint32_t initialState = 0x050000;

    // One draw of the series: advances the state, then turns it into a candidate 1 to 7.
    int draw();

    std::uint32_t state_ = initialState;
    int previous_ = 0;
};

}  // namespace vantrel
