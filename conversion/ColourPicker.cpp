#include "conversion/ColourPicker.h"

namespace vantrel {

int ColourPicker::draw() {
    state_ = (state_ * 0xFD43FDu + 0xC39EC3u) & 0xFFFFFFu;
    // floor(7 * state / 2^24) + 1, formed exactly.
    return static_cast<int>((7u * state_) >> 24) + 1;
}

int ColourPicker::nextColour() {
    int candidate = draw();
    while (candidate == previous_) candidate = draw();
    previous_ = candidate;
    return candidate;
}

}  // namespace vantrel
