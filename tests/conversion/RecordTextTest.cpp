#include "conversion/RecordText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantrel {
namespace {

using namespace std::string_literals;

// Text that a package would read as a code is written so that it shows as it stands; other text
// passes untouched.
TEST(RecordText, WritesCodeLikeTextLiterally) {
    struct Case {
        OutputFormat format;
        Encoding encoding;
        std::string text;
        std::string written;
        std::uint64_t replaced;
    };
    const std::vector<Case> cases = {
        {OutputFormat::Pipe, Encoding::Cp437, "a |07 b |CL |x| |7 |",
         "a \xB3"
         "07 b \xB3"
         "CL |x| |7 |",
         2},
        {OutputFormat::Pipe, Encoding::Utf8, "|15",
         "\u2502"
         "15",
         1},
        {OutputFormat::PcBoard, Encoding::Cp437, "@X1F @x0a @XZ9 @X1 me@home",
         "\xA6X1F \xA6x0a @XZ9 @X1 me@home", 2},
        {OutputFormat::PcBoard, Encoding::Utf8, "@X07", "\u00AAX07", 1},
        {OutputFormat::CtrlA, Encoding::Cp437, "\x01N and \x01",
         "\x01"
         "AN and \x01"
         "A",
         0},
        {OutputFormat::Ansi, Encoding::Cp437, "|07 @X1F \x01", "|07 @X1F \x01", 0},
        {OutputFormat::CtrlA, Encoding::Cp437, "|07 @X1F", "|07 @X1F", 0},
    };
    for (const Case& c : cases) {
        RecordText text(codesOf(c.format), c.encoding);
        text.startSource();
        EXPECT_EQ(text.text(c.text, c.text, 1), c.written) << c.text;
        EXPECT_EQ(text.replaced(), c.replaced) << c.text;
    }
}

// The first replacement is named with its line and its column in characters of the whole
// source line, whichever piece of it holds the code.
TEST(RecordText, NamesTheFirstReplacementInItsSourceLine) {
    RecordText text(codesOf(OutputFormat::Pipe), Encoding::Utf8);
    text.startSource();
    const std::string line = "\u00e9\u00e9 ab |07 |08";
    text.text(std::string_view(line).substr(0, 4), line, 3);
    text.text(std::string_view(line).substr(4), line, 3);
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
    EXPECT_EQ(cp437.text("<a href=\"x\">&\x82\xDB\x01\x1B\t|", "", 1),
              "&lt;a href=\"x\"&gt;&amp;\u00e9\u2588\u263a\u2190       |");
    EXPECT_EQ(cp437.text("ab\tc\td", "", 1), "ab      c       d");
    RecordText utf8(codesOf(OutputFormat::Html), Encoding::Utf8);
    EXPECT_EQ(utf8.text("\u00e9\u2603\tx<", "", 1), "\u00e9\u2603      x&lt;");
    EXPECT_EQ(cp437.pageTitle("News & <more> \x82"), "News &amp; &lt;more&gt; \u00e9");
}

// A word at a time or a byte at a time: every byte, wherever it lies in a text of 24, is shown
// as it is alone.
TEST(RecordText, ShowsEveryByteOfAPageWhereverItLies) {
    RecordText page(codesOf(OutputFormat::Html), Encoding::Cp437);
    for (int code = 1; code < 256; ++code) {
        const char byte = static_cast<char>(code);
        if (byte == '\t') continue;
        const std::string alone(page.text(std::string(1, byte), "", 1));
        for (std::size_t at = 0; at < 24; ++at) {
            const std::string text = std::string(at, 'a') + byte + std::string(23 - at, 'b');
            EXPECT_EQ(page.text(text, "", 1),
                      std::string(at, 'a') + alone + std::string(23 - at, 'b'))
                << "byte " << code << " at " << at;
        }
        EXPECT_EQ(alone.size() == 1,
                  code >= 0x20 && code < 0x7F && byte != '<' && byte != '>' && byte != '&')
            << code;
    }
}

}  // namespace
}  // namespace vantrel
