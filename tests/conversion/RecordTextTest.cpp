#include "conversion/RecordText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "conversion/Boards.h"
#include "tests/conversion/Slack.h"

namespace vantrel {
namespace {

using namespace std::string_literals;

// The text in a buffer of its own with the slack that the copy loop's texts have; valid until
// the next call.
SlackText held(std::string_view text) {
    static SlackBuffer buffer;
    return buffer.copy(text);
}

// Text that a package would read as a code is written so that it shows as it stands: in the
// package's own literal form where it has one (not told), else with a glyph like the code's
// first character (counted); other text passes untouched. A package's rules hold beside the
// format's own; with the codes kept, nothing is guarded.
TEST(RecordText, WritesCodeLikeTextLiterally) {
    struct Case {
        OutputFormat format;
        std::optional<Board> board;
        Encoding encoding;
        std::string text;
        std::string written;
        std::uint64_t replaced;
    };
    const std::vector<Case> cases = {
        {OutputFormat::Pipe,
         {},
         Encoding::Cp437,
         "a |07 b |CL |x| |7 |",
         "a \xB3"
         "07 b \xB3"
         "CL |x| |7 |",
         2},
        {OutputFormat::Pipe,
         {},
         Encoding::Utf8,
         "|15 \x1B[31m",
         "\u2502"
         "15 \u2190[31m",
         2},
        {OutputFormat::Pipe, Board::Mystic, Encoding::Cp437, "|UH |[X05 $X10. $C20 |ab $D5",
         "\xB3UH \xB3[X05 \x9BX10. $C20 |ab $D5", 3},
        {OutputFormat::Pipe, Board::Renegade, Encoding::Cp437, "%UN |07 100% %a",
         "\xF6UN \xB3"
         "07 100% %a",
         2},
        {OutputFormat::Pipe, Board::Maximus, Encoding::Cp437, "a|b ||07 $D40- \x16\x01",
         "a||b ||||07 \x9B"
         "D40- \xFE\x01",
         2},
        {OutputFormat::PcBoard,
         {},
         Encoding::Cp437,
         "@X1F @x0a @XZ9 @X1 me@home @X",
         "\xA6X1F \xA6x0a \xA6XZ9 \xA6X1 me@home \xA6X",
         5},
        {OutputFormat::PcBoard, Board::PcBoard, Encoding::Utf8, "@USER@ @CLS@ a@b c@ @@ @",
         "\u00AAUSER@ \u00AA"
         "CLS@ a@b c@ @@ @",
         2},
        {OutputFormat::CtrlA,
         {},
         Encoding::Cp437,
         "\x01N and \x01",
         "\x01"
         "AN and \x01"
         "A",
         0},
        {OutputFormat::CtrlA, Board::Synchronet, Encoding::Cp437, "\x01P @ALIAS@ me@home |07",
         "\x01"
         "AP \xA6"
         "ALIAS@ me@home |07",
         1},
        {OutputFormat::Wildcat,
         {},
         Encoding::Cp437,
         "@0F@Hi @CLS@ a@b |07",
         "\xA6"
         "0F@Hi \xA6"
         "CLS@ a@b |07",
         2},
        {OutputFormat::Avatar,
         {},
         Encoding::Cp437,
         "\x16\x01\x0F \x0C \x19x\x05 \x1B[2J",
         "\xFE\x01\x0F \xFE \xFEx\x05 \xAE[2J",
         4},
        {OutputFormat::Ansi,
         {},
         Encoding::Cp437,
         "|07 @X1F \x01 \x1B[31m",
         "|07 @X1F \x01 \x1B[31m",
         0},
        {OutputFormat::Ansi, Board::Generic, Encoding::Cp437, "\x1B[31m |07 @X1F",
         "\xAE[31m |07 @X1F", 1},
        {OutputFormat::Ansi, Board::Mystic, Encoding::Cp437, "|CL",
         "\xB3"
         "CL",
         1},
        {OutputFormat::CtrlA, {}, Encoding::Cp437, "|07 @X1F", "|07 @X1F", 0},
    };
    for (const Case& c : cases) {
        const CodeRules board = c.board ? rowOf(*c.board).codes : CodeRules{};
        RecordText text(codesOf(c.format), c.encoding, board);
        text.startSource();
        const SlackText line = held(c.text);
        const SlackText written = text.text(line, line, 1);
        test::readSlack(written);
        EXPECT_EQ(written, c.written) << c.text;
        EXPECT_EQ(text.replaced(), c.replaced) << c.text;
        RecordText kept(codesOf(c.format), c.encoding, board, true);
        const SlackText same = held(c.text);
        EXPECT_EQ(kept.text(same, same, 1), c.text) << c.text;
    }
}

// A lead is found wherever it lies in a piece of any length, a word at a time.
TEST(RecordText, FindsALeadAnywhereInAPiece) {
    for (std::size_t size = 1; size <= 40; ++size) {
        for (std::size_t at = 0; at < size; ++at) {
            std::string text(size, 'x');
            text[at] = '\x1B';
            RecordText guarded(codesOf(OutputFormat::Pipe), Encoding::Cp437,
                               rowOf(Board::Maximus).codes);
            EXPECT_EQ(guarded.text(held(text), text, 1).view().find('\x1B'), std::string::npos)
                << size << " " << at;
        }
    }
}

// A control code in the message is shown as its glyph, so that standard error does not act on
// the terminal.
TEST(RecordText, NamesAControlCodeByItsGlyph) {
    RecordText text(codesOf(OutputFormat::Pipe), Encoding::Cp437);
    text.startSource();
    const SlackText line = held("ab \x1B[1;31m");
    text.text(line, line, 2);
    EXPECT_EQ(
        describe(text.firstReplacement().value_or(CodeReplacement{}), Encoding::Cp437),
        "line 2, column 4: '\u2190[1;31m' would be read as a code, written as '\u00AB[1;31m'");
}

// The first replacement is named with its line and its column in characters of the whole
// source line, whichever piece of it holds the code.
TEST(RecordText, NamesTheFirstReplacementInItsSourceLine) {
    RecordText text(codesOf(OutputFormat::Pipe), Encoding::Utf8);
    text.startSource();
    const SlackText line = held("\u00e9\u00e9 ab |07 |08");
    text.text(line.substr(0, 4), line, 3);
    text.text(line.substr(4), line, 3);
    EXPECT_EQ(describe(text.firstReplacement().value_or(CodeReplacement{}), Encoding::Utf8),
              "line 3, column 7: '|07' would be read as a code, written as '\u250207'");
    EXPECT_EQ(text.replaced(), 2u);
    text.startSource();
    EXPECT_FALSE(text.firstReplacement());
}

// A page shows each code page 437 byte as its glyph, expands tabs from the piece's start and
// escapes what HTML would read as markup; UTF-8 text keeps its characters.
TEST(RecordText, WritesThePageText) {
    RecordText cp437(codesOf(OutputFormat::Html), Encoding::Cp437);
    EXPECT_EQ(cp437.text(held("<a href=\"x\">&\x82\xDB\x01\x1B\t|"), "", 1),
              "&lt;a href=\"x\"&gt;&amp;\u00e9\u2588\u263a\u2190       |");
    EXPECT_EQ(cp437.text(held("ab\tc\td"), "", 1), "ab      c       d");
    RecordText utf8(codesOf(OutputFormat::Html), Encoding::Utf8);
    EXPECT_EQ(utf8.text(held("\u00e9\u2603\tx<"), "", 1), "\u00e9\u2603      x&lt;");
    EXPECT_EQ(cp437.pageTitle("News & <more> \x82"), "News &amp; &lt;more&gt; \u00e9");
}

// A word at a time or a byte at a time: every byte, wherever it lies in a text of 24, is shown
// as it is alone, and the text is told to stand as it is only when every byte does.
TEST(RecordText, ShowsEveryByteOfAPageWhereverItLies) {
    RecordText page(codesOf(OutputFormat::Html), Encoding::Cp437);
    for (int code = 1; code < 256; ++code) {
        const char byte = static_cast<char>(code);
        if (byte == '\t') continue;
        const std::string alone(page.text(held(std::string(1, byte)), "", 1));
        for (std::size_t at = 0; at < 24; ++at) {
            const std::string text = std::string(at, 'a') + byte + std::string(23 - at, 'b');
            EXPECT_EQ(page.text(held(text), "", 1),
                      std::string(at, 'a') + alone + std::string(23 - at, 'b'))
                << "byte " << code << " at " << at;
            // What the shaper writes without the page's text: only what that text leaves as it
            // is, and the byte just past a shorter text's end, left in the buffer, is not its.
            EXPECT_EQ(page.standsAsItIs(held(text)), alone.size() == 1)
                << "byte " << code << " at " << at;
            EXPECT_TRUE(page.standsAsItIs(held(text.substr(0, at))))
                << "byte " << code << " after " << at;
        }
        EXPECT_EQ(alone.size() == 1,
                  code >= 0x20 && code < 0x7F && byte != '<' && byte != '>' && byte != '&')
            << code;
    }
}

}  // namespace
}  // namespace vantrel
