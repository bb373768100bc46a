// Keys from console input records as a Windows console delivers them, and what the editor makes
// of them.

#include "platform/windows/ConsoleKeyboard.h"

#include <gtest/gtest.h>

#include <vector>

namespace vantrel {
namespace {

INPUT_RECORD record(bool down, WORD key, wchar_t character, DWORD state = 0, WORD repeats = 1) {
    INPUT_RECORD input{};
    input.EventType = KEY_EVENT;
    input.Event.KeyEvent.bKeyDown = down;
    input.Event.KeyEvent.wRepeatCount = repeats;
    input.Event.KeyEvent.wVirtualKeyCode = key;
    input.Event.KeyEvent.uChar.UnicodeChar = character;
    input.Event.KeyEvent.dwControlKeyState = state;
    return input;
}

// Down and up, as a key is typed.
void typed(std::vector<INPUT_RECORD>& records, WORD key, wchar_t character, DWORD state = 0) {
    records.push_back(record(true, key, character, state));
    records.push_back(record(false, key, character, state));
}

std::vector<Key> keysOf(const std::vector<INPUT_RECORD>& records, std::size_t count) {
    ConsoleKeyboard keyboard(nullptr);
    keyboard.take(records);
    std::vector<Key> keys;
    for (std::size_t i = 0; i < count; ++i) {
        const std::optional<Key> key = keyboard.nextKey();
        if (!key) break;
        keys.push_back(*key);
    }
    return keys;
}

Key character(unsigned char byte) { return {Key::Kind::Character, byte}; }
const Key refused{Key::Kind::Refused};
const Key enter{Key::Kind::Enter};

// Alt and 0176 on the keypad, with Num Lock on and off: the digits are no keys, the character
// comes as Alt is released. A real arrow key with Alt stays an arrow.
TEST(WindowsConsoleKeyboard, AltAndKeypadDigitsTypeTheCharacter) {
    constexpr DWORD alt = LEFT_ALT_PRESSED;
    for (const std::vector<WORD>& digits :
         {std::vector<WORD>{VK_NUMPAD0, VK_NUMPAD1, VK_NUMPAD7, VK_NUMPAD6},
          std::vector<WORD>{VK_INSERT, VK_END, VK_HOME, VK_RIGHT}}) {
        std::vector<INPUT_RECORD> records{record(true, VK_MENU, 0, alt)};
        for (const WORD digit : digits) typed(records, digit, 0, alt);
        records.push_back(record(false, VK_MENU, L'\u2591'));
        typed(records, VK_LEFT, 0, alt | ENHANCED_KEY);
        typed(records, VK_RETURN, L'\r');
        EXPECT_EQ(keysOf(records, 3),
                  (std::vector<Key>{character(0xB0), Key{Key::Kind::Left}, enter}))
            << digits.front();
    }
}

// A character beyond the BMP is refused once, with one bell; a half alone is refused too.
TEST(WindowsConsoleKeyboard, HalvesOfACharacterAreJoined) {
    constexpr WORD packet = 0xE7;  // VK_PACKET: a character typed by other means than its key
    std::vector<INPUT_RECORD> records;
    records.push_back(record(true, packet, 0xD83D));
    records.push_back(record(true, packet, 0xDE00));
    typed(records, 'A', L'a');
    records.push_back(record(true, packet, 0xDE00));
    records.push_back(record(true, packet, 0xD83D));
    typed(records, 'B', L'b');
    typed(records, VK_RETURN, L'\r');
    EXPECT_EQ(keysOf(records, 6),
              (std::vector<Key>{refused, character('a'), refused, refused, character('b'), enter}));
}

// Released keys and lone modifiers are no presses; a held key's repeats are.
TEST(WindowsConsoleKeyboard, PressesWithTheirRepeats) {
    std::vector<INPUT_RECORD> records{record(true, VK_SHIFT, 0, SHIFT_PRESSED),
                                      record(true, 'X', L'X', SHIFT_PRESSED, 3),
                                      record(false, 'X', L'X', SHIFT_PRESSED),
                                      record(false, VK_SHIFT, 0),
                                      record(true, 'E', L'\u00e9'),
                                      record(true, 'C', 3, LEFT_CTRL_PRESSED)};
    EXPECT_EQ(keysOf(records, 5), (std::vector<Key>{character('X'), character('X'), character('X'),
                                                    character(0x82), Key{Key::Kind::Break}}));
}

}  // namespace
}  // namespace vantrel
