#pragma once

#include <optional>

#include "text/Key.h"

namespace vantrel {

// Where replies come from: the terminal's keys in raw mode, or lines of piped standard input.
class Keyboard {
public:
    virtual ~Keyboard() = default;

    // Waits for the next key. Fails with InputPastEnd when the input has ended.
    virtual Key nextKey() = 0;

    // Waits for one key of any kind, including keys that nextKey passes over.
    virtual void awaitAnyKey() { nextKey(); }

    // The next byte of the input as it came, for reading the keyboard as a file; nothing when
    // the input has ended.
    virtual std::optional<unsigned char> readByte() = 0;

    // Throws away keys typed ahead and not yet read.
    virtual void discardTypeAhead() = 0;

    // True when a person types the keys, hearing the bell and seeing the echo; false for
    // replies prepared in advance, which a key the editor passes over or refuses would change
    // unseen.
    virtual bool typedByAPerson() const = 0;
};

}  // namespace vantrel
