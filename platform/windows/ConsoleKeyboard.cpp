#include "platform/windows/ConsoleKeyboard.h"

#include <algorithm>
#include <utility>

#include "platform/Failure.h"
#include "platform/Signals.h"
#include "text/CodePage437.h"

namespace vantrel {
namespace {

bool isModifier(WORD key) {
    return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU || key == VK_CAPITAL ||
           key == VK_NUMLOCK || key == VK_SCROLL || key == VK_LWIN || key == VK_RWIN;
}

bool isHighHalf(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowHalf(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// A key of the numeric keypad pressed with Alt: a digit of a character's code, whatever Num
// Lock makes of it (without it the keypad's keys are the arrows and the like, not enhanced).
bool isAltCodeDigit(const KEY_EVENT_RECORD& record) {
    if ((record.dwControlKeyState & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) == 0) return false;
    const WORD key = record.wVirtualKeyCode;
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return true;
    const bool keypad = (record.dwControlKeyState & ENHANCED_KEY) == 0;
    return keypad && (key == VK_INSERT || key == VK_END || key == VK_DOWN || key == VK_NEXT ||
                      key == VK_LEFT || key == VK_CLEAR || key == VK_RIGHT || key == VK_HOME ||
                      key == VK_UP || key == VK_PRIOR);
}

}  // namespace

std::optional<Key> ConsoleKeyboard::keyFor(const Press& press) {
    switch (press.key) {
    case VK_RETURN: return Key{Key::Kind::Enter};
    case VK_BACK: return Key{Key::Kind::Backspace};
    case VK_DELETE: return Key{Key::Kind::Delete};
    case VK_LEFT: return Key{Key::Kind::Left};
    case VK_RIGHT: return Key{Key::Kind::Right};
    case VK_HOME: return Key{Key::Kind::Home};
    case VK_END: return Key{Key::Kind::End};
    case VK_INSERT: return Key{Key::Kind::Insert};
    case VK_ESCAPE: return Key{Key::Kind::Escape};
    case VK_CANCEL: return Key{Key::Kind::Break};  // Ctrl+Break
    default: break;
    }
    if (press.character == 3) return Key{Key::Kind::Break};
    // Other control characters are no keys of the editor's, as on a terminal.
    if (press.character < 0x20) return std::nullopt;
    // A character beyond the BMP, or half of one alone: the code page has none of those.
    const std::optional<unsigned char> byte = cp437::fromCodePoint(press.character);
    return byte ? Key{Key::Kind::Character, *byte} : Key{Key::Kind::Refused};
}

void ConsoleKeyboard::take(std::span<const INPUT_RECORD> records) {
    for (const INPUT_RECORD& record : records) {
        if (record.EventType != KEY_EVENT) continue;
        const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
        char32_t character = key.uChar.UnicodeChar;
        const bool altCode = !key.bKeyDown && key.wVirtualKeyCode == VK_MENU && character != 0;
        if (!altCode && (!key.bKeyDown || isModifier(key.wVirtualKeyCode) || isAltCodeDigit(key))) {
            continue;
        }
        if (highHalf_ != 0) {
            const char32_t high = std::exchange(highHalf_, 0);
            if (isLowHalf(character)) {
                character = 0x10000 + ((high - 0xD800) << 10) + (character - 0xDC00);
            } else {
                pressed_.push_back({0, high});  // a half alone
            }
        }
        if (isHighHalf(character)) {
            highHalf_ = static_cast<char16_t>(character);
            continue;
        }
        const Press press{altCode ? WORD{0} : key.wVirtualKeyCode, character};
        pressed_.insert(pressed_.end(), std::max<WORD>(key.wRepeatCount, 1), press);
    }
}

ConsoleKeyboard::Press ConsoleKeyboard::nextPress() {
    while (pressed_.empty()) {
        throwIfSignalled();
        INPUT_RECORD records[64];
        DWORD count = 0;
        if (!ReadConsoleInputW(input_, records, 64, &count)) {
            throwIfSignalled();  // a control event cut the wait short
            fail(InputPastEnd);
        }
        throwIfSignalled();
        take({records, count});
    }
    const Press press = pressed_.front();
    pressed_.pop_front();
    return press;
}

std::optional<Key> ConsoleKeyboard::nextKey() {
    for (;;) {
        if (const std::optional<Key> key = keyFor(nextPress())) return *key;
    }
}

bool ConsoleKeyboard::awaitAnyKey() {
    nextPress();
    return true;
}

// The keyboard as a file: the characters typed, Enter as CR, Ctrl+Z as 1Ah.
int ConsoleKeyboard::readByte() {
    for (;;) {
        const Press press = nextPress();
        if (press.key == VK_RETURN) return '\r';
        if (press.character == 0) continue;
        if (const std::optional<unsigned char> byte = cp437::fromCodePoint(press.character)) {
            return *byte;
        }
    }
}

void ConsoleKeyboard::discardTypeAhead() {
    FlushConsoleInputBuffer(input_);
    pressed_.clear();
    highHalf_ = 0;
}

}  // namespace vantrel
