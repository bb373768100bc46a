#include "console/Display.h"

namespace vantrel {

Display::Display(Clock clock) : clock_(std::move(clock)), lastBatch_(clock_()) {}

// Reading the clock costs more than writing an item, and a conversion writes several items per
// line: a look every few items keeps the screen just as live.
void Display::lookAtClock(Screen& screen) {
    itemsSinceLook_ = 0;
    auto now = clock_();
    if (now - lastBatch_ < batchInterval) return;
    lastBatch_ = now;
    flush(screen);
}

}  // namespace vantrel
