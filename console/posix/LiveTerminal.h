#pragma once

#include <optional>

#include "console/TerminalDisplay.h"
#include "platform/posix/FileDescriptor.h"
#include "platform/posix/PosixSignals.h"
#include "platform/posix/PosixTerminal.h"

namespace vantrel {

// The terminal behind a TerminalDisplay in a real run: resizes, stops and continues as the
// signals recorded them, its size from standard output, its cursor asked of the keyboard's
// terminal or else of the controlling terminal. For its life, those signals are recorded
// instead of taking their default actions.
class LiveTerminal : public TerminalDisplay::Host {
public:
    // keys: the terminal the keys come from, in raw mode, or nothing when standard input is
    // not a terminal. outputFd: the terminal the display writes to.
    LiveTerminal(PosixTerminal* keys, int outputFd);

    Change takeChange() override;
    std::optional<TerminalDisplay::Position> size() override;
    std::optional<TerminalDisplay::Position> cursor() override;
    void settle() override;
    bool canStop() override { return stopIsTaken(); }
    void stop() override;

private:
    TerminalSignalGuard signals_;
    PosixTerminal* keys_;
    int outputFd_;
    std::optional<FileDescriptor> controlling_;  // asked instead when keys_ is nothing
};

}  // namespace vantrel
