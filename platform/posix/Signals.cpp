#include "platform/Signals.h"

#include "platform/posix/PosixSignals.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdlib>

namespace vantrel {
namespace {

// Where a break is only a key: SIGINT stands for the break key while a reply is typed, SIGQUIT
// ends the run as SIGTERM does. Where a break ends the program, SIGINT ends it as the others do
// and SIGQUIT keeps its disposition.
constexpr std::array breaks = {SIGINT, SIGQUIT, SIGXFSZ};
constexpr std::array terminating = {SIGTERM, SIGHUP, SIGPIPE};

// Read by every thread of the run, and lock-free, so that the handler may set it.
std::atomic<int> recorded{0};
static_assert(std::atomic<int>::is_always_lock_free);

volatile sig_atomic_t breakAsked = 0;

extern "C" void recordSignal(int signal) {
    int none = 0;
    recorded.compare_exchange_strong(none, signal);
}

extern "C" void recordBreak(int) { breakAsked = 1; }

// Gives the signal `action` unless it was ignored when the program started, as nohup, a
// background job or `trap '' PIPE` leave it: such a signal stays ignored. `previous` is what
// it had, to put back.
void take(int signal, const struct sigaction& action, struct sigaction& previous) {
    sigaction(signal, nullptr, &previous);
    if (previous.sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
}

}  // namespace

struct SignalGuard::Previous {
    std::array<struct sigaction, breaks.size() + terminating.size()> actions;
};

SignalGuard::SignalGuard(Break onBreak) : previous_(std::make_unique<Previous>()) {
    struct sigaction ignore {};
    sigemptyset(&ignore.sa_mask);
    ignore.sa_handler = SIG_IGN;
    // Without SA_RESTART, so that a read waiting for a key returns EINTR and the signal is seen.
    struct sigaction record = ignore;
    record.sa_handler = recordSignal;
    struct sigaction asBreak = ignore;
    asBreak.sa_handler = recordBreak;
    const bool breakEnds = onBreak == Break::Terminates;
    breakAsked = 0;
    std::size_t slot = 0;
    for (int signal : breaks) {
        struct sigaction& previous = previous_->actions[slot++];
        if (signal == SIGXFSZ) {
            take(signal, ignore, previous);
        } else if (breakEnds && signal == SIGQUIT) {
            sigaction(signal, nullptr, &previous);  // only read, to put back as it is
        } else {
            take(signal, breakEnds || signal == SIGQUIT ? record : asBreak, previous);
        }
    }
    for (int signal : terminating) take(signal, record, previous_->actions[slot++]);
}

SignalGuard::~SignalGuard() {
    std::size_t slot = 0;
    for (int signal : breaks) sigaction(signal, &previous_->actions[slot++], nullptr);
    for (int signal : terminating) sigaction(signal, &previous_->actions[slot++], nullptr);
}

namespace {

constexpr std::array terminalSignals = {SIGWINCH, SIGTSTP, SIGCONT};

volatile sig_atomic_t windowChanged = 0;
volatile sig_atomic_t stopAsked = 0;
volatile sig_atomic_t continued = 0;

extern "C" void recordTerminalSignal(int signal) {
    if (signal == SIGWINCH) windowChanged = 1;
    if (signal == SIGTSTP) stopAsked = 1;
    if (signal == SIGCONT) continued = 1;
}

}  // namespace

TerminalSignalGuard::TerminalSignalGuard()
    : previous_(std::make_unique<struct sigaction[]>(terminalSignals.size())) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = recordTerminalSignal;  // without SA_RESTART, as above
    std::size_t slot = 0;
    for (int signal : terminalSignals) take(signal, action, previous_[slot++]);
}

TerminalSignalGuard::~TerminalSignalGuard() {
    std::size_t slot = 0;
    for (int signal : terminalSignals) sigaction(signal, &previous_[slot++], nullptr);
}

bool terminalSignalPending() { return (windowChanged | stopAsked | continued) != 0; }

TerminalSignal takeTerminalSignal() {
    if (stopAsked != 0) {
        stopAsked = 0;
        return TerminalSignal::Stop;
    }
    if (continued != 0) {
        continued = 0;
        return TerminalSignal::Continued;
    }
    if (windowChanged != 0) {
        windowChanged = 0;
        return TerminalSignal::WindowChanged;
    }
    return TerminalSignal::None;
}

bool takeWindowChange() {
    if (windowChanged == 0) return false;
    windowChanged = 0;
    return true;
}

bool stopIsTaken() {
    struct sigaction stop {};
    sigaction(SIGTSTP, nullptr, &stop);
    return stop.sa_handler != SIG_IGN && ::getpgrp() != ::getsid(0);
}

void stopProcess() {
    struct sigaction action {};
    struct sigaction previous {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = SIG_DFL;
    sigaction(SIGTSTP, &action, &previous);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    stopAsked = 0;   // a stop asked for until now is this one
    raise(SIGTSTP);  // stops here until continued
    sigaction(SIGTSTP, &previous, nullptr);
    continued = 0;
    windowChanged = 0;
}

void throwIfSignalled() {
    if (const int signal = recorded.load(std::memory_order_relaxed); signal != 0) {
        throw Terminated{signal};
    }
}

bool breakSignalPending() { return breakAsked != 0; }

bool takeBreakSignal() {
    if (breakAsked == 0) return false;
    breakAsked = 0;
    return true;
}

void forgetBrokenPipe() {
    if (recorded == SIGPIPE) recorded = 0;
}

void dieOf(int signal) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = SIG_DFL;
    sigaction(signal, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    std::_Exit(128 + signal);  // a signal whose default action is not to end the process
}

}  // namespace vantrel
