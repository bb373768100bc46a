#pragma once

#include <string>

#include "platform/Keyboard.h"
#include "platform/posix/PosixTerminal.h"
#include "text/KeyDecoder.h"

namespace vantrel {

// Keys from a terminal in raw mode. Fails with InputPastEnd when the terminal has gone;
// a terminating signal while a key is awaited throws Terminated, and a terminal signal (a
// resize, a stop, a continue) ends the wait as the terminal changed. While keys are awaited the
// terminal's suspend key stops the process; while it is read as a file, its byte is data.
class TerminalKeyboard : public Keyboard {
public:
    explicit TerminalKeyboard(PosixTerminal& terminal) : terminal_(terminal) {}

    std::optional<Key> nextKey() override;
    int readByte() override;
    void discardTypeAhead() override;
    bool typedByAPerson() const override { return true; }

    // Waits for one key of any kind, including those nextKey passes over (function keys, Up,
    // Down), and takes all of its bytes. A key typed ahead counts: discardTypeAhead first to
    // wait for a new one.
    bool awaitAnyKey() override;

private:
    enum class Read { Bytes, Nothing, TerminalChanged, Break };
    // Appends what the terminal has to bytes, waiting at most waitMs (-1: as long as it
    // takes); Nothing when nothing came in that time, Break when SIGINT came (still to take).
    Read readInto(std::string& bytes, int waitMs);

    PosixTerminal& terminal_;
    KeyDecoder decoder_;
    std::string rawInput_;  // bytes read for readByte and not yet taken
};

}  // namespace vantrel
