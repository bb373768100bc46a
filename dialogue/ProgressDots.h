#pragma once

#include "console/TextConsole.h"

namespace vantrel {

// The running row of dots behind "Writing <name>": a stretch of dots that wipes itself and
// starts again, so the row never fills up however long the source is.
class ProgressDots {
public:
    explicit ProgressDots(TextConsole& console) : console_(console) {}

    // Inline for the copy loop's sake, which calls it for every line.
    void advance() {
        console_.print(".");
        if (++counter_ > stretch) wipe();
    }

private:
    void wipe();

    // The first stretch grows to 14 dots; after each wipe the cursor steps over one blank cell,
    // so every later stretch holds 13.
    static constexpr int stretch = 13;

    TextConsole& console_;
    int counter_ = 0;  // cells of the current stretch the dots have covered
};

}  // namespace vantrel
