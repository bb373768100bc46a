#include "conversion/ProgressDots.h"

#include "console/TextConsole.h"

#include <array>

namespace vantrel {
namespace {

// Console cursor codes: nothing is printed for them.
constexpr char cursorRight = '\x1C';
constexpr char cursorLeft = '\x1D';

// The wipe of a stretch of `cells`: cursor-left, a blank and cursor-left again for each cell,
// then cursor-right over the first one.
template <int cells>
constexpr std::array<char, 3 * cells + 1> wipeOf() {
    std::array<char, 3 * cells + 1> items{};
    for (int i = 0; i < cells; ++i) {
        items[3 * i] = cursorLeft;
        items[3 * i + 1] = ' ';
        items[3 * i + 2] = cursorLeft;
    }
    items[3 * cells] = cursorRight;
    return items;
}

}  // namespace

// Every dot, blank and cursor code is an item of its own, so the console's fit rule and
// pending wrap carry the stretch across the row's edge and scroll the window when they must.
void ProgressDots::advance() {
    console_.print(".");
    if (++counter_ <= stretch) return;
    // The counter only ever passes the stretch by one, so the wipe is always the same.
    static constexpr auto wipe = wipeOf<stretch + 1>();
    console_.printEach({wipe.data(), wipe.size()});
    counter_ = 1;
}

}  // namespace vantrel
