#include "text/Utf8Validator.h"

#include <gtest/gtest.h>

#include <string>

namespace vantrel::utf8 {
namespace {

struct Case {
    const char* name;
    std::string text;
    bool valid;
    bool multibyte;
};

// clang-format off
const Case cases[] = {
    {"empty", "", true, false},
    {"ASCII of every length around a word", std::string(63, 'a') + "\x7f", true, false},
    {"two, three and four bytes", "\u00e9\u2500\U0001F600", true, true},
    {"a character after a long ASCII run", std::string(70, 'x') + "\u00e9", true, true},
    {"a lone continuation byte", std::string(40, 'x') + "\x80", false, false},
    {"a code page 437 byte after two blocks of ASCII", std::string(130, 'x') + "\x82", false, false},
    {"a code page 437 letter", "caf\x82", false, false},
    {"the overlong C0h", "\xc0\xaf", false, false},
    {"an overlong three-byte form", "\xe0\x80\xaf", false, false},
    {"a surrogate", "\xed\xa0\x80", false, false},
    {"past 10FFFFh", "\xf4\x90\x80\x80", false, false},
    {"F5h", "\xf5\x80\x80\x80", false, false},
    {"cut short before ASCII", "\xe2\x94x", false, false},
    {"cut short at the end", "ok \xe2\x94", false, false},
    {"valid, then not", "\u00e9 and \xe9", false, true},
    {"cut short after a character", "\u00e9\xe2\x94", false, true},
};
// clang-format on

// Whole, and in pieces of every size, so that a character split between two pieces is judged
// as it is whole.
TEST(Utf8Validator, JudgesATextWholeOrInPiecesAlike) {
    for (const Case& c : cases) {
        for (std::size_t piece = 1; piece <= c.text.size() + 1; ++piece) {
            Validator validator;
            for (std::size_t at = 0; at < c.text.size(); at += piece) {
                validator.feed(std::string_view(c.text).substr(at, piece));
            }
            EXPECT_EQ(validator.valid(true), c.valid) << c.name << " in pieces of " << piece;
            EXPECT_EQ(validator.heldMultibyte(), c.multibyte)
                << c.name << " in pieces of " << piece;
        }
    }
}

// Only the end of the text makes a character cut short invalid: its start may be followed by
// the rest.
TEST(Utf8Validator, ACharacterCutByTheEndOfThePiecesMayYetBeWhole) {
    Validator validator;
    EXPECT_TRUE(validator.feed("box \xe2\x94"));
    EXPECT_TRUE(validator.valid(false));
    EXPECT_FALSE(validator.valid(true));
    EXPECT_TRUE(validator.feed("\x80"));
    EXPECT_TRUE(validator.valid(true));
    EXPECT_TRUE(validator.heldMultibyte());
    EXPECT_FALSE(validator.feed("\xff"));
    EXPECT_FALSE(validator.feed("ok"));  // settled
    EXPECT_FALSE(validator.valid(false));
}

}  // namespace
}  // namespace vantrel::utf8
