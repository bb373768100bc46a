#include "dialogue/ErrorTrap.h"

#include <chrono>
#include <new>
#include <thread>
#include <utility>

#include "console/TextConsole.h"
#include "dialogue/OpenFiles.h"
#include "platform/Failure.h"
#include "platform/Keyboard.h"

namespace vantrel {

ErrorTrap::ErrorTrap(TextConsole& console, OpenFiles& files, Keyboard& keyboard, bool interactive,
                     std::function<void()> pause)
    : console_(console),
      files_(files),
      keyboard_(keyboard),
      interactive_(interactive),
      pause_(std::move(pause)) {}

void ErrorTrap::pauseForHeldKeys() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }

void ErrorTrap::arm(std::function<void()> handler) { handler_ = std::move(handler); }

Ending ErrorTrap::run(const std::function<void()>& body) {
    return endRun(attempt([&] {
        try {
            body();
        } catch (const Failure& failure) {
            if (!failure.ordinary() || inHandler_) throw;
            take(failure);
        } catch (const std::bad_alloc&) {
            if (inHandler_) throw;
            take(Failure(OutOfMemory, std::source_location::current()));
        }
    }));
}

void ErrorTrap::take(const Failure& failure) {
    inHandler_ = true;
    failure_ = failure;
    handler_();
}

// The one way out. After a step of the end that does not complete, only what every end owes
// is left: the files closed and the screen given back.
Ending ErrorTrap::endRun(Ending ending) {
    // A failure while the files are written out can no longer be handled: it ends untrapped.
    if (ending.completed()) ending = attempt([this] { files_.closeAll(); });
    bool quiet = ending.way == Ending::Way::Signal;
    // A terminating signal that comes while the run ends is still the one the process dies of.
    const auto noteSignal = [&](const Ending& end) {
        if (end.way != Ending::Way::Signal) return;
        quiet = true;
        if (ending.signal == 0) ending.signal = end.signal;
    };
    const auto then = [&](const std::function<void()>& step) {
        const Ending end = attempt(step);
        if (!end.completed()) quiet = true;
        noteSignal(end);
    };
    if (ending.failure) {
        then([&] {
            console_.lineEnd();
            console_.print(describe(*ending.failure));
            console_.lineEnd();
        });
    }
    // A file that cannot be written out has been released with what it held; the message
    // already tells.
    noteSignal(attempt([this] { files_.closeAll(); }));
    if (!quiet && interactive_ && !ending.completed()) then([this] { awaitKeyToReturn(); });
    then([this] { console_.finish(); });
    return ending;
}

void ErrorTrap::awaitKeyToReturn() {
    console_.lineEnd();
    console_.print("Hit any key to return to system");
    console_.flush();
    pause_();
    keyboard_.discardTypeAhead();
    console_.awaitAnyKey();
    console_.lineEnd();
}

}  // namespace vantrel
