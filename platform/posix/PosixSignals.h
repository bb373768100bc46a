#pragma once
// The signals only POSIX has: job control and the terminal's window, and the broken pipe.

#include <functional>
#include <memory>

struct sigaction;

namespace vantrel {

// Forgets a SIGPIPE recorded as the first terminating signal: the broken pipe it came with is
// taken as a write failure instead.
void forgetBrokenPipe();

// What happened to the terminal: a changed window size (SIGWINCH), a stop asked for (SIGTSTP),
// or a continue after a stop the program did not take itself (SIGCONT).
enum class TerminalSignal { None, WindowChanged, Stop, Continued };

// For its whole life: SIGWINCH, SIGTSTP and SIGCONT are only recorded, and interrupt a blocked
// read, so that the terminal's owner acts on them where the program waits. The destructor puts
// back the dispositions it found.
class TerminalSignalGuard {
public:
    TerminalSignalGuard();
    ~TerminalSignalGuard();
    TerminalSignalGuard(const TerminalSignalGuard&) = delete;
    TerminalSignalGuard& operator=(const TerminalSignalGuard&) = delete;

private:
    std::unique_ptr<struct sigaction[]> previous_;
};

// True when a terminal signal has been recorded and not yet taken; a flag test.
bool terminalSignalPending();

// The recorded terminal signal to act on first, taken: a stop before a continue, a continue
// (which also covers a resize meanwhile) before a resize.
TerminalSignal takeTerminalSignal();

// For its whole life, act is what a read waiting for a key or for a source does when a
// terminal signal interrupts it: the terminal's owner shows the screen anew there, and the
// read goes on.
class TerminalSignalAction {
public:
    explicit TerminalSignalAction(std::function<void()> act);
    ~TerminalSignalAction();
    TerminalSignalAction(const TerminalSignalAction&) = delete;
    TerminalSignalAction& operator=(const TerminalSignalAction&) = delete;
};

// Runs the action in place when a terminal signal is pending; a flag test otherwise.
void actOnTerminalSignal();

// Stops the process as SIGTSTP's default action does; returns once it is continued, with the
// continue and any resize meanwhile taken, as the caller shows everything anew.
void stopProcess();

}  // namespace vantrel
