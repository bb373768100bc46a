#pragma once

#include <string>

#include "platform/Keyboard.h"
#include "platform/posix/PosixTerminal.h"
#include "text/KeyDecoder.h"

namespace vantrel {

// Keys from a terminal in raw mode. Fails with InputPastEnd when the terminal has gone;
// a terminating signal while a key is awaited throws Terminated.
class TerminalKeyboard : public Keyboard {
public:
    explicit TerminalKeyboard(PosixTerminal& terminal) : terminal_(terminal) {}

    Key nextKey() override;
    std::optional<unsigned char> readByte() override;
    void discardTypeAhead() override;
    bool typedByAPerson() const override { return true; }

    // Waits for one key of any kind, including those nextKey passes over (function keys, Up,
    // Down), and takes all of its bytes. A key typed ahead counts: discardTypeAhead first to
    // wait for a new one.
    void awaitAnyKey() override;

private:
    // Reads what the terminal has, waiting at most waitMs (-1: as long as it takes); false
    // when nothing came.
    bool readInput(int waitMs);
    // Like readInput, into bytes instead of the decoder.
    bool readInto(std::string& bytes, int waitMs);

    PosixTerminal& terminal_;
    KeyDecoder decoder_;
    std::string rawInput_;  // bytes read for readByte and not yet taken
};

}  // namespace vantrel
