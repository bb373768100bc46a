#include "text/KeyDecoder.h"

#include <array>
#include <utility>

#include "text/CodePage437.h"
#include "text/Utf8.h"

namespace vantrel {
namespace {

constexpr char esc = '\x1b';

// The sequences of the keys the reply editor knows, as xterm, the Linux console, tmux, screen
// and rxvt send them once modifiers are dropped (canonical). CSI is ESC [; SS3 is ESC O,
// sent in application cursor or keypad mode.
struct Equivalent {
    std::string_view sequence;
    Key::Kind kind;
};
constexpr std::array<Equivalent, 15> equivalents = {{
    {"\x1b[C", Key::Kind::Right},
    {"\x1bOC", Key::Kind::Right},
    {"\x1b[D", Key::Kind::Left},
    {"\x1bOD", Key::Kind::Left},
    {"\x1b[H", Key::Kind::Home},
    {"\x1bOH", Key::Kind::Home},
    {"\x1b[1~", Key::Kind::Home},  // Linux console, screen, tmux
    {"\x1b[7~", Key::Kind::Home},  // rxvt
    {"\x1b[F", Key::Kind::End},
    {"\x1bOF", Key::Kind::End},
    {"\x1b[4~", Key::Kind::End},
    {"\x1b[8~", Key::Kind::End},
    {"\x1b[2~", Key::Kind::Insert},
    {"\x1b[3~", Key::Kind::Delete},
    {"\x1bOM", Key::Kind::Enter},  // keypad Enter
}};

// Modifier forms name the plain key: ESC[1;5D, ESC[5D and ESC O5D are Left, ESC[3;2~ is Del.
// Sequences with other parameter bytes (ESC[[A, ESC[<0;1;1M) stay as they are.
std::string canonical(std::string_view sequence) {
    std::string_view parameters = sequence.substr(2, sequence.size() - 3);
    const char final = sequence.back();
    if (parameters.find_first_not_of("0123456789;") != std::string_view::npos) {
        return std::string(sequence);
    }
    parameters = final == '~' ? parameters.substr(0, parameters.find(';')) : std::string_view();
    return std::string(sequence.substr(0, 2)).append(parameters) + final;
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes) {
    for (char byte : bytes) feed(static_cast<unsigned char>(byte));
}

void KeyDecoder::feed(unsigned char byte) {
    if (!sequence_.empty()) {
        afterCr_ = false;
        return feedSequence(byte);
    }
    if (byte >= 0x80 || utf8_.pending()) return feedUtf8(byte);
    feedAscii(byte);
}

void KeyDecoder::feedAscii(unsigned char byte) {
    const bool afterCr = std::exchange(afterCr_, byte == '\r');
    switch (byte) {
    case 0x1B: sequence_ = esc; return;
    case 0x03: keys_.push_back({Key::Kind::Break}); return;
    case '\r': keys_.push_back({Key::Kind::Enter}); return;
    // Telnet sends CR LF for Enter.
    case '\n':
        if (!afterCr) keys_.push_back({Key::Kind::Enter});
        return;
    case 0x08:
    case 0x7F: keys_.push_back({Key::Kind::Backspace}); return;
    default:
        if (byte >= 0x20) emitCharacter(byte);
    }
}

void KeyDecoder::feedSequence(unsigned char byte) {
    if (sequence_.size() == 1) {
        if (byte == '[' || byte == 'O') {
            sequence_ += static_cast<char>(byte);
            return;
        }
        sequence_.clear();
        if (byte < 0x20) {
            keys_.push_back({Key::Kind::Escape});
            return feed(byte);
        }
        // ESC before a key is how terminals send Alt with it; the editor has no such keys.
        if (byte != 0x7F) {
            dropCharacter_ = true;
            feed(byte);
        }
        return;
    }
    if (sequence_.starts_with("\x1b[M")) {
        // An X10 mouse report: three bytes of any value follow ESC [ M.
        sequence_ += static_cast<char>(byte);
        if (sequence_.size() == 6) sequence_.clear();
        return;
    }
    if (byte < 0x20 || byte >= 0x7F) {
        // Terminals put no such byte inside a sequence: this one was cut short, and the byte
        // is a key of its own (an ESC starts the next sequence).
        sequence_.clear();
        return feed(byte);
    }
    sequence_ += static_cast<char>(byte);
    // ESC [ [ is the Linux console's prefix of F1 to F5: exactly one byte follows it.
    if (sequence_ == "\x1b[[" || sequence_ == "\x1b[M") return;
    if (byte >= 0x40 || sequence_.starts_with("\x1b[[")) finishSequence();
}

void KeyDecoder::finishSequence() {
    const std::string key = canonical(sequence_);
    sequence_.clear();
    for (const Equivalent& equivalent : equivalents) {
        if (equivalent.sequence == key) {
            keys_.push_back({equivalent.kind});
            return;
        }
    }
    // Any other sequence (F1, Up, Page Down, a mouse report, a late cursor report) is no key
    // of the editor's and goes whole.
}

void KeyDecoder::feedUtf8(unsigned char byte) {
    afterCr_ = false;
    const utf8::Decoder::Result result = utf8_.feed(byte);
    // The bytes of one broken character are refused once, with one bell.
    if (result.rejected != 0) emitCharacter(std::nullopt);
    switch (result.outcome) {
    case utf8::Decoder::Outcome::Pending: return;
    case utf8::Decoder::Outcome::Invalid: return emitCharacter(std::nullopt);
    case utf8::Decoder::Outcome::Character:
        if (result.codePoint < 0x80) return feedAscii(byte);
        return emitCharacter(cp437::fromCodePoint(result.codePoint));
    }
}

void KeyDecoder::emitCharacter(std::optional<unsigned char> byte) {
    if (std::exchange(dropCharacter_, false)) return;
    keys_.push_back(byte ? Key{Key::Kind::Character, *byte} : Key{Key::Kind::Refused});
}

void KeyDecoder::timeout() {
    if (sequence_.size() == 1) keys_.push_back({Key::Kind::Escape});
    sequence_.clear();
    if (utf8_.finish() != 0) emitCharacter(std::nullopt);
}

std::optional<Key> KeyDecoder::takeKey() {
    if (keys_.empty()) return std::nullopt;
    Key key = keys_.front();
    keys_.pop_front();
    return key;
}

void KeyDecoder::clear() {
    sequence_.clear();
    utf8_.finish();
    afterCr_ = false;
    dropCharacter_ = false;
    keys_.clear();
}

}  // namespace vantrel
