#pragma once

#include <optional>

#include "text/Key.h"

namespace vantrel {

// Where replies come from: the terminal's keys in raw mode, or lines of piped standard input.
// A wait for a key that a change of the terminal cuts short (a resize, a continue after a stop)
// returns that to its caller, which shows the screen anew and waits again.
class Keyboard {
public:
    // What readByte returns when it has no byte.
    static constexpr int inputEnded = -1;
    static constexpr int terminalChanged = -2;

    virtual ~Keyboard() = default;

    // Waits for the next key; nothing when the terminal changed first. Fails with InputPastEnd
    // when the input has ended.
    virtual std::optional<Key> nextKey() = 0;

    // Waits for one key of any kind, including keys that nextKey passes over; false when the
    // terminal changed first.
    virtual bool awaitAnyKey() { return nextKey().has_value(); }

    // The next byte of the input as it came (0 to 255), for reading the keyboard as a file;
    // inputEnded when the input has ended, terminalChanged when the terminal changed first.
    virtual int readByte() = 0;

    // Throws away keys typed ahead and not yet read.
    virtual void discardTypeAhead() = 0;

    // True when a person types the keys, hearing the bell and seeing the echo; false for
    // replies prepared in advance, which a key the editor passes over or refuses would change
    // unseen.
    virtual bool typedByAPerson() const = 0;
};

}  // namespace vantrel
