#include "conversion/LineWrap.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/conversion/Slack.h"

namespace vantrel {
namespace {

std::vector<std::string> piecesOf(std::string_view line, std::size_t columns,
                                  Encoding encoding = Encoding::Cp437) {
    std::vector<std::string> pieces;
    LineWrap(columns, encoding).wrap(line, [&](std::string_view piece) {
        pieces.emplace_back(piece);
    });
    return pieces;
}

// The pieces fold -s -w 20 gives (the end-to-end test holds the same rules against fold itself).
TEST(LineWrap, BreaksAsFoldDoes) {
    struct Case {
        const char* what;
        std::string line;
        std::vector<std::string> pieces;
    };
    const std::vector<Case> cases = {
        {"empty", "", {""}},
        {"exactly the columns", std::string(20, 'x'), {std::string(20, 'x')}},
        {"exactly the columns, with blanks", "The quick brown fox.", {"The quick brown fox."}},
        {"exactly the columns after a tab", "abc\tdefghijklmno", {"abc\tdefghijklmno"}},
        {"one more, no blank", std::string(21, 'x'), {std::string(20, 'x'), "x"}},
        {"after the last blank",
         "The quick brown fox jumps over",
         {"The quick brown fox ", "jumps over"}},
        {"a blank as the 21st character",
         std::string(20, 'x') + " y",
         {std::string(20, 'x'), " y"}},
        {"a blank as the 20th", std::string(19, 'x') + " yz", {std::string(19, 'x') + " ", "yz"}},
        {"blanks only",
         std::string(45, ' '),
         {std::string(20, ' '), std::string(20, ' '), "     "}},
        {"a word longer than the columns",
         "ab " + std::string(30, 'c'),
         {"ab ", std::string(20, 'c'), std::string(10, 'c')}},
        {"tabs to the next multiple of 8", "a\tb\tc\td", {"a\tb\t", "c\td"}},
        {"a tab that runs past the edge",
         std::string(17, 'x') + "\ty",
         {std::string(17, 'x'), "\ty"}},
        {"tabs throughout a line longer than the bytes looked at at once",
         "ab\tcd efgh\tijklmnop qrstu\tvwxyz 0123456789\tabc defghijklmnopqrstuvwxyz\tk",
         {"ab\tcd efgh\t", "ijklmnop qrstu\t", "vwxyz ", "0123456789\tabc ", "defghijklmnopqrstuvw",
          "xyz\tk"}},
    };
    for (const Case& c : cases) EXPECT_EQ(piecesOf(c.line, 20), c.pieces) << c.what;
}

// In UTF-8 a character is one column whatever its bytes, and no piece splits one.
TEST(LineWrap, CountsCharactersOfUtf8) {
    std::string line;
    for (int i = 0; i < 25; ++i) line += "\u2500";
    EXPECT_EQ(piecesOf(line, 20, Encoding::Utf8).size(), 2u);
    EXPECT_EQ(piecesOf(line, 20, Encoding::Utf8)[0].size(), 60u);
    // The same bytes as code page 437 are 75 characters.
    EXPECT_EQ(piecesOf(line, 20).size(), 4u);
}

// In UTF-8 a wide character takes two columns and goes whole to the next piece when one is
// left; a combining mark takes none and stays with its letter at the break.
TEST(LineWrap, CountsTheColumnsAViewerShows) {
    const std::string twenty(20, 'x');
    struct Case {
        std::string line;
        std::vector<std::string> pieces;
    };
    // clang-format off
    for (const auto& [line, pieces] : {
             Case{twenty + "e\u0301x", {twenty, "e\u0301x"}},
             Case{std::string(19, 'x') + "e\u0301\u0302x", {std::string(19, 'x') + "e\u0301\u0302", "x"}},
             Case{std::string(19, 'x') + "\u65e5", {std::string(19, 'x'), "\u65e5"}},
             Case{std::string(18, 'x') + "\u65e5\u672c", {std::string(18, 'x') + "\u65e5", "\u672c"}},
             Case{"\u65e5\u672c\u8a9e\u65e5\u672c\u8a9e\u65e5\u672c\u8a9e\u65e5\u672c",
                  {"\u65e5\u672c\u8a9e\u65e5\u672c\u8a9e\u65e5\u672c\u8a9e\u65e5", "\u672c"}},
             Case{"\u65e5\u672c \u8a9e\u65e5\u672c\u8a9e\u65e5\u672c\u8a9e\u65e5",
                  {"\u65e5\u672c ", "\u8a9e\u65e5\u672c\u8a9e\u65e5\u672c\u8a9e\u65e5"}},
         }) {
        // clang-format on
        EXPECT_EQ(piecesOf(line, 20, Encoding::Utf8), pieces) << line;
    }
}

// The quick test that lets a line skip the search for its pieces: never true of a line that the
// search would break, in either encoding and at any width; true of the lines that plainly fit.
TEST(LineWrap, PlainlyFitsOnlyWhatTheSearchLeavesWhole) {
    SlackBuffer buffer;
    const auto slack = [&buffer](const std::string& line) {
        const SlackText text = buffer.copy(line);
        test::readSlack(text);
        return text;
    };
    const LineWrap twenty(20, Encoding::Cp437);
    struct Case {
        const char* what;
        std::string line;
        bool fits;
    };
    for (const auto& [what, line, fits] : {
             Case{"empty", "", true},
             Case{"the columns exactly", std::string(20, 'x'), true},
             Case{"one more", std::string(21, 'x'), false},
             Case{"a tab and the blanks it may stand for", "\t" + std::string(12, 'x'), true},
             Case{"a tab that may take one column too many", "\t" + std::string(13, 'x'), false},
             Case{"a tab in the word after the first sixteen bytes", std::string(17, 'x') + "\t",
                  false},
         }) {
        EXPECT_EQ(twenty.plainlyFits(slack(line)), fits) << what;
    }

    std::mt19937 random(36);
    const std::vector<std::string> characters = {
        "a", " ", "\t", "\xe6\x97\xa5", "\xcc\x81", "\xe2\x94\x80", "\xff"};
    std::uniform_int_distribution<std::size_t> pick(0, characters.size() - 1);
    std::uniform_int_distribution<std::size_t> length(0, 90);
    for (int round = 0; round < 3000; ++round) {
        std::string line;
        for (std::size_t n = length(random); n > 0; --n) line += characters[pick(random)];
        for (const Encoding encoding : {Encoding::Cp437, Encoding::Utf8}) {
            for (const std::size_t columns : {std::size_t{20}, std::size_t{79}}) {
                const LineWrap wrap(columns, encoding);
                if (!wrap.plainlyFits(slack(line))) continue;
                EXPECT_EQ(wrap.pieceEnd(line, 0), line.size()) << line << ", " << columns;
            }
        }
    }
}

}  // namespace
}  // namespace vantrel
