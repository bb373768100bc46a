#include "console/posix/LiveTerminal.h"

#include <poll.h>

namespace vantrel {

LiveTerminal::LiveTerminal(PosixTerminal* keys, int outputFd) : keys_(keys), outputFd_(outputFd) {
    if (!keys_) controlling_ = PosixTerminal::openControllingTerminal();
}

TerminalDisplay::Host::Change LiveTerminal::takeChange() {
    if (!terminalSignalPending()) return Change::None;
    switch (takeTerminalSignal()) {
    case TerminalSignal::WindowChanged: return Change::Resized;
    case TerminalSignal::Stop: return Change::Stopping;
    case TerminalSignal::Continued:
        // Stopped by a signal that cannot be caught, the terminal was the shell's meanwhile,
        // which set its own modes; with the modes still raw, nothing else had it either.
        if (keys_ && !keys_->retake()) return takeWindowChange() ? Change::Resized : Change::None;
        takeWindowChange();  // the screen is laid anew for the size it has now anyway
        return Change::Continued;
    case TerminalSignal::None: break;
    }
    return Change::None;
}

std::optional<TerminalDisplay::Position> LiveTerminal::size() {
    const std::optional<PosixTerminal::Size> size = PosixTerminal::sizeOf(outputFd_);
    if (!size) return std::nullopt;
    return TerminalDisplay::Position{size->rows, size->columns};
}

std::optional<TerminalDisplay::Position> LiveTerminal::cursor() {
    std::optional<PosixTerminal::Position> at;
    if (keys_) {
        at = keys_->cursorPosition();
    } else if (controlling_) {
        PosixTerminal asked(controlling_->get());
        at = asked.cursorPosition();
    }
    if (!at) return std::nullopt;
    return TerminalDisplay::Position{at->row, at->column};
}

void LiveTerminal::settle() {
    // A person resizing a window sends a resize every few milliseconds while dragging, and some
    // terminals pass on a new size only every 200 ms or so: a burst is over once it has been
    // quiet for longer than that.
    constexpr int quietMs = 250;
    do {
        ::poll(nullptr, 0, quietMs);  // cut short by any signal
    } while (takeWindowChange());
}

void LiveTerminal::stop() {
    if (keys_) {
        keys_->suspend();
    } else {
        stopProcess();
    }
}

}  // namespace vantrel
