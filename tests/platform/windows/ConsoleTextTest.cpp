// What a console is given for the bytes written to it: the characters they stand for.

#include "platform/windows/ConsoleText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantrel {
namespace {

using windows::ConsoleTextDecoder;

std::wstring decodedInPieces(ConsoleTextDecoder& decoder, const std::vector<std::string>& pieces) {
    std::wstring all;
    std::wstring units;
    for (const std::string& piece : pieces) {
        decoder.decode(piece, units);
        all += units;
    }
    return all;
}

TEST(WindowsConsoleText, Utf8CharactersCutByAWriteAreWhole) {
    const struct {
        std::vector<std::string> pieces;
        std::wstring units;
    } cases[] = {
        {{"\xe2\x96\x91\xe2\x96\x92"}, L"\u2591\u2592"},
        {{"\xe2", "\x96", "\x91!"}, L"\u2591!"},
        {{"\x1b[0;1m\xe2\x96", "\x93\r\n"}, L"\x1b[0;1m\u2593\r\n"},
        {{"\xf0\x9f\x98", "\x80"}, L"\xd83d\xde00"},  // beyond the BMP: a surrogate pair
        {{"a\xff", "b"},
         L"a\xfffd"
         L"b"},
        {{"\xe2\x96", "x"}, L"\xfffd\xfffdx"},  // cut short: each byte once
    };
    for (const auto& [pieces, units] : cases) {
        ConsoleTextDecoder decoder;
        EXPECT_EQ(decodedInPieces(decoder, pieces), units) << pieces.front();
    }
}

// Code page 437's glyphs for the bytes above 7Fh; its control codes stay codes.
TEST(WindowsConsoleText, CodePage437KeepsItsControlCodes) {
    ConsoleTextDecoder decoder(ConsoleText::Cp437);
    EXPECT_EQ(decodedInPieces(decoder, {"\x1b[34m\xb0\xb1\xb2 caf\x82\r\n\a", "\x01\x7f"}),
              L"\x1b[34m\u2591\u2592\u2593 caf\u00e9\r\n\a\x01\x7f");
    decoder.setText(ConsoleText::Utf8);
    EXPECT_EQ(decodedInPieces(decoder, {"\xc3\xa9"}), L"\u00e9");
}

}  // namespace
}  // namespace vantrel
