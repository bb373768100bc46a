#include "text/KeyDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace vantrel {
namespace {

using namespace std::string_view_literals;
using Kind = Key::Kind;

// Stands between feeds where the wait for a next byte runs out.
constexpr std::string_view wait = "<timeout>";

Key ch(unsigned char byte) { return {Kind::Character, byte}; }
Key key(Kind kind) { return {kind}; }

std::vector<Key> decode(const std::vector<std::string_view>& feeds, bool bytewise) {
    KeyDecoder decoder;
    for (std::string_view feed : feeds) {
        if (feed == wait) {
            decoder.timeout();
        } else if (bytewise) {
            for (char byte : feed) decoder.feed(static_cast<unsigned char>(byte));
        } else {
            decoder.feed(feed);
        }
    }
    std::vector<Key> keys;
    while (std::optional<Key> next = decoder.takeKey()) keys.push_back(*next);
    return keys;
}

std::string show(const std::vector<Key>& keys) {
    std::string text;
    for (const Key& k : keys) {
        text.append("(").append(std::to_string(static_cast<int>(k.kind))).append(",");
        text.append(std::to_string(k.byte)).append(")");
    }
    return text;
}

struct Case {
    const char* name;
    std::vector<std::string_view> feeds;
    std::vector<Key> keys;
};

// clang-format off
const std::vector<Case> cases = {
    // xterm, normal cursor mode
    {"xterm arrows", {"\x1b[D\x1b[C"}, {key(Kind::Left), key(Kind::Right)}},
    {"xterm home end", {"\x1b[H\x1b[F"}, {key(Kind::Home), key(Kind::End)}},
    // xterm, tmux and screen in application cursor mode
    {"SS3 arrows", {"\x1bOD\x1bOC"}, {key(Kind::Left), key(Kind::Right)}},
    {"SS3 home end", {"\x1bOH\x1bOF"}, {key(Kind::Home), key(Kind::End)}},
    {"keypad enter", {"\x1bOM"}, {key(Kind::Enter)}},
    // Linux console, screen, tmux
    {"tilde home end", {"\x1b[1~\x1b[4~"}, {key(Kind::Home), key(Kind::End)}},
    {"rxvt home end", {"\x1b[7~\x1b[8~"}, {key(Kind::Home), key(Kind::End)}},
    {"insert delete", {"\x1b[2~\x1b[3~"}, {key(Kind::Insert), key(Kind::Delete)}},
    // modifiers are dropped
    {"ctrl left", {"\x1b[1;5D"}, {key(Kind::Left)}},
    {"shift home", {"\x1b[1;2H"}, {key(Kind::Home)}},
    {"old xterm modifier", {"\x1b[5C\x1bO5D"}, {key(Kind::Right), key(Kind::Left)}},
    {"ctrl delete", {"\x1b[3;5~"}, {key(Kind::Delete)}},
    // a sequence split over reads
    {"split CSI", {"\x1b", "[1;", "5D"}, {key(Kind::Left)}},
    {"split SS3", {"a\x1b", "O", "Hb"}, {ch('a'), key(Kind::Home), ch('b')}},
    // control keys
    {"enter CR and LF", {"\r\n\n\r\r"}, {key(Kind::Enter), key(Kind::Enter), key(Kind::Enter),
                                         key(Kind::Enter)}},
    {"CR LF split", {"\r", "\n"}, {key(Kind::Enter)}},
    {"backspace", {"\x7f\x08"}, {key(Kind::Backspace), key(Kind::Backspace)}},
    {"break", {"ab\x03"}, {ch('a'), ch('b'), key(Kind::Break)}},
    {"other controls ignored", {"\t\x01\x1a\x13\x00x"sv}, {ch('x')}},
    // Esc alone, or as the start of a sequence
    {"lone esc", {"\x1b", wait}, {key(Kind::Escape)}},
    {"esc then key after the wait", {"\x1b", wait, "[D"}, {key(Kind::Escape), ch('['), ch('D')}},
    {"esc esc", {"\x1b\x1b", wait}, {key(Kind::Escape), key(Kind::Escape)}},
    {"esc then control", {"\x1b\r"}, {key(Kind::Escape), key(Kind::Enter)}},
    {"alt with a key", {"x\x1b" "a\x1b\x7fy"}, {ch('x'), ch('y')}},
    {"alt with a UTF-8 key", {"\x1b\xc3\xa9z"}, {ch('z')}},
    {"sequence cut by the wait", {"\x1b[1;", wait, "a"}, {ch('a')}},
    {"sequence cut by a control", {"\x1b[1\x03\x1b[\r"}, {key(Kind::Break), key(Kind::Enter)}},
    {"sequence cut by esc", {"\x1b[1\x1b[D"}, {key(Kind::Left)}},
    // unknown sequences go whole
    {"xterm F1 F5", {"\x1bOP\x1b[15~z"}, {ch('z')}},
    {"linux F1 and F4", {"\x1b[[A\x1b[[Dz"}, {ch('z')}},
    {"up down", {"\x1b[A\x1bOB\x1b[1;5Az"}, {ch('z')}},
    {"page down", {"\x1b[6~z"}, {ch('z')}},
    {"SGR mouse", {"\x1b[<0;12;5Mz"}, {ch('z')}},
    {"X10 mouse", {"\x1b[M !!\x1b[M\xff\xc3\x80z"}, {ch('z')}},
    {"late cursor report", {"\x1b[12;34Rz"}, {ch('z')}},
    {"bracketed paste", {"\x1b[200~hi\x1b[201~"}, {ch('h'), ch('i')}},
    // UTF-8 to code page 437
    {"ascii", {"A ~"}, {ch('A'), ch(' '), ch('~')}},
    {"e acute", {"\xc3\xa9"}, {ch(0x82)}},
    {"split e acute", {"\xc3", "\xa9"}, {ch(0x82)}},
    {"smiling face", {"\xe2\x98\xba"}, {ch(0x01)}},
    {"sharp s and nbsp", {"\xc3\x9f\xc2\xa0"}, {ch(0xE1), ch(0xFF)}},
    {"euro refused", {"\xe2\x82\xac"}, {key(Kind::Refused)}},
    {"emoji refused", {"\xf0\x9f\x98\x80"}, {key(Kind::Refused)}},
    {"C1 control refused", {"\xc2\x9b"}, {key(Kind::Refused)}},
    {"stray continuation", {"\x80" "a"}, {key(Kind::Refused), ch('a')}},
    {"lead then ascii", {"\xc3("}, {key(Kind::Refused), ch('(')}},
    {"truncated then ascii", {"\xe2\x82" "A"}, {key(Kind::Refused), ch('A')}},
    {"truncated then esc", {"\xe2\x82\x1b[D"}, {key(Kind::Refused), key(Kind::Left)}},
    {"truncated by the wait", {"\xe2\x82", wait}, {key(Kind::Refused)}},
    {"overlong", {"\xc0\xaf"}, {key(Kind::Refused), key(Kind::Refused)}},
    {"invalid lead", {"\xf8z"}, {key(Kind::Refused), ch('z')}},
    {"mixed", {"a\x1b[Db\xc3\xa9\r"}, {ch('a'), key(Kind::Left), ch('b'), ch(0x82),
                                     key(Kind::Enter)}},
};
// clang-format on

TEST(KeyDecoder, DecodesEachTerminalsFormsWholeOrByteByByte) {
    for (const Case& c : cases) {
        EXPECT_EQ(show(decode(c.feeds, false)), show(c.keys)) << c.name;
        EXPECT_EQ(show(decode(c.feeds, true)), show(c.keys)) << c.name << ", byte by byte";
    }
}

TEST(KeyDecoder, PendingWhileATimeoutWouldSettleSomething) {
    struct Pending {
        std::string_view bytes;
        bool pending;
    };
    for (auto [bytes, pending] :
         {Pending{"\x1b", true}, Pending{"\x1b[1;5", true}, Pending{"\xc3", true},
          Pending{"\x1b[D", false}, Pending{"a", false}, Pending{"\r", false}}) {
        KeyDecoder decoder;
        decoder.feed(bytes);
        EXPECT_EQ(decoder.pending(), pending) << bytes;
    }
}

TEST(KeyDecoder, ClearForgetsHeldBytesAndKeys) {
    KeyDecoder decoder;
    decoder.feed("ab\x1b[1;");
    decoder.clear();
    EXPECT_FALSE(decoder.pending());
    EXPECT_EQ(decoder.takeKey(), std::nullopt);
    decoder.feed("5D");
    EXPECT_EQ(decoder.takeKey(), ch('5'));
    EXPECT_EQ(decoder.takeKey(), ch('D'));
}

}  // namespace
}  // namespace vantrel
