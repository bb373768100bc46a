#pragma once
// The signals both hosts have, or stand-ins for them; POSIX's own are in posix/PosixSignals.h.

#include <memory>

namespace vantrel {

// Thrown when the user breaks off the program at a prompt, where a break is only a key.
struct BreakRequested {};

// Thrown when a terminating signal (SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, and SIGINT where it ends
// the program) has arrived: the run unwinds and ends as the end of run does, then the process dies
// of the same signal (dieOf).
struct Terminated {
    int signal;
};

// For its whole life: break checking is off, so SIGINT (kill -INT, Ctrl+C where the terminal
// sends it) only stands for the break key while a reply is typed, and is passed over elsewhere;
// SIGXFSZ is ignored, so an exceeded file-size limit is a short write, that is a full disk;
// SIGTERM, SIGHUP, SIGPIPE and SIGQUIT are only recorded, and interrupt a blocked read or write.
// Where a break is to end the program (a conversion from the command line), SIGINT is recorded
// as the terminating ones are and SIGQUIT keeps its disposition. A signal that is ignored when the
// guard is made (under nohup, in a background job, after `trap '' PIPE`) stays ignored, so a broken
// pipe is then a write failure. The destructor puts back the dispositions it found.
class SignalGuard {
public:
    enum class Break { Ignored, Terminates };

    explicit SignalGuard(Break onBreak = Break::Ignored);
    ~SignalGuard();
    SignalGuard(const SignalGuard&) = delete;
    SignalGuard& operator=(const SignalGuard&) = delete;

private:
    struct Previous;  // what the host had before, to put back
    std::unique_ptr<Previous> previous_;
};

// Throws Terminated when a terminating signal has been recorded; nearly free otherwise.
void throwIfSignalled();

// Dies of the signal with its default action. Called last, after the files are closed and
// the terminal is given back.
[[noreturn]] void dieOf(int signal);

}  // namespace vantrel
