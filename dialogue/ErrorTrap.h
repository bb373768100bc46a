#pragma once

#include <functional>
#include <optional>

#include "conversion/Ending.h"

namespace vantrel {

class Keyboard;
class OpenFiles;
class TextConsole;

// The one place where every way out of the run ends. An ordinary failure while the handler is
// not yet running goes to the handler, and the run then ends as a normal one does; anything
// else (a failure in the handler or in the end of the run, an internal failure, a break at a
// prompt) ends the run untrapped, with the failure named on the screen; a terminating signal
// ends it quietly. Every way out closes the open files, so buffered records are written out,
// and gives the screen back.
class ErrorTrap {
public:
    // interactive: neither standard input nor standard output is redirected, so the untrapped
    // end may wait for a key before the screen goes back to the shell. `pause` runs before the
    // keys typed ahead are thrown away, so that a key still held from the break goes by.
    ErrorTrap(TextConsole& console, OpenFiles& files, Keyboard& keyboard, bool interactive,
              std::function<void()> pause = pauseForHeldKeys);

    static void pauseForHeldKeys();

    void arm(std::function<void()> handler);

    // Runs the armed run to its end, by whichever way out it takes. Its ending carries the
    // terminating signal, if one arrived, for the process to die of.
    Ending run(const std::function<void()>& body);

    // The failure the handler is handling; nothing before one.
    const std::optional<Failure>& failure() const { return failure_; }

private:
    void take(const Failure& failure);
    Ending endRun(Ending ending);
    void awaitKeyToReturn();

    TextConsole& console_;
    OpenFiles& files_;
    Keyboard& keyboard_;
    bool interactive_;
    std::function<void()> pause_;
    std::function<void()> handler_;
    bool inHandler_ = false;
    std::optional<Failure> failure_;
};

}  // namespace vantrel
