#include "dialogue/ProgressDots.h"

#include "console/ControlCodes.h"

namespace vantrel {

// Every dot and cursor code is an item of its own, and the wipe does what cursor-left, blank,
// cursor-left items would, so the console's fit rule and pending wrap carry the stretch across
// the row's edge and scroll the window when they must.
void ProgressDots::wipe() {
    console_.blankBack(counter_);
    console_.print(control::item(control::cursorRight));
    counter_ = 1;
}

}  // namespace vantrel
