#pragma once
// The signals only POSIX has: job control and the terminal's window, and the broken pipe.

#include <memory>

struct sigaction;

namespace vantrel {

// True when SIGINT came where a break is only a key (SignalGuard's Break::Ignored): the
// keyboard takes it as the break key while a reply is typed, and passes over it elsewhere.
bool breakSignalPending();
// The same, and taken.
bool takeBreakSignal();

// Forgets a SIGPIPE recorded as the first terminating signal: the broken pipe it came with is
// taken as a write failure instead.
void forgetBrokenPipe();

// What happened to the terminal: a changed window size (SIGWINCH), a stop asked for (SIGTSTP),
// or a continue after a stop the program did not take itself (SIGCONT).
enum class TerminalSignal { None, WindowChanged, Stop, Continued };

// For its whole life: SIGWINCH, SIGTSTP and SIGCONT are only recorded, and interrupt a blocked
// read, which then returns to its caller that the terminal changed, so that the terminal's owner
// acts on them at its own level before it waits again; one ignored when the guard is made stays
// ignored. The destructor puts back the dispositions it found.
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
// before a resize.
TerminalSignal takeTerminalSignal();

// True, and taken, when a resize has been recorded; a stop or continue stays recorded.
bool takeWindowChange();

// False when a stop would be discarded: the process runs in the group of its session's leader,
// as a shell without job control starts it, where nothing could continue it; and when SIGTSTP
// was ignored when the program started, as a stop is then not wanted.
bool stopIsTaken();

// Stops the process as SIGTSTP's default action does; returns once it is continued, with the
// continue and any resize meanwhile taken, as the caller shows everything anew.
void stopProcess();

}  // namespace vantrel
