#include "console/Display.h"

namespace vantrel {

Display::Display(Clock clock) : clock_(std::move(clock)), lastBatch_(clock_()) {}

void Display::itemWritten(Screen& screen) {
    // The steady clock is read without a system call on Linux: cheap enough once per item.
    auto now = clock_();
    if (now - lastBatch_ < batchInterval) return;
    lastBatch_ = now;
    flush(screen);
}

}  // namespace vantrel
