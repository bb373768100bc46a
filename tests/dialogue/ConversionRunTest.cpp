#include "dialogue/ConversionRun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/LineDisplay.h"
#include "console/TextConsole.h"
#include "conversion/ColourPicker.h"
#include "dialogue/ErrorTrap.h"
#include "dialogue/OpenFiles.h"
#include "tests/console/ScriptedKeyboard.h"
#include "tests/console/ShownText.h"
#include "tests/conversion/ScratchDirectory.h"

namespace vantrel {
namespace {

using test::readBytes;
using test::writeBytes;

// A banner that fills the 74 columns the end of the run blanks, to the last one.
constexpr BuildTexts fullBanner{
    .banner = "Vantrel v4.0  -  (C) 2026 A maker's notice of exactly fifty-seven columns.",
    .bannerColumns = 74,
    .title = "Vantrel - V4.0",
    .programName = "Vantrel4.0",
    .makerNotice = "(C) 2026 A maker's notice of exactly fifty-seven columns.",
    .supportBoard = "Board",
    .supportContact = "555-0100",
};
static_assert(fullBanner.banner.size() == 74);

// Whole runs in line mode over a real console, real files and the real copy loop.
class ConversionRunTest : public ::testing::Test {
protected:
    void run(const std::string& source, const std::string& target) {
        keyboard_.type(source).press(Key::Kind::Enter).type(target).press(Key::Kind::Enter);
        ErrorTrap trap(console_, files_, keyboard_, false);
        ConversionRun conversion(fullBanner, console_, files_, trap);
        conversion.logFailuresTo([this](std::string_view line) { logged_ += line; });
        ending_ = conversion.run();
    }
    // What line mode showed in the rows after the reply naming the target, one row a string.
    std::vector<std::string> rowsAfterTheNames() const {
        const std::string last = "Name of file to be created (ANSI)>";
        std::vector<std::string> rows;
        std::string::size_type from = shown_.find(last);
        if (from == std::string::npos) return rows;
        from = shown_.find('\n', from) + 1;
        for (auto end = shown_.find('\n', from); end != std::string::npos;
             end = shown_.find('\n', from)) {
            rows.push_back(shown_.substr(from, end - from));
            from = end + 1;
        }
        return rows;
    }

    test::ScratchDirectory scratch_;
    std::string shown_;
    LineDisplay display_{[this](std::string_view bytes) { shown_ += bytes; }};
    ScriptedKeyboard keyboard_;
    TextConsole console_{display_, keyboard_, 1, 1};
    ConsoleDevices devices_;
    OpenFiles files_{devices_};
    Ending ending_;
    std::string logged_;  // what the run told standard error
};

std::string lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "Line " + std::to_string(i) + "\r\n";
    return text;
}

// The ANSI file of `count` lines made by lines(), its colours taken from the series.
std::string ansiOf(int count) {
    static constexpr const char* colours[] = {"", "37", "31", "32", "33", "34", "35", "36"};
    ColourPicker series;
    std::string ansi = "\x1b[0;1m";
    for (int i = 1; i <= count; ++i) {
        ansi += std::string("\x1b[") + colours[series.nextColour()] + "mLine " + std::to_string(i) +
                "\r\n\x1b[0;1m";
    }
    return ansi + "\x1b[0m\r\n";
}

// One dot per line and one more for the end: the first stretch wipes at its 14th dot and every
// later one at its 13th, each wipe leaving the stretch's first cell blank.
TEST_F(ConversionRunTest, FileAndDotRowOverSourcesOfEveryLength) {
    struct Case {
        int lines;
        std::string dots;
    };
    for (const Case& c : std::vector<Case>{
             {0, "."},
             {1, ".."},
             {12, std::string(13, '.')},
             {13, ""},  // the 14th dot wipes the stretch
             {14, " ."},
             {25, " " + std::string(12, '.')},
             {26, ""},
             {40, " ."},
         }) {
        shown_.clear();
        writeBytes("in.txt", lines(c.lines));
        run("in.txt", "out.ans");
        EXPECT_EQ(ending_.signal, 0);
        EXPECT_EQ(readBytes("out.ans"), ansiOf(c.lines)) << c.lines << " lines";
        // Line mode sends no trailing blanks.
        const std::string writing = test::withoutTrailingBlanks("Writing out.ans" + c.dots);
        // The blanked status row, twice: the banner's row as it leaves, and the row after.
        EXPECT_EQ(rowsAfterTheNames(),
                  (std::vector<std::string>{writing, "Done writing ANSI file - out.ans", "", ""}))
            << c.lines << " lines";
        EXPECT_FALSE(files_.source().isOpen());
        EXPECT_FALSE(files_.ansi().isOpen());
    }
}

TEST_F(ConversionRunTest, OneLineGivesTheFileOfTwentySixBytes) {
    writeBytes("in.txt", "A\r\n");
    run("in.txt", "out.ans");
    EXPECT_EQ(readBytes("out.ans"), "\x1b[0;1m\x1b[34mA\r\n\x1b[0;1m\x1b[0m\r\n");
}

TEST_F(ConversionRunTest, EndOfTheRunBlanksTheWholeBanner) {
    writeBytes("in.txt", "A\r\n");
    run("in.txt", "out.ans");
    EXPECT_EQ(console_.screen().rowText(Screen::statusRow), std::string(Screen::columns, ' '));
    EXPECT_EQ(console_.screen().row(), Screen::windowRows);
    EXPECT_EQ(console_.screen().column(), 1);
}

TEST_F(ConversionRunTest, FailureIsReportedWithTheProgramsName) {
    run("missing.txt", "out.ans");
    EXPECT_EQ(rowsAfterTheNames(),
              (std::vector<std::string>{"Writing out.ansAn Error has occoured in Vantrel4.0",
                                        "Please Call Support BBS---->555-0100"}));
}

// Beside the screen's two lines, a failure is told with the name of the file it concerns: the
// source's while it is opened or read, the target's while it is opened or written.
TEST_F(ConversionRunTest, FailureIsToldWithTheNameOfTheFileItConcerns) {
    writeBytes("in.txt", lines(3));
    writeBytes("long.txt", lines(2) + std::string(32767, 'x') + "\r\n");
    ::mkdir("folder", 0700);
    const struct {
        const char* source;
        const char* target;
        const char* told;
    } cases[] = {
        {"in.txt", "out.ans", ""},
        {"missing.txt", "out.ans", "vantrel: missing.txt: No such file or directory\n"},
        {"folder", "out.ans", "vantrel: folder: Is a directory\n"},
        {"", "out.ans", "vantrel: '': Bad file name\n"},
        {"in.txt", "none/out.ans", "vantrel: none/out.ans: No such file or directory\n"},
        {"in.txt", "./in.txt", "vantrel: ./in.txt: is the same file as the source\n"},
        {"long.txt", "out.ans", "vantrel: long.txt: line 3 is longer than 32766 bytes\n"},
        {"in.txt", "folder", "vantrel: folder: Is a directory\n"},
        // A failed read or write says so, naming the file that the host refused.
        {"/proc/self/mem", "out.ans", "vantrel: /proc/self/mem: read error: Input/output error\n"},
        {"in.txt", "/dev/full", "vantrel: /dev/full: write error: No space left on device\n"},
    };
    for (const auto& c : cases) {
        logged_.clear();
        run(c.source, c.target);
        EXPECT_EQ(logged_, c.told) << c.source << " -> " << c.target;
    }
}

// A reply prepared in advance that holds a key the editor refuses names no file: the run fails
// as on a bad name, before anything is opened, and says why without a name.
TEST_F(ConversionRunTest, RefusedKeyOfAPipedReplyIsABadFileName) {
    writeBytes("in.txt", lines(1));
    keyboard_.piped().type("in").press(Key::Kind::Refused).type(".txt");
    keyboard_.press(Key::Kind::Enter).type("out.ans").press(Key::Kind::Enter);
    ErrorTrap trap(console_, files_, keyboard_, false);
    ConversionRun conversion(fullBanner, console_, files_, trap);
    conversion.logFailuresTo([this](std::string_view line) { logged_ += line; });
    ending_ = conversion.run();
    const std::optional<Failure>& failure = trap.failure();
    EXPECT_EQ(failure ? failure->code() : 0, BadFileName);
    EXPECT_EQ(logged_, "vantrel: a character of the reply is not in code page 437\n");
    EXPECT_FALSE(std::filesystem::exists("out.ans"));
}

}  // namespace
}  // namespace vantrel
