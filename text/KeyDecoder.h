#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "text/Key.h"
#include "text/Utf8.h"

namespace vantrel {

// Turns what a terminal sends for keys into Keys, without any I/O: the caller feeds it bytes
// as they come and tells it when the short wait after the last byte ran out, the only way to
// tell a lone Esc from the start of a sequence. Incomplete sequences are kept between feeds.
class KeyDecoder {
public:
    void feed(unsigned char byte);
    void feed(std::string_view bytes);

    // No byte came within the wait: a lone Esc is the Esc key, a sequence cut short is dropped
    // and a UTF-8 character cut short is refused.
    void timeout();

    // True while bytes are held that a later byte or a timeout settles.
    bool pending() const { return !sequence_.empty() || utf8_.pending(); }

    std::optional<Key> takeKey();

    // Forgets held bytes and keys not yet taken.
    void clear();

private:
    void feedSequence(unsigned char byte);
    void feedAscii(unsigned char byte);
    void feedUtf8(unsigned char byte);
    void finishSequence();
    void emitCharacter(std::optional<unsigned char> byte);

    std::string sequence_;  // an escape sequence so far, from its ESC
    utf8::Decoder utf8_;    // a UTF-8 character so far
    bool afterCr_ = false;
    bool dropCharacter_ = false;  // the next character came with Alt
    std::deque<Key> keys_;
};

}  // namespace vantrel
