#pragma once

#include "platform/Key.h"

namespace vantrel {

// Where replies come from: the terminal's keys in raw mode, or lines of piped standard input.
class Keyboard {
public:
    virtual ~Keyboard() = default;

    // Waits for the next key. Fails with InputPastEnd when the input has ended.
    virtual Key nextKey() = 0;

    // Throws away keys typed ahead and not yet read.
    virtual void discardTypeAhead() = 0;
};

}  // namespace vantrel
