#include "console/TerminalDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "console/TextConsole.h"
#include "tests/console/ScriptedKeyboard.h"
#include "tests/console/ShownText.h"
#include "tests/console/VirtualTerminal.h"

namespace vantrel {
namespace {

using namespace std::chrono_literals;
using namespace std::string_view_literals;

void failTest(std::string_view promise) { ADD_FAILURE() << "broken promise: " << promise; }

// The terminal behind the display as a test drives it: the change to report, and the size and
// cursor of the virtual terminal.
class FakeHost : public TerminalDisplay::Host {
public:
    explicit FakeHost(std::function<VirtualTerminal&()> terminal)
        : terminal_(std::move(terminal)) {}

    Change change = Change::None;
    std::function<void()> whileStopped = [] {};
    std::function<void()> whileAnswering = [] {};
    std::function<void()> whileSettling = [] {};
    int settles = 0;
    // Answers from the screen before the resize, which a terminal may still give for a while.
    std::vector<TerminalDisplay::Position> staleAnswers;
    int stops = 0;
    bool jobControl = true;
    bool answers = true;  // to the cursor query

    Change takeChange() override { return std::exchange(change, Change::None); }
    std::optional<TerminalDisplay::Position> size() override {
        return TerminalDisplay::Position{terminal_().rows(), terminal_().columns()};
    }
    std::optional<TerminalDisplay::Position> cursor() override {
        if (!answers) return std::nullopt;
        TerminalDisplay::Position at{terminal_().cursorRow(), terminal_().cursorColumn()};
        if (!staleAnswers.empty()) {
            at = staleAnswers.front();
            staleAnswers.erase(staleAnswers.begin());
        }
        whileAnswering();  // the terminal may change while its answer is on the way
        return at;
    }
    void settle() override {
        ++settles;
        whileSettling();
    }
    bool canStop() override { return jobControl; }
    void stop() override {
        ++stops;
        whileStopped();
    }

private:
    std::function<VirtualTerminal&()> terminal_;
};

class TerminalDisplayTest : public testing::Test {
protected:
    // A terminal of that size and kind on which a shell printed "sh1", "sh2", ... up to
    // shellLines, with the display started below them, learning of changes from host_.
    void startBelowShell(int rows, int columns, int shellLines,
                         VirtualTerminal::Kind kind = VirtualTerminal::Kind::Reflowing) {
        batches_.clear();
        fed_ = 0;
        terminal_ = std::make_unique<VirtualTerminal>(rows, columns, failTest, kind);
        for (int line = 1; line <= shellLines; ++line) {
            terminal_->feed("sh" + std::to_string(line) + "\r\n");
        }
        placement_ = placeScreen(rows, terminal_->cursorRow());
        display_ = std::make_unique<TerminalDisplay>(
            [this](std::string_view batch) { batches_.emplace_back(batch); }, placement_, columns,
            [this] { return now_; }, &host_);
        console_ = std::make_unique<TextConsole>(*display_, keyboard_, placement_.startRow, 1);
    }

    // The dialogue's start: the banner, three lines (one wider than some terminals) and a
    // question, shown with the cursor waiting after it.
    void converse() {
        int savedRow = console_->cursorRow();
        console_->locate(Screen::statusRow, 1);
        console_->printLine("BANNER");
        console_->locate(savedRow, 1);
        console_->printLine("Title");
        console_->printLine(wide);
        console_->printLine("Subtitle");
        console_->print("Question>");
        console_->readRawByte();  // shows the cursor as while a key is awaited
    }
    const std::string wide = "Wide" + std::string(66, 'w');
    const std::vector<std::string> dialogueLines{"Title", wide, "Subtitle", "Question>"};

    // Where each wanted line is last in the terminal's lines, scrollback first; fails unless
    // each is there once, or up to `copies` times.
    std::vector<std::size_t> placesOf(const std::vector<std::string>& wanted, int columns,
                                      const std::string& what, int copies = 1) {
        std::vector<std::string> lines = terminal().lines();
        std::vector<std::size_t> places;
        for (const std::string& line : wanted) {
            std::string cut = line.substr(0, static_cast<std::size_t>(columns));
            auto count = static_cast<int>(std::count(lines.begin(), lines.end(), cut));
            if (copies == 1) {
                EXPECT_EQ(count, 1) << what << ": '" << cut << "' once";
            } else {
                EXPECT_GE(count, 1) << what << ": '" << cut << "'";
                EXPECT_LE(count, copies) << what << ": '" << cut << "'";
            }
            places.push_back(static_cast<std::size_t>(
                lines.rend() - std::find(lines.rbegin(), lines.rend(), cut) - 1));
        }
        return places;
    }

    // The blank lines between the shell's last line and the next that holds text, in the
    // terminal's lines.
    int blankRowsBeforeTheTitle() {
        std::vector<std::string> lines = terminal().lines();
        auto shell = std::find_if(lines.rbegin(), lines.rend(),
                                  [](const std::string& line) { return line.rfind("sh", 0) == 0; });
        auto next = std::find_if(shell.base(), lines.end(),
                                 [](const std::string& line) { return !line.empty(); });
        return static_cast<int>(next - shell.base());
    }

    // The screen as the terminal shows it: the window's rows from the first that holds text
    // down to the cursor's and the status row below them. On a terminal of 25 rows or more the
    // status row is on the last row, or higher with nothing below it where the rows follow
    // right after what the terminal showed; on a shorter one it is on the last row, with the
    // window's rows that end at the cursor's above it. The cursor where the screen's is. The
    // blank rows above the screen's first text may still show what the terminal showed there.
    void expectScreenShown(const std::string& what) {
        VirtualTerminal& shown = terminal();
        const Screen& screen = console_->screen();
        const int offset = shown.cursorRow() - std::min(screen.row(), Screen::windowRows);
        int status = shown.rows();
        if (shown.rows() >= Screen::rows) {
            EXPECT_LE(offset, shown.rows() - Screen::rows) << what;
            status = Screen::statusRow + offset;
            for (int row = std::max(status + 1, 1); row <= shown.rows(); ++row) {
                EXPECT_EQ(shown.row(row), "") << what << ": nothing below the status row";
            }
        } else {
            EXPECT_GE(offset, shown.rows() - Screen::rows) << what;
            EXPECT_LE(offset, std::max(shown.rows() - 1, 1) - screen.row()) << what;
        }
        int first = std::max(1, 1 - offset);
        while (first < screen.row() && modelRow(first).empty()) ++first;
        for (int row = first; row <= Screen::rows; ++row) {
            const int at = row == Screen::statusRow ? status : row + offset;
            if (at >= status && row != Screen::statusRow) continue;
            EXPECT_EQ(shown.row(at),
                      modelRow(row).substr(0, static_cast<std::size_t>(shown.columns())))
                << what << ", screen row " << row;
        }
        EXPECT_EQ(shown.cursorColumn(), std::min(screen.column(), shown.columns())) << what;
    }

    FakeHost host_{[this]() -> VirtualTerminal& { return terminal(); }};

    // A terminal of that size showing "old1", "old2", ... with its cursor on cursorRow.
    void start(int rows, int columns, int cursorRow) {
        placement_ = placeScreen(rows, cursorRow);
        terminal_ = std::make_unique<VirtualTerminal>(rows, columns, failTest);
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
    std::string modelRow(int row) const { return test::shownRow(console_->screen(), row); }

    std::chrono::steady_clock::time_point now_{};
    Placement placement_{};
    std::vector<std::string> batches_;
    std::size_t fed_ = 0;
    ScriptedKeyboard keyboard_;
    std::unique_ptr<VirtualTerminal> terminal_;
    std::unique_ptr<TerminalDisplay> display_;
    std::unique_ptr<TextConsole> console_;
};

TEST_F(TerminalDisplayTest, WindowScrollsTakeWhatTheTerminalShowedUpIntoTheScrollback) {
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
    EXPECT_EQ(shown.history(), (std::vector<std::string>{"old1", "old2", "old3"}));
    for (int row = 1; row <= 26; ++row) EXPECT_EQ(shown.row(row), "old" + std::to_string(row + 3));
    EXPECT_EQ(shown.row(27), "");
    EXPECT_EQ(shown.row(28), "Title");
    EXPECT_EQ(shown.row(29), "");
    EXPECT_EQ(shown.row(30), "BANNER");
    EXPECT_EQ(shown.cursorRow(), 29);
    EXPECT_EQ(shown.cursorColumn(), 1);
}

// However a batch ends (output, a reply typed inserting, a resize, a stop and continue), the
// terminal is in its own state after it, so that a program killed between batches leaves
// nothing of its own: default colours, the cursor shown in the terminal's shape, no region.
TEST_F(TerminalDisplayTest, BetweenBatchesTheTerminalIsInItsOwnState) {
    using Change = TerminalDisplay::Host::Change;
    startBelowShell(25, 80, 30);
    int checked = 0;
    auto expectOwnState = [&](const std::string& what) {
        for (; fed_ < batches_.size(); ++fed_) {
            terminal_->feed(batches_[fed_]);
            EXPECT_TRUE(terminal_->fullRegion()) << what;
            EXPECT_EQ(terminal_->lastSgr, "0") << what;
            EXPECT_TRUE(terminal_->cursorVisible) << what;
            EXPECT_EQ(terminal_->cursorShape, 0) << what;
            ++checked;
        }
    };
    converse();
    expectOwnState("at a question");
    keyboard_.type("ab").press(Key::Kind::Insert).type("c").press(Key::Kind::Left);
    keyboard_.changeTerminal().type("d").press(Key::Kind::Enter);
    terminal().resize(20, 60);
    host_.change = Change::Resized;
    console_->readReply(">");
    expectOwnState("typing, inserting, resized");
    for (int line = 1; line <= 40; ++line) {
        console_->printLine("line " + std::to_string(line));
        if (line % 7 == 0) console_->flush();
    }
    expectOwnState("during output");
    host_.change = Change::Stopping;
    host_.whileStopped = [&] { expectOwnState("stopped"); };
    console_->flush();
    expectOwnState("continued");
    EXPECT_GE(checked, 8);
}

// However fast the window scrolls and however few rows the terminal has, every row that leaves
// the window's top goes to the scrollback once, in order, as a program printing those lines
// would leave them; so does what the terminal showed before.
TEST_F(TerminalDisplayTest, EveryRowThatLeavesTheWindowGoesToTheScrollbackOnce) {
    struct Case {
        int rows;
        int linesPerBatch;  // 0: all in one batch
    };
    for (const Case& c : {Case{25, 0}, Case{25, 7}, Case{40, 0}, Case{40, 30}, Case{10, 3},
                          Case{5, 0}, Case{5, 40}, Case{3, 2}, Case{2, 0}, Case{2, 1}, Case{2, 2},
                          Case{2, 5}, Case{1, 0}, Case{1, 1}, Case{1, 3}}) {
        const std::string what =
            std::to_string(c.rows) + " rows, " + std::to_string(c.linesPerBatch) + " a batch";
        batches_.clear();
        fed_ = 0;
        start(c.rows, 80, c.rows);
        constexpr int lines = 3000;
        for (int line = 1; line <= lines; ++line) {
            console_->printLine("line " + std::to_string(line));
            if (c.linesPerBatch > 0 && line % c.linesPerBatch == 0) console_->flush();
        }
        console_->finish();
        std::vector<std::string> printed;
        std::vector<std::string> old;
        for (const std::string& line : terminal().lines()) {
            if (line.rfind("line ", 0) == 0) printed.push_back(line);
            if (line.rfind("old", 0) == 0) old.push_back(line);
        }
        ASSERT_EQ(printed.size(), static_cast<std::size_t>(lines)) << what;
        for (int line = 1; line <= lines; ++line) {
            ASSERT_EQ(printed[static_cast<std::size_t>(line - 1)], "line " + std::to_string(line))
                << what;
        }
        // Where the status row shares the terminal's only rows, it covers what was there.
        if (c.rows >= 3) {
            std::vector<std::string> expected;
            for (int row = 1; row <= c.rows; ++row) expected.push_back("old" + std::to_string(row));
            EXPECT_EQ(old, expected) << what;
        }
        EXPECT_TRUE(terminal().fullRegion()) << what;
    }
}

// On a terminal of fewer than 25 rows the window's rows that end at the cursor's are shown,
// with the status row on the last row (with one row, the cursor's row alone); on one narrower
// than 80 columns the cursor's row is shown from where the cursor is in the last tenth of the
// width, the other rows from their first column. Between batches the terminal holds no
// scrolling region, and it never gets one that it cannot hold.
TEST_F(TerminalDisplayTest, ShortAndNarrowTerminalsShowTheCursorAndWhatIsTyped) {
    struct Case {
        int rows, columns;
        int typed;  // characters typed after the question
    };
    for (const Case& c : {Case{25, 80, 3}, Case{24, 80, 3}, Case{10, 80, 3}, Case{3, 80, 3},
                          Case{2, 80, 3}, Case{1, 80, 3}, Case{25, 40, 40}, Case{10, 40, 25},
                          Case{10, 40, 31}, Case{5, 10, 3}, Case{25, 60, 80}}) {
        const std::string what = std::to_string(c.columns) + "x" + std::to_string(c.rows) + ", " +
                                 std::to_string(c.typed) + " typed";
        batches_.clear();
        fed_ = 0;
        startBelowShell(c.rows, c.columns, 30);
        converse();
        std::string typed;
        for (int i = 0; i < c.typed; ++i) typed += static_cast<char>('a' + i % 26);
        for (char key : typed) {
            console_->print(std::string(1, key));
            console_->readRawByte();
            EXPECT_TRUE(terminal().fullRegion()) << what;
        }
        VirtualTerminal& shown = terminal();
        const Screen& screen = console_->screen();
        // The typed text ends just left of the cursor, wherever the row is shown from.
        const int cursorColumn = shown.cursorColumn();
        const std::string row = shown.row(shown.cursorRow());
        const int column = std::min(screen.shownColumn(), 80);
        const int skipped = column - cursorColumn;
        EXPECT_EQ(skipped, display_->columnsSkipped(screen.row())) << what;
        EXPECT_EQ(row, test::shownRow(screen, screen.row())
                           .substr(static_cast<std::size_t>(skipped),
                                   static_cast<std::size_t>(c.columns)))
            << what;
        if (c.columns < 80 && screen.shownColumn() > c.columns) {
            EXPECT_GT(cursorColumn, c.columns - std::max(c.columns / 10, 1)) << what;
        } else {
            EXPECT_EQ(skipped, 0) << what;
        }
        EXPECT_LE(cursorColumn, c.columns) << what;
        if (c.rows >= 2) {
            EXPECT_EQ(shown.row(c.rows), std::string("BANNER").substr(0, 6)) << what;
            EXPECT_EQ(shown.cursorRow(), std::min(c.rows - 1, screen.row())) << what;
        }
        // The rows above the cursor's are the window's, from their first column.
        for (int above = 1; above < shown.cursorRow(); ++above) {
            const int screenRow = screen.row() - (shown.cursorRow() - above);
            if (screenRow < 1 || modelRow(screenRow).empty()) continue;  // the shell's lines
            EXPECT_EQ(shown.row(above),
                      modelRow(screenRow).substr(0, static_cast<std::size_t>(c.columns)))
                << what << ", row " << above;
        }
        console_->finish();
        std::vector<std::string> shell;
        for (int line = 1; line <= 30; ++line) shell.push_back("sh" + std::to_string(line));
        std::vector<std::size_t> places = placesOf(shell, c.columns, what);
        EXPECT_TRUE(std::is_sorted(places.begin(), places.end())) << what;
        EXPECT_TRUE(terminal().fullRegion()) << what;
    }
}

// The cursor's row on a terminal narrower than the screen: shown from its first column while the
// cursor is in view; past the last column, from where the cursor stands in the last tenth of
// the width; a shift once made kept while the cursor stays in view, and left when it goes out.
TEST(SidewaysShift, KeepsTheCursorInViewAndMovesOnlyWhenItLeaves) {
    struct Case {
        const char* what;
        int columns, cursorColumn, kept, shift;
    };
    for (const Case& c : {
             Case{"a terminal as wide as the screen", 80, 81, 0, 0},
             Case{"a wider one", 120, 81, 0, 0},
             Case{"in view", 40, 40, 0, 0},
             Case{"one past the last column: on the first of the last tenth", 40, 41, 0, 4},
             Case{"far past it", 40, 75, 0, 38},
             Case{"a tenth of a very narrow terminal is a column", 5, 6, 0, 1},
             Case{"kept while in view", 40, 44, 5, 5},
             Case{"kept up to the last column", 40, 45, 5, 5},
             Case{"moved on past the last column", 40, 46, 5, 9},
             Case{"gone back to the first columns", 40, 10, 10, 0},
             Case{"gone back left of the shown ones, still past the width", 40, 45, 50, 8},
         }) {
        EXPECT_EQ(sidewaysShift(c.columns, c.cursorColumn, c.kept), c.shift) << c.what;
    }
}

TEST_F(TerminalDisplayTest, RowsAreDrawnToTheirLastShownCellAndErasedAfterIt) {
    struct Case {
        const char* what;
        std::vector<std::string> writes;  // each written at row 1, column 1
        std::string shown;
        int drawnWidth;
    };
    for (const Case& c : {
             Case{"trailing blanks", {"abc   "}, "abc", 3},
             Case{"blanks inside are cells", {"a  b"}, "a  b", 4},
             Case{"text blanked later", {"abcdef", "      "}, "", 0},
             Case{"text shortened later", {"abcdef", "ab    "}, "ab", 2},
             Case{"a byte 00h shows as a blank", {std::string("x\0\0", 3)}, "x", 1},
             Case{"column 80 blanked later",
                  {std::string(80, 'x'), std::string(79, 'x') + " "},
                  std::string(79, 'x'),
                  79},
         }) {
        batches_.clear();
        fed_ = 0;
        start(25, 80, 1);
        for (const std::string& text : c.writes) {
            console_->locate(1, 1);
            console_->writeBytes(text);
            console_->flush();
        }
        VirtualTerminal& shown = terminal();
        EXPECT_EQ(shown.row(1), c.shown) << c.what;
        EXPECT_EQ(shown.drawnWidth(1), c.drawnWidth) << c.what;
    }
}

TEST_F(TerminalDisplayTest, CellsAreDrawnAsGlyphsNeverAsControlCodes) {
    start(25, 80, 1);
    console_->writeBytes("\x1b[31mX\x01\a\0end"sv);
    console_->flush();
    VirtualTerminal& shown = terminal();  // fails on any raw control byte or unknown sequence
    EXPECT_EQ(shown.row(1), "\u2190[31mX\u263A end");
    EXPECT_EQ(shown.bells, 1);
    EXPECT_NE(batches_[0].find("\x1b[0;37;40m\u2190[31mX"), std::string::npos);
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

TEST_F(TerminalDisplayTest, CursorInThePendingWrapIsShownInColumn80) {
    start(25, 80, 1);
    console_->print(std::string(80, 'x'));
    console_->flush();
    EXPECT_EQ(terminal().cursorRow(), 1);
    EXPECT_EQ(terminal().cursorColumn(), 80);
}

TEST_F(TerminalDisplayTest, CursorIsShownWhileTypingAndAfterWhereTheTextGoesOn) {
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
    // The terminal's own cursor whether overtyping or inserting: a shape set for the wait
    // would outlive a program killed during it.
    EXPECT_EQ(shapes, (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(columns, (std::vector<int>{6, 7, 8, 8, 9}));
    EXPECT_TRUE(terminal().cursorVisible);
    EXPECT_EQ(terminal().cursorColumn(), 6) << "after what was written";
}

TEST_F(TerminalDisplayTest, FinishGivesTheTerminalBackOnAFreshLineBelowEveryRowWithText) {
    struct Case {
        const char* what;
        int terminalRows;
        std::string text;    // printed on the start row, then a line end when it ends in '|'
        std::string status;  // written on the status row first
        int cursorRow;       // on the terminal, afterwards
    };
    // The screen's row 1 is terminal row 10 of 40, its status row terminal row 34; on 30
    // rows, the screen's row 5 is terminal row 10 and its status row the last.
    for (const Case& c : {
             Case{"cursor in column 1 stays on its row", 40, "abc|", "", 11},
             Case{"cursor behind text goes to the next row", 40, "abc", "", 11},
             Case{"nothing written leaves the cursor where it was", 40, "", "", 10},
             Case{"text on the status row puts the cursor below it", 40, "abc|", "BANNER", 35},
             Case{"a blanked status row holds no text", 40, "abc|", "      ", 11},
             Case{"below a status row on the last row the terminal scrolls", 30, "abc|", "BANNER",
                  30},
         }) {
        batches_.clear();
        fed_ = 0;
        start(c.terminalRows, 80, 10);
        if (!c.status.empty()) {
            console_->locate(Screen::statusRow, 1);
            console_->writeBytes(c.status);
            console_->locate(placement_.startRow, 1);
        }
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
        EXPECT_TRUE(shown.fullRegion()) << c.what;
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
    EXPECT_EQ(shown.history().front(), "old1");
}

// After each resize, on a terminal that reflows its lines and on one that keeps its rows, every
// line of the shell is still there once and in order, the screen is shown as it is, and no blank
// row comes between the shell's lines and the screen's. The screen's rows go to the scrollback
// once, except where a reflowing terminal folded a row wider than it: the rows above it may then
// stay above as a copy, once for every narrowing.
TEST_F(TerminalDisplayTest, ResizeLaysTheRowsAnewBelowTheShellsLinesAndErasesNoneOfThem) {
    struct Size {
        int rows, columns;
    };
    struct Case {
        const char* what;
        Size start;
        int shellLines;
        std::vector<Size> resizes;
    };
    using Kind = VirtualTerminal::Kind;
    for (Kind kind : {Kind::Reflowing, Kind::Keeping}) {
        for (const Case& c : {
                 Case{"bottom of 80x25, taller", {25, 80}, 30, {{35, 80}}},
                 Case{"bottom of 80x25, shorter", {25, 80}, 30, {{22, 80}}},
                 Case{"bottom of 80x25, 60 wide", {25, 80}, 30, {{25, 60}}},
                 Case{"bottom of 80x25, 40 wide", {25, 80}, 30, {{25, 40}}},
                 Case{"bottom of 80x25, 30 wide", {25, 80}, 30, {{25, 30}}},
                 Case{"bottom of 80x25, wider and taller", {25, 80}, 30, {{30, 100}}},
                 Case{"bottom of 80x25, shorter and back", {25, 80}, 30, {{22, 80}, {25, 80}}},
                 Case{"bottom of 80x25, taller and back", {25, 80}, 30, {{35, 80}, {25, 80}}},
                 Case{"bottom of 80x24, taller", {24, 80}, 30, {{35, 80}}},
                 Case{"middle of 200x60, smaller", {60, 200}, 30, {{30, 100}}},
                 Case{"middle of 200x60, 80x22", {60, 200}, 30, {{22, 80}}},
                 Case{"top of a fresh 80x25, taller", {25, 80}, 0, {{35, 80}}},
                 Case{"top of a fresh 80x25, 80x20", {25, 80}, 0, {{20, 80}}},
                 Case{"top of a fresh 80x25, 80x5 and back", {25, 80}, 0, {{5, 80}, {25, 80}}},
                 Case{"bottom of 80x25, 80x5 and back", {25, 80}, 30, {{5, 80}, {25, 80}}},
                 Case{"bottom of 80x25, 80x10, 80x30", {25, 80}, 30, {{10, 80}, {30, 80}}},
                 Case{"bottom of 80x25, 80x20 and back twice",
                      {25, 80},
                      30,
                      {{20, 80}, {25, 80}, {20, 80}, {25, 80}}},
                 Case{"bottom of 80x25, 30 wide and back", {25, 80}, 30, {{25, 30}, {25, 80}}},
                 Case{"bottom of 80x25, five times 50 wide and back",
                      {25, 80},
                      30,
                      {{25, 50},
                       {25, 80},
                       {25, 50},
                       {25, 80},
                       {25, 50},
                       {25, 80},
                       {25, 50},
                       {25, 80},
                       {25, 50},
                       {25, 80}}},
                 Case{"bottom of 80x25, 60x12 and back", {25, 80}, 30, {{12, 60}, {25, 80}}},
                 Case{"bottom of 80x25, 30x5", {25, 80}, 30, {{5, 30}}},
                 Case{"bottom of 80x25, 80x2", {25, 80}, 30, {{2, 80}}},
                 Case{"bottom of 80x25, 80x3 and back", {25, 80}, 30, {{3, 80}, {25, 80}}},
                 Case{"bottom of 80x25, 200x60 and back", {25, 80}, 30, {{60, 200}, {25, 80}}},
                 Case{"middle of 200x60, 80x5 and back", {60, 200}, 30, {{5, 80}, {60, 200}}},
                 Case{"bottom of 80x25, a burst",
                      {25, 80},
                      30,
                      {{10, 80}, {25, 80}, {13, 80}, {25, 60}, {30, 100}, {25, 80}}},
             }) {
            const std::string what =
                std::string(kind == Kind::Reflowing ? "reflowing, " : "keeping, ") + c.what;
            startBelowShell(c.start.rows, c.start.columns, c.shellLines, kind);
            converse();
            const int gap = blankRowsBeforeTheTitle();
            int copies = 1;  // how often the screen's rows may be in the terminal's lines
            int columns = c.start.columns;
            for (Size size : c.resizes) {
                if (kind == Kind::Reflowing && size.columns < std::min(columns, 70)) ++copies;
                columns = size.columns;
                terminal().resize(size.rows, size.columns);
                host_.change = TerminalDisplay::Host::Change::Resized;
                console_->readRawByte();
            }
            expectScreenShown(what);
            EXPECT_TRUE(terminal().cursorVisible) << what;
            EXPECT_EQ(terminal().lastSgr, "0") << what;
            EXPECT_TRUE(terminal().fullRegion()) << what;

            std::vector<std::string> shell;
            for (int line = 1; line <= c.shellLines; ++line)
                shell.push_back("sh" + std::to_string(line));
            std::vector<std::size_t> shellPlaces = placesOf(shell, columns, what);
            EXPECT_TRUE(std::is_sorted(shellPlaces.begin(), shellPlaces.end())) << what;
            std::vector<std::size_t> dialoguePlaces =
                placesOf(dialogueLines, columns, what, copies);
            for (std::size_t i = 1; i < dialoguePlaces.size(); ++i) {
                EXPECT_EQ(dialoguePlaces[i], dialoguePlaces[i - 1] + 1) << what << ": no gaps";
            }
            if (c.shellLines > 0) {
                EXPECT_LE(blankRowsBeforeTheTitle(), gap) << what << ": no blank rows added";
            }

            console_->finish();
            const int end = terminal().cursorRow();
            EXPECT_EQ(terminal().row(end - 1), "BANNER") << what;
            EXPECT_EQ(terminal().row(end), "") << what;
        }
    }
}

// A terminal that does not answer where its cursor is gives nothing to tell the display's rows
// from the shell's: after a resize, a continue or bytes passed through, the screen is drawn below
// everything the terminal shows, which goes up into the scrollback whole.
TEST_F(TerminalDisplayTest, WithoutTheCursorsAnswerTheScreenGoesBelowEverythingShown) {
    using Change = TerminalDisplay::Host::Change;
    using Kind = VirtualTerminal::Kind;
    struct Case {
        const char* what;
        Change change;
        int rows, columns;
        bool passBytes;
    };
    for (Kind kind : {Kind::Reflowing, Kind::Keeping}) {
        for (const Case& c : {Case{"taller", Change::Resized, 35, 80, false},
                              Case{"shorter", Change::Resized, 15, 80, false},
                              Case{"narrower", Change::Resized, 25, 50, false},
                              Case{"continued", Change::Continued, 25, 80, false},
                              Case{"bytes passed, then taller", Change::Resized, 30, 80, true}}) {
            const std::string what =
                std::string(kind == Kind::Reflowing ? "reflowing, " : "keeping, ") + c.what;
            startBelowShell(25, 80, 30, kind);
            host_.answers = false;
            converse();
            if (c.passBytes) {
                console_->lineEnd();
                console_->print("Writing CONS:");
                console_->writeThrough("t1\r\n");
            }
            terminal().resize(c.rows, c.columns);
            host_.change = c.change;
            if (c.passBytes) console_->writeThrough("t2\r\n");
            console_->readRawByte();
            std::vector<std::string> shell;
            for (int line = 1; line <= 30; ++line) shell.push_back("sh" + std::to_string(line));
            std::vector<std::size_t> places = placesOf(shell, c.columns, what);
            EXPECT_TRUE(std::is_sorted(places.begin(), places.end())) << what;
            const std::vector<std::string> lines = terminal().lines();
            EXPECT_EQ(lines.back(), "BANNER") << what << ": the screen at the bottom";
            if (c.passBytes) {
                EXPECT_EQ(std::count(lines.begin(), lines.end(), "t2"), 1) << what;
            }
        }
    }
}

// A resize is acted on once the terminal has settled, answering alike twice a wait apart:
// resizes that come while it waits are taken with it, and a cursor's answer that a resize
// overtook is asked for again, so no row is erased by a place found for another size.
TEST_F(TerminalDisplayTest, ResizeIsActedOnOnceTheTerminalHasSettled) {
    struct Size {
        int rows, columns;
    };
    struct Case {
        const char* what;
        std::vector<Size> whileSettling;   // resizes that come during the first wait
        std::vector<Size> whileAnswering;  // resizes that overtake the first answers
        int settles;
        std::vector<TerminalDisplay::Position> staleAnswers{};
    };
    for (const Case& c : {
             Case{"quiet", {}, {}, 2},
             Case{"a burst while waiting", {{12, 80}, {25, 80}, {8, 80}}, {}, 2},
             Case{"a resize that overtakes the answer", {}, {{25, 80}}, 3},
             Case{"two that overtake the answers", {}, {{16, 80}, {25, 80}}, 4},
             Case{"an answer from the screen before", {}, {}, 3, {{24, 10}}},
         }) {
        batches_.clear();
        fed_ = 0;
        startBelowShell(25, 80, 30);
        converse();
        host_.settles = 0;
        host_.staleAnswers = c.staleAnswers;
        std::vector<Size> settling = c.whileSettling;
        std::vector<Size> answering = c.whileAnswering;
        host_.whileSettling = [&] {
            for (Size size : std::exchange(settling, {}))
                terminal().resize(size.rows, size.columns);
        };
        host_.whileAnswering = [&] {
            if (answering.empty()) return;
            terminal().resize(answering.front().rows, answering.front().columns);
            answering.erase(answering.begin());
        };
        terminal().resize(10, 80);
        host_.change = TerminalDisplay::Host::Change::Resized;
        console_->readRawByte();
        EXPECT_EQ(host_.settles, c.settles) << c.what;
        expectScreenShown(c.what);
        std::vector<std::string> shell;
        for (int line = 1; line <= 30; ++line) shell.push_back("sh" + std::to_string(line));
        std::vector<std::size_t> places = placesOf(shell, 80, c.what);
        EXPECT_TRUE(std::is_sorted(places.begin(), places.end())) << c.what;
        placesOf(dialogueLines, 80, c.what);
        host_.whileSettling = [] {};
        host_.whileAnswering = [] {};
    }
}

// Stops that come while stopped, or with the continue, are taken before anything is drawn:
// after the last continue the screen is drawn once, below what the shell printed.
TEST_F(TerminalDisplayTest, ABurstOfStopsDrawsTheScreenOnceAfterTheLast) {
    startBelowShell(25, 80, 30);
    converse();
    int stopsToCome = 2;
    host_.whileStopped = [&] {
        terminal().feed("[1]+  Stopped\r\n$ fg\r\n");
        if (stopsToCome-- > 0) host_.change = TerminalDisplay::Host::Change::Stopping;
    };
    host_.change = TerminalDisplay::Host::Change::Stopping;
    console_->readRawByte();
    EXPECT_EQ(host_.stops, 3);
    std::vector<std::string> lines = terminal().lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Question>"), 2)
        << "as it was at the stop, and once after";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "$ fg"), 3);
    expectScreenShown("after the last continue");
}

TEST_F(TerminalDisplayTest, ResizeDuringOutputLeavesNoOldRowBehind) {
    startBelowShell(25, 80, 30);
    converse();
    console_->printLine("");
    for (int dot = 0; dot < 40; ++dot) console_->print(".");
    console_->flush();
    terminal().resize(35, 80);
    host_.change = TerminalDisplay::Host::Change::Resized;
    for (int dot = 0; dot < 40; ++dot) console_->print(".");
    console_->flush();
    expectScreenShown("after the resize");
    std::vector<std::string> lines = terminal().lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find('.') == 0; }),
              1);
    EXPECT_TRUE(terminal().cursorVisible);
}

TEST_F(TerminalDisplayTest, StopGivesTheTerminalBackAndContinueDrawsTheScreenBelowTheShell) {
    using Change = TerminalDisplay::Host::Change;
    for (Change change : {Change::Stopping, Change::Continued}) {
        batches_.clear();
        fed_ = 0;
        startBelowShell(25, 80, 30);
        converse();
        const std::string shell = "[1]+  Stopped\r\n$ seq 2\r\n1\r\n2\r\n$ fg\r\n";
        host_.whileStopped = [&] {
            VirtualTerminal& shown = terminal();
            EXPECT_TRUE(shown.fullRegion());
            EXPECT_TRUE(shown.cursorVisible);
            EXPECT_EQ(shown.cursorShape, 0);
            EXPECT_EQ(shown.lastSgr, "0");
            EXPECT_EQ(shown.row(24), "BANNER") << "the cursor below the status row";
            EXPECT_EQ(shown.cursorRow(), 25);
            EXPECT_EQ(shown.cursorColumn(), 1);
        };
        host_.stops = 0;
        if (change == Change::Stopping) {
            host_.whileStopped = [&, check = host_.whileStopped] {
                check();
                terminal().feed(shell);
            };
        } else {
            // A stop the program was not told of; the shell's text in its own colours.
            terminal().feed("\x1b[0m\r\n" + shell);
        }
        host_.change = change;
        console_->readRawByte();
        EXPECT_EQ(host_.stops, change == Change::Stopping ? 1 : 0);
        expectScreenShown("after the continue");
        EXPECT_TRUE(terminal().cursorVisible);
        EXPECT_EQ(terminal().cursorShape, 0);
        std::vector<std::string> lines = terminal().lines();
        auto fg = std::find(lines.begin(), lines.end(), "$ fg");
        ASSERT_NE(fg, lines.end());
        EXPECT_EQ(*std::prev(fg, 4), "[1]+  Stopped");
        EXPECT_EQ(std::find(fg, lines.end(), "BANNER"), lines.end() - 1)
            << "the screen drawn anew below the shell's lines";
        EXPECT_EQ(*std::next(fg), "Title") << "no blank rows drawn above the screen's text";
    }
}

// Continued from elsewhere (kill -CONT), the stopped program finds the shell's prompt with no
// line end after it: the prompt stays above the screen drawn anew, on a row of its own.
TEST_F(TerminalDisplayTest, AShellPromptWithoutALineEndStaysAboveTheScreenOnContinue) {
    startBelowShell(25, 80, 30);
    converse();
    terminal().feed("\x1b[0m\r\n[1]+  Stopped\r\n$ ");
    host_.change = TerminalDisplay::Host::Change::Continued;
    console_->readRawByte();
    expectScreenShown("after the continue");
    const std::vector<std::string> lines = terminal().lines();
    const auto stopped = std::find(lines.begin(), lines.end(), "[1]+  Stopped");
    ASSERT_NE(stopped, lines.end());
    ASSERT_NE(std::next(stopped), lines.end());
    EXPECT_EQ(*std::next(stopped), "$");
    EXPECT_EQ(std::find(stopped, lines.end(), "BANNER"), lines.end() - 1);
}

// Where nothing would continue the process, a stop asked for (the suspend key at a prompt) is
// answered by the bell, and the terminal stays the program's as it was; a change that ends the
// wait for a key is acted on before the next wait.
TEST_F(TerminalDisplayTest, StopWithoutJobControlRingsTheBellAndKeepsTheScreen) {
    startBelowShell(25, 80, 30);
    converse();
    const std::vector<std::string> before = terminal().lines();
    host_.jobControl = false;
    host_.change = TerminalDisplay::Host::Change::Stopping;
    keyboard_.changeTerminal().type("a").press(Key::Kind::Enter);
    EXPECT_EQ(console_->readReply(">"), "a");
    EXPECT_EQ(host_.stops, 0);
    EXPECT_EQ(terminal().bells, 1);
    std::vector<std::string> lines = terminal().lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "BANNER"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Question>>a"), 1);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 10),
              std::vector<std::string>(before.begin(), before.begin() + 10));
}

TEST_F(TerminalDisplayTest, BytesPassedThroughFollowTheScreenAndTheScreenGoesOnBelowThem) {
    startBelowShell(25, 80, 30);
    converse();
    console_->lineEnd();
    console_->print("Writing CONS:");
    console_->writeThrough("\x1b[0;1m");  // what a file's bytes are is the terminal's business
    for (int line = 1; line <= 3; ++line) {
        console_->print(".");
        console_->writeThrough("file line " + std::to_string(line) + "\r\n");
    }
    console_->flush();
    EXPECT_EQ(terminal().row(terminal().cursorRow() - 1), "file line 3")
        << "nothing drawn between the bytes";
    console_->printLine(" ");
    console_->printLine("Done");
    console_->finish();

    std::vector<std::string> lines = terminal().lines();
    const auto writing = static_cast<std::size_t>(
        std::find(lines.begin(), lines.end(), "Writing CONS:file line 1") - lines.begin());
    ASSERT_LE(writing + 4, lines.size());
    EXPECT_EQ(lines[writing + 1], "file line 2");
    EXPECT_EQ(lines[writing + 2], "file line 3");
    EXPECT_EQ(lines[writing + 3], "Done");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "BANNER"), 1);
    EXPECT_EQ(terminal().row(24), "BANNER") << "the status row kept its place till the end";
    EXPECT_EQ(terminal().row(25), "");
    EXPECT_EQ(terminal().cursorRow(), 25);
}

// Bytes passed through while the terminal changes: a resize between them, or at their end,
// leaves every line they printed in place, none written over the status row's text (the lines
// are shorter than it), the screen going on below the last; a stop asked
// for between them is taken at once, and the bytes go on below what the shell printed.
TEST_F(TerminalDisplayTest, BytesPassedThroughKeepTheirLinesAcrossResizesAndStops) {
    using Change = TerminalDisplay::Host::Change;
    struct Case {
        const char* what;
        Change change;  // after the second of five lines
        int rows, columns;
    };
    for (const Case& c :
         {Case{"shorter", Change::Resized, 20, 80}, Case{"narrower", Change::Resized, 25, 60},
          Case{"taller", Change::Resized, 30, 80}, Case{"wider", Change::Resized, 25, 100},
          Case{"stopped", Change::Stopping, 25, 80}}) {
        startBelowShell(25, 80, 30);
        converse();
        console_->lineEnd();
        console_->print("Writing CONS:");
        host_.stops = 0;
        host_.whileStopped = [&] { terminal().feed("[1]+  Stopped\r\n$ fg\r\n"); };
        for (int line = 1; line <= 5; ++line) {
            console_->print(".");
            console_->writeThrough("t" + std::to_string(line) + "\r\n");
            if (line == 2) {
                terminal().resize(c.rows, c.columns);
                host_.change = c.change;
                console_->flush();
                EXPECT_EQ(host_.stops, c.change == Change::Stopping ? 1 : 0) << c.what;
            }
        }
        console_->printLine(" ");
        console_->printLine("Done");
        console_->finish();
        std::vector<std::string> lines = terminal().lines();
        auto at = std::find(lines.begin(), lines.end(), "Writing CONS:.t1");
        ASSERT_NE(at, lines.end()) << c.what;
        for (int line = 2; line <= 5; ++line) {
            at = std::find(at, lines.end(), "t" + std::to_string(line));
            ASSERT_NE(at, lines.end()) << c.what << ": line " << line;
            EXPECT_EQ(std::count(lines.begin(), lines.end(), *at), 1) << c.what;
        }
        EXPECT_EQ(*std::next(at), "Done") << c.what << ": below the last line";
        EXPECT_EQ(terminal().row(terminal().cursorRow() - 1), "BANNER") << c.what;
    }
}

}  // namespace
}  // namespace vantrel
