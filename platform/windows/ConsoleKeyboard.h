#pragma once

#include <windows.h>

#include <deque>

#include "platform/Keyboard.h"

namespace vantrel {

// Keys from the console's input records, mapped straight to the editor's keys by their virtual
// key codes; Ctrl+C arrives as a record of character 3, put there by the console's control
// handler when the console takes it as a break. A terminating event while a key is awaited
// throws Terminated.
class ConsoleKeyboard : public Keyboard {
public:
    explicit ConsoleKeyboard(HANDLE input) : input_(input) {}

    std::optional<Key> nextKey() override;
    bool awaitAnyKey() override;
    int readByte() override;
    void discardTypeAhead() override;
    bool typedByAPerson() const override { return true; }

    // The key that a key record stands for; nothing for a released key, a lone modifier or a
    // key the editor does not know.
    static std::optional<Key> keyFor(const KEY_EVENT_RECORD& record);

private:
    // The next key pressed, any key, with its repeats.
    KEY_EVENT_RECORD nextPress();

    HANDLE input_;
    std::deque<KEY_EVENT_RECORD> pressed_;
};

}  // namespace vantrel
