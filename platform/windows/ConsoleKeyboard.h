#pragma once

#include <windows.h>

#include <deque>
#include <optional>
#include <span>

#include "platform/Keyboard.h"

namespace vantrel {

// Keys from the console's input records, mapped straight to the editor's keys by their virtual
// key codes; Ctrl+C arrives as a record of character 3, put there by the console's control
// handler when the console takes it as a break. A terminating event while a key is awaited
// throws Terminated.
class ConsoleKeyboard : public Keyboard {
public:
    // A key pressed: its virtual key code (0 for a character alone) and its character, whole.
    struct Press {
        WORD key;
        char32_t character;
    };

    explicit ConsoleKeyboard(HANDLE input) : input_(input) {}

    std::optional<Key> nextKey() override;
    bool awaitAnyKey() override;
    int readByte() override;
    void discardTypeAhead() override;
    bool typedByAPerson() const override { return true; }

    // Takes the presses that input records stand for, as reading the console does: each key
    // pressed with its repeats; a character typed as Alt and digits on the numeric keypad,
    // which arrives as Alt is released, and not the digits' keys; a character beyond the BMP,
    // which arrives as two records of a UTF-16 half each, joined.
    void take(std::span<const INPUT_RECORD> records);

    // The key that a press stands for; nothing for a key the editor does not know.
    static std::optional<Key> keyFor(const Press& press);

private:
    // The next key pressed, any key, with its repeats.
    Press nextPress();

    HANDLE input_;
    std::deque<Press> pressed_;
    char16_t highHalf_ = 0;  // the first half of a character beyond the BMP, until the second
};

}  // namespace vantrel
