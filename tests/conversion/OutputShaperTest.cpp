#include "conversion/OutputShaper.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "conversion/CopyLoop.h"
#include "conversion/Sauce.h"
#include "platform/Failure.h"
#include "tests/conversion/HostFiles.h"
#include "tests/conversion/ScratchDirectory.h"

namespace vantrel {
namespace {

using namespace std::string_literals;
using test::readBytes;
using test::writeBytes;

class OutputShaperTest : public ::testing::Test {
protected:
    // The source's bytes through the copy loop under the rules; the ANSI file's bytes.
    std::string convert(const std::string& sourceBytes, OutputShaper& shaper,
                        const std::string& nameTitle = "") {
        writeBytes("in.txt", sourceBytes);
        TextSource source;
        AnsiFile ansi;
        source.openForReading(test::readChannel("in.txt"));
        ansi.openForWriting(test::writeChannel("out.ans"));
        shaper.startSource(nameTitle);
        copyLines(source, ansi, shaper, [] {});
        return readBytes("out.ans");
    }
    std::string convert(const std::string& sourceBytes, const OutputRules& rules) {
        OutputShaper shaper(rules);
        return convert(sourceBytes, shaper);
    }

    test::ScratchDirectory scratch;
};

std::string fortyLines(const std::string& tail) {
    std::string text;
    for (int i = 1; i <= 40; ++i) text += "Line " + std::to_string(10 + i) + tail + "\r\n";
    return text;
}

// After the file the plain conversion writes: 1Ah, then the 128 bytes, FileSize the size of
// what comes before the 1Ah and TInfo2 the lines, both little-endian.
TEST_F(OutputShaperTest, TheRecordFollowsTheFileAndDescribesIt) {
    OutputRules rules;
    rules.sauce = true;
    rules.title = "Title";
    rules.author = "Author";
    rules.group = "Group";
    rules.date = "20261223";
    OutputRules fromUtf8 = rules;
    fromUtf8.from = Encoding::Utf8;
    const std::string fields = "SAUCE00"s + "Title" + std::string(30, ' ') + "Author" +
                               std::string(14, ' ') + "Group" + std::string(15, ' ') + "20261223";
    const std::string types = "\x01\x01\x50\x00"s;
    const std::string rest = "\x00\x00\x00\x00\x00\x00"s + "IBM VGA" + std::string(15, '\0');
    struct Case {
        const char* name;
        std::string source;
        const OutputRules& rules;
        std::string plain;  // the same file without the record, in code page 437
        std::string record;
    };
    const Case cases[] = {
        {"empty", "", rules, "", fields + "\x0c\x00\x00\x00"s + types + "\x00\x00"s + rest},
        {"one line", "A\r\n", rules, "A\r\n",
         fields + "\x1a\x00\x00\x00"s + types + "\x01\x00"s + rest},
        {"forty lines", fortyLines(""), rules, fortyLines(""),
         fields + "\x2c\x03\x00\x00"s + types + "\x28\x00"s + rest},
        // The size is the converted file's: an e acute is one byte in it, two in the source.
        {"forty lines from UTF-8", fortyLines("\xc3\xa9"), fromUtf8, fortyLines("\x82"),
         fields + "\x54\x03\x00\x00"s + types + "\x28\x00"s + rest},
    };
    for (const Case& c : cases) {
        const std::string plain = convert(c.plain, OutputRules{});
        const std::string ansi = convert(c.source, c.rules);
        ASSERT_EQ(ansi.size(), plain.size() + 1 + sauce::recordSize) << c.name;
        EXPECT_EQ(ansi.substr(0, plain.size()), plain) << c.name;
        EXPECT_EQ(ansi[plain.size()], '\x1a') << c.name;
        ASSERT_EQ(c.record.size(), sauce::recordSize);
        const std::string record = ansi.substr(plain.size() + 1);
        for (std::size_t i = 0; i < sauce::recordSize; ++i) {
            EXPECT_EQ(int(static_cast<unsigned char>(record[i])),
                      int(static_cast<unsigned char>(c.record[i])))
                << c.name << ", byte " << i;
        }
    }
}

TEST_F(OutputShaperTest, WithoutATitleTheSourcesNameGivesIt) {
    OutputRules rules;
    rules.sauce = true;
    OutputShaper shaper(rules);
    const std::string ansi = convert("x\r\n", shaper, "news");
    EXPECT_EQ(ansi.substr(ansi.size() - sauce::recordSize + 7, 35), "news" + std::string(31, ' '));
}

TEST_F(OutputShaperTest, OnlyTheDefaultRulesLetLinesPass) {
    OutputRules withRecord;
    withRecord.sauce = true;
    OutputRules fromUtf8;
    fromUtf8.from = Encoding::Utf8;
    OutputRules toUtf8;
    toUtf8.to = Encoding::Utf8;
    EXPECT_TRUE(OutputShaper(OutputRules{}).passesLines());
    EXPECT_FALSE(OutputShaper(withRecord).passesLines());
    EXPECT_FALSE(OutputShaper(fromUtf8).passesLines());
    EXPECT_FALSE(OutputShaper(toUtf8).passesLines());
    OutputRules forABoard;
    forABoard.board = Board::Generic;
    OutputRules cleared;
    cleared.clear = true;
    OutputRules paged;
    paged.page = 24;
    EXPECT_FALSE(OutputShaper(forABoard).passesLines());
    EXPECT_FALSE(OutputShaper(cleared).passesLines());
    EXPECT_FALSE(OutputShaper(paged).passesLines());
}

// The record counts the rows a viewer draws at its 80 columns: a line of up to 80 columns is
// one, an empty one too, a longer one one more for each 80 it starts, its tabs counted to
// their stops; with --wrap each piece counts on its own.
TEST_F(OutputShaperTest, TheRecordCountsTheRowsAViewerDraws) {
    struct Case {
        const char* name;
        std::string source;
        std::size_t wrap;
        int rows;
    };
    const Case cases[] = {
        {"80 and 81 columns", std::string(80, 'x') + "\r\n" + std::string(81, 'y') + "\r\n", 0, 3},
        {"200 columns", std::string(200, 'x') + "\r\n", 0, 3},
        {"200 columns wrapped at 79", std::string(200, 'x') + "\r\n", 79, 3},
        {"200 columns wrapped at 255", std::string(200, 'x') + "\r\n", 255, 3},
        {"eleven tabs", std::string(11, '\t') + "\r\n\r\n", 0, 3},
    };
    for (const Case& c : cases) {
        OutputRules rules;
        rules.sauce = true;
        rules.wrap = c.wrap;
        const std::string ansi = convert(c.source, rules);
        // TInfo2, little-endian.
        const std::string lines = ansi.substr(ansi.size() - sauce::recordSize + 98, 2);
        EXPECT_EQ(lines, std::string(1, static_cast<char>(c.rows)) + '\0') << c.name;
    }
}

// Tabs expanded, then lines broken: the file is the one the same text with its tabs already
// expanded makes, whether what is left of a line fits the width exactly, is a byte over it or
// reaches past it only once its tabs are blanks.
TEST_F(OutputShaperTest, ExpandedTabsAreBrokenAsBlanks) {
    const std::string x20(20, 'x');
    const std::string tabbed = x20 + "\r\n" + x20 + "y\r\n\t\t\tabcd\r\nab\tc d\te\r\n\r\n" +
                               std::string(45, 'z') + "\r\n";
    const std::string expanded = x20 + "\r\n" + x20 + "y\r\n" + std::string(24, ' ') +
                                 "abcd\r\nab      c d     e\r\n\r\n" + std::string(45, 'z') +
                                 "\r\n";
    OutputRules both;
    both.wrap = 20;
    both.expandTabs = 8;
    OutputRules wrapOnly;
    wrapOnly.wrap = 20;
    EXPECT_EQ(convert(tabbed, both), convert(expanded, wrapOnly));
}

// The clear-screen code comes before the header, and the pause code between the records after
// every `page` of them, none after the last; the package's codes where one is named.
TEST_F(OutputShaperTest, ClearsFirstAndPausesAfterEveryPage) {
    std::string text;
    for (int i = 1; i <= 6; ++i) text += std::to_string(i) + "\r\n";
    struct Case {
        OutputFormat format;
        std::optional<Board> board;
        std::string expected;
    };
    const Case cases[] = {
        {OutputFormat::Pipe,
         {},
         "|CL|07|16|091\r\n|07|16|142\r\n|07|16|PA|093\r\n|07|16|104\r\n|07|16|PA|135\r\n"
         "|07|16|156\r\n|07|16|07|16\r\n"},
        {OutputFormat::Pipe, Board::Renegade,
         "%CL|07|16|091\r\n|07|16|142\r\n|07|16%PA|093\r\n|07|16|104\r\n|07|16%PA|135\r\n"
         "|07|16|156\r\n|07|16|07|16\r\n"},
        {OutputFormat::CtrlA,
         {},
         "\001L\001N\001H\001B1\r\n\001N\001H\001Y2\r\n\001N\001P\001H\001B3\r\n\001N\001H\001G4\r"
         "\n\001N"
         "\001P\001H\001M5\r\n\001N\001H\001W6\r\n\001N\001N\r\n"},
    };
    for (const Case& c : cases) {
        OutputRules rules;
        rules.format = c.format;
        rules.board = c.board;
        rules.clear = true;
        rules.page = 2;
        EXPECT_EQ(convert(text, rules), c.expected);
    }
}

// What the line rules drop, and lines past the record's count, are told after the
// replacements, each as a line of its own; under the strict rule the first of them fails the
// file before its trailer is written.
TEST_F(OutputShaperTest, WhatIsDroppedIsToldAndFailsUnderTheStrictRule) {
    OutputRules plain;
    OutputRules fromUtf8;
    fromUtf8.from = Encoding::Utf8;
    OutputRules withRecord;
    withRecord.sauce = true;
    std::string manyLines;
    for (int i = 0; i < 70000; ++i) manyLines += "\r\n";
    const std::string ctrlZ = "the text ends at a Ctrl+Z on line ";
    struct Case {
        const char* name;
        std::string source;
        const OutputRules& rules;
        std::string report;
        std::string strictFailure;  // the reason under the strict rule; empty: none
    };
    const Case cases[] = {
        {"nothing", "a\r\n\x1A", plain, "", ""},
        {"one NUL", "a\0b\r\n"s, plain, "vantrel: in.txt: 1 NUL byte dropped\n",
         "not written: 1 NUL byte dropped (--strict)"},
        {"NULs and a Ctrl+Z inside line 2",
         "a\0\r\n\0b\0\x1A"
         "c\n"s,
         plain,
         "vantrel: in.txt: 3 NUL bytes dropped\n"
         "vantrel: in.txt: " +
             ctrlZ + "2; 2 bytes after it not converted\n",
         "not written: 3 NUL bytes dropped (--strict)"},
        {"a Ctrl+Z where line 3 would begin", "a\r\nb\r\n\x1Ax", plain,
         "vantrel: in.txt: " + ctrlZ + "3; 1 byte after it not converted\n",
         "not written: " + ctrlZ + "3; 1 byte after it not converted (--strict)"},
        {"a replacement, then what was dropped", "\xff\0\r\n"s, fromUtf8,
         "vantrel: in.txt: line 1, column 1: byte FFh is not valid UTF-8, written as '?'\n"
         "vantrel: in.txt: 1 character replaced by '?'\n"
         "vantrel: in.txt: 1 NUL byte dropped\n",
         "not written: 1 character replaced (--strict)"},
        {"65535 lines fit the record", manyLines.substr(0, 2 * 65535), withRecord, "", ""},
        {"70000 lines do not", manyLines, withRecord,
         "vantrel: in.txt: 70000 lines; the SAUCE record says 65535\n",
         "not written: 70000 lines; the SAUCE record says 65535 (--strict)"},
        {"70000 lines without a record", manyLines, plain, "", ""},
    };
    for (const Case& c : cases) {
        OutputShaper shaper(c.rules);
        const std::string ansi = convert(c.source, shaper);
        EXPECT_EQ(shaper.report("in.txt"), c.report) << c.name;

        OutputRules strictRules = c.rules;
        strictRules.strict = true;
        OutputShaper strict(strictRules);
        try {
            EXPECT_EQ(convert(c.source, strict), ansi) << c.name;
            EXPECT_EQ(c.strictFailure, "") << c.name << ": did not fail";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.code(), TextReplaced) << c.name;
            EXPECT_EQ(failure.reason(), c.strictFailure) << c.name;
            EXPECT_FALSE(readBytes("out.ans").ends_with("\x1b[0m\r\n")) << c.name << ": a trailer";
        }
    }
}

TEST_F(OutputShaperTest, ReplacementsAreToldPerSourceAndFailUnderTheStrictRule) {
    OutputRules rules;
    rules.from = Encoding::Utf8;
    OutputShaper shaper(rules);
    EXPECT_EQ(convert("ok\r\n\xe2\x98\x83 and \xff\r\n", shaper),
              "\x1b[0;1m\x1b[34mok\r\n\x1b[0;1m\x1b[33m? and ?\r\n\x1b[0;1m\x1b[0m\r\n");
    EXPECT_EQ(
        shaper.report("in.txt"),
        "vantrel: in.txt: line 2, column 1: U+2603 has no code page 437 form, written as '?'\n"
        "vantrel: in.txt: 2 characters replaced by '?'\n");
    convert("clean\r\n", shaper);
    EXPECT_EQ(shaper.report("in.txt"), "");

    rules.strict = true;
    OutputShaper strict(rules);
    try {
        convert("ok\r\nsnow\xe2\x98\x83\r\nlater \xff\r\n", strict);
        ADD_FAILURE() << "a replacement under the strict rule did not fail";
    } catch (const Failure& failure) {
        // Counted to the end of the text.
        EXPECT_EQ(failure.code(), TextReplaced);
        EXPECT_EQ(failure.reason(), "not written: 2 characters replaced (--strict)");
    }
}

// A line that comes in pieces, cut anywhere, makes the file and the report of the whole line:
// a character, a code or a tab across a cut, a mark joining the letter before the cut, a wrapped
// piece across one, the columns of what was replaced after one.
TEST_F(OutputShaperTest, ALineInPiecesIsWrittenAsTheWholeLine) {
    struct Case {
        const char* name;
        OutputFormat format;
        Encoding from;
        Encoding to;
        std::size_t wrap;
        std::string line;
        std::size_t expandTabs = 0;
        std::optional<Board> board = std::nullopt;
    };
    const std::string cp437Line =
        "ab |07 @X1F\tc <&> \x82\xDB\x01Nd|1\t\t\xb3x yy @USER@ zz \x1b[1;31m |08|09 past eighty "
        "columns";
    const std::string utf8Line =
        "\xc3\xa9\xe2\x98\x83 e\xcc\x81 |07\t\xff\xc3 x \xe2\x80\x9cq\xe2\x80\x9d "
        "@X1F tail \xf0\x9f\x98\x80 end";
    const Case cases[] = {
        {"ansi", OutputFormat::Ansi, Encoding::Cp437, Encoding::Cp437, 0, cp437Line},
        {"ansi wrapped", OutputFormat::Ansi, Encoding::Cp437, Encoding::Cp437, 20, cp437Line},
        {"pipe", OutputFormat::Pipe, Encoding::Cp437, Encoding::Cp437, 0, cp437Line},
        {"pipe wrapped", OutputFormat::Pipe, Encoding::Cp437, Encoding::Cp437, 20, cp437Line},
        {"pcboard", OutputFormat::PcBoard, Encoding::Cp437, Encoding::Utf8, 0, cp437Line},
        {"ctrl-a", OutputFormat::CtrlA, Encoding::Cp437, Encoding::Cp437, 0, cp437Line},
        {"html", OutputFormat::Html, Encoding::Cp437, Encoding::Cp437, 0, cp437Line},
        {"html wrapped", OutputFormat::Html, Encoding::Cp437, Encoding::Cp437, 20, cp437Line},
        {"utf-8 to cp437", OutputFormat::Ansi, Encoding::Utf8, Encoding::Cp437, 0, utf8Line},
        {"utf-8 to cp437 wrapped", OutputFormat::Pipe, Encoding::Utf8, Encoding::Cp437, 20,
         utf8Line},
        {"utf-8 html", OutputFormat::Html, Encoding::Utf8, Encoding::Utf8, 0, utf8Line},
        {"utf-8 pcboard wrapped", OutputFormat::PcBoard, Encoding::Utf8, Encoding::Utf8, 20,
         utf8Line},
        {"tabs expanded", OutputFormat::Ansi, Encoding::Cp437, Encoding::Cp437, 0, cp437Line, 5},
        {"utf-8 tabs expanded", OutputFormat::Ansi, Encoding::Utf8, Encoding::Utf8, 0, utf8Line, 3},
        {"synchronet", OutputFormat::CtrlA, Encoding::Cp437, Encoding::Cp437, 0, cp437Line, 0,
         Board::Synchronet},
    };
    // The file and the report of the line, given whole or cut into `pieces`.
    auto write = [&](const OutputRules& rules, const std::vector<std::string>& pieces) {
        OutputShaper shaper(rules);
        AnsiFile ansi;
        ansi.openForWriting(test::writeChannel("out.ans"));
        shaper.startSource("");
        shaper.writeHeader(ansi);
        SlackBuffer buffer;
        if (pieces.size() == 1) {
            shaper.writeRecords(ansi, 3, buffer.copy(pieces[0]));
        } else {
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                shaper.writePiece(ansi, 3, buffer.copy(pieces[i]), i + 1 == pieces.size());
            }
        }
        shaper.writeRecords(ansi, 4, buffer.copy("next"));
        shaper.endText(Dropped{}, 2);
        shaper.writeTrailer(ansi);
        ansi.close();
        return readBytes("out.ans") + shaper.report("in.txt");
    };
    for (const Case& c : cases) {
        OutputRules rules;
        rules.format = c.format;
        rules.from = c.from;
        rules.to = c.to;
        rules.wrap = c.wrap;
        rules.expandTabs = c.expandTabs;
        rules.board = c.board;
        rules.page = 1;  // a pause code between records
        rules.sauce = true;
        const std::string whole = write(rules, {c.line});
        const std::size_t size = c.line.size();
        // Cut once anywhere (an empty first or last piece too), or throughout in pieces of a
        // few bytes.
        for (std::size_t cut = 0; cut <= size; ++cut) {
            ASSERT_EQ(write(rules, {c.line.substr(0, cut), c.line.substr(cut)}), whole)
                << c.name << ", cut at " << cut;
        }
        for (std::size_t length = 1; length <= 4; ++length) {
            std::vector<std::string> pieces;
            for (std::size_t at = 0; at < size; at += length)
                pieces.push_back(c.line.substr(at, length));
            ASSERT_EQ(write(rules, pieces), whole) << c.name << ", in pieces of " << length;
        }
    }
}

TEST(TitleFromName, BaseNameWithoutItsExtensionInCodePage437) {
    struct Case {
        std::string_view name;
        Encoding encoding;
        std::string_view title;
    };
    for (auto [name, encoding, title] : {
             Case{"bulletins/news.txt", Encoding::Utf8, "news"},
             Case{"a.b/README", Encoding::Utf8, "README"},
             Case{".profile", Encoding::Utf8, ".profile"},
             Case{"menu.tar.gz", Encoding::Utf8, "menu.tar"},
             Case{"caf\xc3\xa9.txt", Encoding::Utf8, "caf\x82"},
             Case{"snow\xe2\x98\x83.txt", Encoding::Utf8, "snow?"},
             Case{"C:\\BBS\\MENU.TXT", Encoding::Cp437, "MENU"},
             Case{"caf\x82.txt", Encoding::Cp437, "caf\x82"},
             Case{"a name of forty characters, five too many.txt", Encoding::Utf8,
                  "a name of forty characters, five to"},
         }) {
        EXPECT_EQ(titleFromName(name, encoding), title) << name;
    }
}

// What the title could not keep of a name is counted, with the first place: a character
// without a form, a byte that is not UTF-8, a control code (which a viewer would act on).
TEST(TitleFromName, WhatTheTitleCouldNotKeepIsCounted) {
    struct Case {
        std::string_view name;
        Encoding encoding;
        std::string_view title;
        std::uint64_t replaced;
        std::string first;  // empty when nothing is replaced
    };
    for (const auto& [name, encoding, title, replaced, first] : {
             Case{"news.txt", Encoding::Utf8, "news", 0, ""},
             Case{"bad\xff.txt", Encoding::Utf8, "bad?", 1, "4 byte FFh is not valid UTF-8"},
             Case{"caf\xc3\xa9\xe2\x98\x83.txt", Encoding::Utf8, "caf\x82?", 1,
                  "5 U+2603 has no code page 437 form"},
             Case{"a\x1b[31mb\xe2\x98\x83.txt", Encoding::Utf8, "a?[31mb?", 2,
                  "2 U+001B is a control code"},
             Case{"\xe2\x98\x83\x7f.txt", Encoding::Utf8, "??", 2,
                  "1 U+2603 has no code page 437 form"},
             Case{"dir/\x01.txt", Encoding::Cp437, "?", 1, "1 U+0001 is a control code"},
         }) {
        TitleLosses losses;
        EXPECT_EQ(titleFromName(name, encoding, &losses), title) << name;
        EXPECT_EQ(losses.replaced, replaced) << name;
        EXPECT_EQ(losses.first
                      ? std::to_string(losses.first->column) + " " + describeWhat(*losses.first)
                      : "",
                  first)
            << name;
    }
}

// Near forms are told apart from the replacements, first place and count each, and the strict
// rule fails on the first of either.
TEST_F(OutputShaperTest, NearFormsAreToldAndFailUnderTheStrictRule) {
    OutputRules rules;
    rules.from = Encoding::Utf8;
    rules.nearForms = NearFormRule::Yes;
    OutputShaper shaper(rules);
    EXPECT_EQ(convert("ok\r\n\u201cA\u201d \u2603\r\n\u2014\r\n", shaper),
              "\x1b[0;1m\x1b[34mok\r\n\x1b[0;1m\x1b[33m\"A\" ?\r\n\x1b[0;1m\x1b[34m--\r\n"
              "\x1b[0;1m\x1b[0m\r\n");
    EXPECT_EQ(shaper.report("in.txt"),
              "vantrel: in.txt: line 2, column 1: U+201C written as '\"'\n"
              "vantrel: in.txt: 3 characters written in a near form\n"
              "vantrel: in.txt: line 3 is 1 column wider than written (near forms); "
              "--near-forms=narrow keeps the widths\n"
              "vantrel: in.txt: 1 line wider than written\n"
              "vantrel: in.txt: line 2, column 5: U+2603 has no code page 437 form, written as "
              "'?'\n"
              "vantrel: in.txt: 1 character replaced by '?'\n");

    rules.strict = true;
    struct Case {
        std::string source;
        std::string reason;
    };
    for (const auto& [source, reason] : {
             // Near forms and replacements are counted together.
             Case{"ok\r\n\xe2\x98\x83 \xe2\x80\x94\r\n",
                  "not written: 2 characters replaced (--strict)"},
             Case{"\xe2\x84\xa2\r\n", "not written: 1 character replaced (--strict)"},
             Case{"\xe2\x80\x9c"
                  "A\xe2\x80\x9d\r\nclean\r\n\xe2\x80\x94\r\n",
                  "not written: 3 characters replaced (--strict)"},
         }) {
        OutputShaper strict(rules);
        try {
            convert(source, strict);
            ADD_FAILURE() << "a near form under the strict rule did not fail: " << reason;
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.code(), TextReplaced);
            EXPECT_EQ(failure.reason(), reason);
        }
    }
}

// A title made from the name is told as the text's replacements are, and fails under the strict
// rule; a title given by the rules, or no record, leaves the name's losses unsaid.
TEST_F(OutputShaperTest, WhatTheTitleFromTheNameLostIsTold) {
    const std::string name = "snow\xe2\x98\x83.txt";
    OutputRules rules;
    rules.sauce = true;
    rules.from = Encoding::Utf8;
    OutputShaper shaper(rules);
    writeBytes("in.txt", "\xe2\x98\x83\r\n");
    TextSource source;
    AnsiFile ansi;
    source.openForReading(test::readChannel("in.txt"));
    ansi.openForWriting(test::writeChannel("out.ans"));
    shaper.startNamedSource(name, Encoding::Utf8);
    copyLines(source, ansi, shaper, [] {});
    const std::string written = readBytes("out.ans");
    EXPECT_EQ(written.substr(written.size() - sauce::recordSize + 7, 6), "snow? ");
    EXPECT_EQ(shaper.report("in.txt"),
              "vantrel: in.txt: SAUCE title, column 5: U+2603 has no code page 437 form, "
              "written as '?'\n"
              "vantrel: in.txt: SAUCE title: 1 character replaced by '?'\n"
              "vantrel: in.txt: line 1, column 1: U+2603 has no code page 437 form, written as "
              "'?'\n"
              "vantrel: in.txt: 1 character replaced by '?'\n");

    for (const bool titled : {false, true}) {
        OutputRules quiet = rules;
        if (titled) quiet.title = "Given";
        quiet.sauce = titled;
        OutputShaper other(quiet);
        other.startNamedSource(name, Encoding::Utf8);
        EXPECT_EQ(other.report("in.txt"), "") << titled;
    }

    rules.strict = true;
    OutputShaper strict(rules);
    try {
        strict.startNamedSource(name, Encoding::Utf8);
        ADD_FAILURE() << "a title that lost a character under the strict rule did not fail";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.code(), TextReplaced);
        EXPECT_EQ(
            failure.reason(),
            "not written: SAUCE title, column 5: U+2603 has no code page 437 form (--strict)");
    }
}

}  // namespace
}  // namespace vantrel
