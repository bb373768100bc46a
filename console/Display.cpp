#include "console/Display.h"

namespace vantrel {

Display::Display(Clock clock) : clock_(std::move(clock)), lastBatch_(clock_()) {}

void Display::itemWritten(Screen& screen) {
    // Reading the clock costs more than writing an item, and a conversion writes several items
    // per line: a look every few items keeps the screen just as live.
    if (++itemsSinceLook_ < itemsPerLook) return;
    itemsSinceLook_ = 0;
    auto now = clock_();
    if (now - lastBatch_ < batchInterval) return;
    lastBatch_ = now;
    flush(screen);
}

}  // namespace vantrel
