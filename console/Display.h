#pragma once

#include <chrono>
#include <functional>
#include <string_view>

#include "console/Screen.h"

namespace vantrel {

enum class CursorShape { Hidden, Overtype, Insert };

// Shows the Screen on standard output. The screen changes freely; the display sends what
// changed in batches, each batch to the output in one call.
class Display {
public:
    using Output = std::function<void(std::string_view bytes)>;
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // Batches during output are sent at most this often.
    static constexpr std::chrono::milliseconds batchInterval{16};
    // The clock is looked at once in this many items: about 15 lines of a conversion.
    static constexpr int itemsPerLook = 64;

    explicit Display(Clock clock = std::chrono::steady_clock::now);
    virtual ~Display() = default;
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // Told after every item of output; sends a batch when the last one is old enough.
    void itemWritten(Screen& screen) { itemsWritten(screen, 1); }
    void itemsWritten(Screen& screen, int count) {
        itemsSinceLook_ += count;
        if (itemsSinceLook_ >= itemsPerLook) lookAtClock(screen);
    }

    // A line end is leaving the row; the row still holds what was written on it. Called in
    // the middle of a screen operation, so it may read the screen but must not send a batch.
    virtual void rowLeft(const Screen&, int /*row*/) {}
    // The text window is about to scroll: its first row still holds what leaves it. Called in
    // the middle of a screen operation, as rowLeft is.
    virtual void windowScrolling(const Screen&) {}
    // Sends what changed, the cursor hidden while it is drawn (a terminal's display shows it
    // again after each batch, so that a program killed between batches leaves it shown).
    virtual void flush(Screen& screen) = 0;
    // Sends what changed before a key is awaited, with the cursor shown in that shape where the
    // display can show shapes without leaving them behind (the Windows console's cells).
    virtual void awaitKey(Screen& screen, CursorShape cursor) = 0;
    // Sends bytes to the output as they are (a file written to the console), after what the
    // screen holds so far.
    virtual void writeThrough(Screen& screen, std::string_view bytes) = 0;
    // Sends the last batch and leaves the output ready for whatever comes after the program.
    virtual void finish(Screen& screen) = 0;

private:
    void lookAtClock(Screen& screen);

    Clock clock_;
    std::chrono::steady_clock::time_point lastBatch_;
    int itemsSinceLook_ = 0;
};

}  // namespace vantrel
