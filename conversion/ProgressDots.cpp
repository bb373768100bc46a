#include "conversion/ProgressDots.h"

#include "console/TextConsole.h"

namespace vantrel {
namespace {

// Console cursor codes: nothing is printed for them.
constexpr char cursorRight[] = "\x1C";
constexpr char cursorLeft[] = "\x1D";

}  // namespace

// Every dot, blank and cursor code is an item of its own, so the console's fit rule and
// pending wrap carry the stretch across the row's edge and scroll the window when they must.
void ProgressDots::advance() {
    console_.print(".");
    if (++counter_ <= stretch) return;
    for (int i = 0; i < counter_; ++i) {
        console_.print(cursorLeft);
        console_.print(" ");
        console_.print(cursorLeft);
    }
    console_.print(cursorRight);
    counter_ = 1;
}

}  // namespace vantrel
