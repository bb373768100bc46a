#pragma once

namespace vantrel {

// One key as the reply editor sees it, whatever bytes the terminal sent for it.
struct Key {
    enum class Kind {
        Character,  // byte holds the code page 437 byte of the character
        Enter,
        Backspace,
        Delete,
        Left,
        Right,
        Home,
        End,
        Insert,
        Escape,
        Break,    // Ctrl+C (or Ctrl+Break)
        Refused,  // a character the code page does not have: answered with the bell
    };
    Kind kind = Kind::Character;
    unsigned char byte = 0;

    friend bool operator==(const Key&, const Key&) = default;
};

}  // namespace vantrel
