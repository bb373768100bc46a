#include "platform/windows/ConsoleKeyboard.h"

#include "platform/Failure.h"
#include "platform/Signals.h"
#include "text/CodePage437.h"

namespace vantrel {
namespace {

bool isModifier(WORD key) {
    return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU || key == VK_CAPITAL ||
           key == VK_NUMLOCK || key == VK_SCROLL || key == VK_LWIN || key == VK_RWIN;
}

}  // namespace

std::optional<Key> ConsoleKeyboard::keyFor(const KEY_EVENT_RECORD& record) {
    switch (record.wVirtualKeyCode) {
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
    const char32_t character = record.uChar.UnicodeChar;
    if (character == 3) return Key{Key::Kind::Break};
    // Other control characters are no keys of the editor's, as on a terminal.
    if (character < 0x20) return std::nullopt;
    // Half of a character beyond the BMP: the code page has none of those.
    if (character >= 0xD800 && character <= 0xDFFF) return Key{Key::Kind::Refused};
    const std::optional<unsigned char> byte = cp437::fromCodePoint(character);
    return byte ? Key{Key::Kind::Character, *byte} : Key{Key::Kind::Refused};
}

KEY_EVENT_RECORD ConsoleKeyboard::nextPress() {
    while (pressed_.empty()) {
        throwIfSignalled();
        INPUT_RECORD records[64];
        DWORD count = 0;
        if (!ReadConsoleInputW(input_, records, 64, &count)) {
            throwIfSignalled();  // a control event cut the wait short
            fail(InputPastEnd);
        }
        throwIfSignalled();
        for (DWORD i = 0; i < count; ++i) {
            if (records[i].EventType != KEY_EVENT) continue;
            const KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
            if (!key.bKeyDown || isModifier(key.wVirtualKeyCode)) continue;
            for (WORD repeat = 0; repeat < std::max<WORD>(key.wRepeatCount, 1); ++repeat) {
                pressed_.push_back(key);
            }
        }
    }
    const KEY_EVENT_RECORD key = pressed_.front();
    pressed_.pop_front();
    return key;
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
        const KEY_EVENT_RECORD key = nextPress();
        if (key.wVirtualKeyCode == VK_RETURN) return '\r';
        const char32_t character = key.uChar.UnicodeChar;
        if (character == 0) continue;
        if (const std::optional<unsigned char> byte = cp437::fromCodePoint(character)) {
            return *byte;
        }
    }
}

void ConsoleKeyboard::discardTypeAhead() {
    FlushConsoleInputBuffer(input_);
    pressed_.clear();
}

}  // namespace vantrel
