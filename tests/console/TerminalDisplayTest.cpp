#include "console/TerminalDisplay.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ScriptedKeyboard.h"
#include "VirtualTerminal.h"
#include "console/TextConsole.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;
using namespace std::string_view_literals;

TEST(TerminalDisplayPlacement, KeepsTheCursorOnTheScreenWithTheStatusRowLow) {
    struct Case {
        int terminalRows, cursorRow;
        int offset, startRow;
    };
    for (Case c : {Case{25, 25, 0, 25}, Case{25, 10, 0, 10}, Case{50, 50, 25, 25},
                   Case{50, 40, 25, 15}, Case{50, 3, 2, 1}, Case{30, 1, 0, 1}, Case{24, 24, -1, 25},
                   Case{24, 1, -1, 2}, Case{10, 10, -15, 25}, Case{25, 99, 0, 25}}) {
        TerminalDisplay::Placement expected{c.terminalRows, c.offset, c.startRow};
        EXPECT_EQ(TerminalDisplay::place(c.terminalRows, c.cursorRow), expected)
            << c.terminalRows << " rows, cursor on " << c.cursorRow;
    }
}

class TerminalDisplayTest : public testing::Test {
protected:
    // A terminal of that size showing "old1", "old2", ... with its cursor on cursorRow.
    void start(int rows, int columns, int cursorRow) {
        placement_ = TerminalDisplay::place(rows, cursorRow);
        terminal_ = std::make_unique<VirtualTerminal>(rows, columns);
        for (int row = 1; row <= rows; ++row) terminal_->write("old" + std::to_string(row), row);
        display_ = std::make_unique<TerminalDisplay>(
            [this](std::string_view batch) { batches_.emplace_back(batch); }, placement_, columns,
            [this] { return now_; });
        console_ = std::make_unique<TextConsole>(*display_, keyboard_, placement_.startRow, 1);
    }

    // Feeds the batches not yet fed to the terminal.
    VirtualTerminal& terminal() {
        for (; fed_ < batches_.size(); ++fed_) terminal_->feed(batches_[fed_]);
        return *terminal_;
    }

    // The model's row as the terminal should show it, for rows of plain text.
    std::string modelRow(int row) const {
        std::string text = console_->screen().rowText(row);
        return text.erase(text.find_last_not_of(' ') + 1);
    }

    std::chrono::steady_clock::time_point now_{};
    TerminalDisplay::Placement placement_{};
    std::vector<std::string> batches_;
    std::size_t fed_ = 0;
    ScriptedKeyboard keyboard_;
    std::unique_ptr<VirtualTerminal> terminal_;
    std::unique_ptr<TerminalDisplay> display_;
    std::unique_ptr<TextConsole> console_;
};

TEST_F(TerminalDisplayTest, WindowScrollsMoveWhatTheTerminalShowedBeforeAndKeepTheStatusRow) {
    start(30, 80, 30);  // screen rows on terminal rows 6 to 30, cursor on the status row
    ASSERT_EQ(placement_.offset, 5);
    TextConsole& console = *console_;
    int savedRow = console.cursorRow();
    console.locate(25, 1);  // the start on the status row scrolls once here
    console.printLine("BANNER");
    console.locate(savedRow, 1);
    console.printLine("Title");
    console.flush();

    ASSERT_EQ(batches_.size(), 1u);
    EXPECT_EQ(batches_[0].rfind("\x1b[?25l", 0), 0u) << "the cursor is hidden first";
    VirtualTerminal& shown = terminal();
    for (int row = 1; row <= 5; ++row) EXPECT_EQ(shown.row(row), "old" + std::to_string(row));
    for (int row = 6; row <= 26; ++row) EXPECT_EQ(shown.row(row), "old" + std::to_string(row + 3));
    EXPECT_EQ(shown.row(27), "");
    EXPECT_EQ(shown.row(28), "Title");
    EXPECT_EQ(shown.row(29), "");
    EXPECT_EQ(shown.row(30), "BANNER");
    EXPECT_EQ(shown.cursorRow(), 29);
    EXPECT_EQ(shown.cursorColumn(), 1);
    EXPECT_FALSE(shown.cursorVisible);
}

TEST_F(TerminalDisplayTest, MoreScrollsThanWindowRowsRedrawTheWholeWindow) {
    start(25, 80, 25);
    for (int line = 1; line <= 30; ++line) console_->printLine("line " + std::to_string(line));
    console_->flush();
    VirtualTerminal& shown = terminal();
    for (int row = 1; row <= 24; ++row) EXPECT_EQ(shown.row(row), modelRow(row)) << row;
    EXPECT_EQ(shown.row(23), "line 30");
    EXPECT_EQ(shown.row(25), "old25");
}

TEST_F(TerminalDisplayTest, CellsAreDrawnAsGlyphsNeverAsControlCodes) {
    start(25, 80, 1);
    console_->writeBytes("\x1b[31mX\x01\a\0end"sv);
    console_->flush();
    VirtualTerminal& shown = terminal();  // fails on any raw control byte or unknown sequence
    EXPECT_EQ(shown.row(1), "\u2190[31mX\u263A end");
    EXPECT_EQ(shown.bells, 1);
    EXPECT_EQ(shown.lastSgr, "0;37;40");
    EXPECT_EQ(batches_[0].find("\x1b[31m"), std::string::npos);
}

TEST_F(TerminalDisplayTest, ColoursAreSetOncePerBatchAndAnUnchangedScreenSendsNothing) {
    start(25, 80, 1);
    for (int row = 1; row <= 5; ++row) console_->printLine("row " + std::to_string(row));
    console_->flush();
    console_->flush();
    ASSERT_EQ(batches_.size(), 1u);
    std::size_t count = 0;
    for (std::size_t at = 0; (at = batches_[0].find("\x1b[0;37;40m", at)) != std::string::npos;
         ++at) {
        ++count;
    }
    EXPECT_EQ(count, 1u);
}

TEST_F(TerminalDisplayTest, OutputIsBatchedAtMostEveryIntervalAndAlwaysBeforeAKey) {
    start(25, 80, 1);
    int dots = 0;
    auto dot = [&] {
        console_->print(".");
        ++dots;
    };
    for (int i = 0; i < 1000; ++i) dot();
    EXPECT_TRUE(batches_.empty());

    // Once the interval has passed, a batch goes out within the items between looks at the
    // clock; before the next interval, none does.
    now_ += 20ms;
    for (int i = 0; i < Display::itemsPerLook && batches_.empty(); ++i) dot();
    ASSERT_EQ(batches_.size(), 1u);
    now_ += 5ms;
    for (int i = 0; i < 2 * Display::itemsPerLook; ++i) dot();
    EXPECT_EQ(batches_.size(), 1u);
    static_assert(1000 + 3 * Display::itemsPerLook < 1210, "the dots so far pass the end");
    while (dots < 1210) dot();  // 15 rows and 10 dots, whatever the batches took

    keyboard_.type("x").press(Key::Kind::Enter);
    console_->readReply(">");
    ASSERT_GE(batches_.size(), 2u);
    VirtualTerminal& shown = terminal();
    EXPECT_EQ(shown.row(15), std::string(80, '.'));
    EXPECT_EQ(shown.row(16), std::string(10, '.') + ">x");
}

TEST_F(TerminalDisplayTest, NarrowTerminalShowsItsColumnsOnly) {
    start(25, 40, 1);
    console_->print(std::string(40, 'a') + std::string(40, 'b'));
    console_->flush();
    VirtualTerminal& shown = terminal();  // fails on text past column 40
    EXPECT_EQ(shown.row(1), std::string(40, 'a'));
    EXPECT_EQ(shown.cursorColumn(), 40);
}

TEST_F(TerminalDisplayTest, ShortTerminalShowsTheLowestRows) {
    start(24, 80, 24);  // screen rows 2 to 25; the cursor starts on the status row
    console_->locate(1, 1);
    console_->print("hidden");
    console_->locate(2, 1);
    console_->print("second");
    console_->flush();
    VirtualTerminal& shown = terminal();
    EXPECT_EQ(shown.row(1), "second");
    for (int row = 2; row <= 22; ++row) EXPECT_EQ(shown.row(row), "old" + std::to_string(row + 1));
    EXPECT_EQ(shown.row(23), "");
    EXPECT_EQ(shown.row(24), "old24");
    EXPECT_EQ(shown.cursorRow(), 1);
    EXPECT_EQ(shown.cursorColumn(), 7);
}

TEST_F(TerminalDisplayTest, CursorInThePendingWrapIsShownInColumn80) {
    start(25, 80, 1);
    console_->print(std::string(80, 'x'));
    console_->flush();
    EXPECT_EQ(terminal().cursorRow(), 1);
    EXPECT_EQ(terminal().cursorColumn(), 80);
}

TEST_F(TerminalDisplayTest, CursorIsShownWhileTypingInTheShapeOfTheModeAndHiddenAfter) {
    start(25, 80, 1);
    struct State {
        bool visible;
        int shape, column;
    };
    std::vector<State> states;
    // Takes each key only after looking at what the terminal shows while it is awaited.
    WatchedKeyboard watching(keyboard_, [&] {
        VirtualTerminal& shown = terminal();
        states.push_back({shown.cursorVisible, shown.cursorShape, shown.cursorColumn()});
    });
    TextConsole console(*display_, watching, 1, 1);
    console.print("Name");
    keyboard_.type("ab").press(Key::Kind::Insert).type("c").press(Key::Kind::Enter);
    EXPECT_EQ(console.readReply(">"), "abc");
    console.print("after");
    console.flush();

    ASSERT_EQ(states.size(), 5u);
    std::vector<int> shapes;
    std::vector<int> columns;
    for (const State& state : states) {
        EXPECT_TRUE(state.visible);
        shapes.push_back(state.shape);
        columns.push_back(state.column);
    }
    EXPECT_EQ(shapes, (std::vector<int>{3, 3, 3, 1, 1}));  // underline overtyping, block inserting
    EXPECT_EQ(columns, (std::vector<int>{6, 7, 8, 8, 9}));
    EXPECT_FALSE(terminal().cursorVisible);
}

TEST_F(TerminalDisplayTest, FinishGivesTheTerminalBackBelowTheLastText) {
    struct Case {
        const char* what;
        std::string text;  // printed, then a line end when it ends in '|'
        int cursorRow;
    };
    for (const Case& c : {Case{"cursor in column 1 stays on its row", "abc|", 11},
                   Case{"cursor behind text goes to the next row", "abc", 11},
                   Case{"nothing written leaves the cursor where it was", "", 10}}) {
        batches_.clear();
        fed_ = 0;
        start(30, 80, 10);  // screen row 1 on terminal row 10
        std::string text = c.text;
        if (!text.empty() && text.back() == '|') {
            text.pop_back();
            console_->printLine(text);
        } else {
            console_->print(text);
        }
        console_->finish();
        VirtualTerminal& shown = terminal();
        EXPECT_EQ(shown.cursorRow(), c.cursorRow) << c.what;
        EXPECT_EQ(shown.cursorColumn(), 1) << c.what;
        EXPECT_TRUE(shown.cursorVisible) << c.what;
        EXPECT_EQ(shown.cursorShape, 0) << c.what;
        EXPECT_EQ(shown.lastSgr, "0") << c.what;
        EXPECT_NE(batches_.back().find("\x1b[r"), std::string::npos) << c.what;
    }
}

TEST_F(TerminalDisplayTest, FinishOnTheLastTerminalRowScrollsTheWholeTerminal) {
    start(25, 80, 25);
    console_->locate(25, 1);
    console_->print("status");
    console_->finish();
    VirtualTerminal& shown = terminal();
    EXPECT_EQ(shown.cursorRow(), 25);
    EXPECT_EQ(shown.cursorColumn(), 1);
    EXPECT_EQ(shown.row(24), "status");  // the status row moved up with everything else
    EXPECT_EQ(shown.row(25), "");
}

}  // namespace
}  // namespace vantrel
