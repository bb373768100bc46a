#include "conversion/EncodingGuess.h"

#include <gtest/gtest.h>

#include <string>

namespace vantrel {
namespace {

constexpr Encoding cp437 = Encoding::Cp437;
constexpr Encoding utf8 = Encoding::Utf8;

// A byte order mark makes a text UTF-8 whatever follows; without one a text is UTF-8 when it
// is valid and holds a character above ASCII. A stream's start is judged as far as it goes.
TEST(EncodingGuess, ByTheMarkOrByValidCharactersAboveAscii) {
    struct Case {
        const char* name;
        std::string bytes;
        Encoding whole;
        Encoding start;
    };
    // clang-format off
    for (const auto& [name, bytes, whole, start] : {
             Case{"a byte order mark", "\xef\xbb\xbfplain", utf8, utf8},
             Case{"a byte order mark, then invalid bytes", "\xef\xbb\xbf\xc9\xcd", utf8, utf8},
             Case{"only a byte order mark", "\xef\xbb\xbf", utf8, utf8},
             Case{"the start of one only", "\xef\xbb", cp437, cp437},
             Case{"UTF-8 with accents", "Caf\xc3\xa9", utf8, utf8},
             Case{"ASCII only", "plain text\r\n", cp437, cp437},
             Case{"empty", "", cp437, cp437},
             Case{"code page 437 box and shades", "\xc9\xcd\xbb \xb0\xb1\xb2", cp437, cp437},
             Case{"UTF-8 cut short at the end", "Caf\xc3\xa9 \xe2\x94", cp437, utf8},
             Case{"UTF-8, then a code page 437 byte", "Caf\xc3\xa9 caf\x82", cp437, cp437},
         }) {
        // clang-format on
        for (std::size_t piece : {std::size_t{1}, std::size_t{2}, bytes.size() + 1}) {
            EncodingGuess guess;
            for (std::size_t at = 0; at < bytes.size(); at += piece) {
                guess.feed(std::string_view(bytes).substr(at, piece));
            }
            EXPECT_EQ(guess.encoding(true), whole) << name << " in pieces of " << piece;
            EXPECT_EQ(guess.encoding(false), start) << name << " in pieces of " << piece;
        }
    }
}

// The guess is settled once a mark or an invalid byte is seen: no more need be read.
TEST(EncodingGuess, SettlesAtTheMarkOrTheFirstInvalidByte) {
    EncodingGuess marked;
    EXPECT_FALSE(marked.feed("\xef\xbb\xbf"));
    EncodingGuess invalid;
    EXPECT_TRUE(invalid.feed("Caf\xc3\xa9"));
    EXPECT_FALSE(invalid.feed("\x82"));
}

}  // namespace
}  // namespace vantrel
