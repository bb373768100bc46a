#include "console/ConsoleDisplay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScriptedKeyboard.h"
#include "VirtualTerminal.h"
#include "console/TerminalDisplay.h"
#include "console/TextConsole.h"
#include "platform/ConsoleCells.h"
#include "tests/console/ShownText.h"

namespace vantrel {
namespace {

// A console's cells as the console API leaves them, each shown as UTF-8.
class FakeConsole : public ConsoleCells {
public:
    FakeConsole(int rows, int columns)
        : rows_(rows), columns_(columns), cells_(rows, std::u16string(columns, u' ')) {}

    int rows() const override { return rows_; }
    int columns() const override { return columns_; }
    void write(int row, int column, std::u16string_view text) override {
        ASSERT_GE(row, 1);
        ASSERT_LE(row, rows_);
        ASSERT_LE(column - 1 + static_cast<int>(text.size()), columns_) << "past the last column";
        cells_[row - 1].replace(column - 1, text.size(), text);
    }
    void scrollUp(int top, int bottom, int lines) override {
        ASSERT_TRUE(top >= 1 && top <= bottom && bottom <= rows_ && lines >= 1);
        for (int row = top; row <= bottom; ++row) {
            cells_[row - 1] =
                row + lines <= bottom ? cells_[row + lines - 1] : std::u16string(columns_, u' ');
        }
    }
    void placeCursor(int row, int column, Cursor shape) override {
        cursorRow = row;
        cursorColumn = column;
        cursor = shape;
    }
    void bell() override { ++bells; }
    // Text and line ends only, which is what the tests pass through.
    void print(std::string_view bytes) override {
        for (char byte : bytes) {
            if (byte == '\r') {
                cursorColumn = 1;
            } else if (byte == '\n') {
                if (cursorRow == rows_) {
                    scrollUp(1, rows_, 1);
                } else {
                    ++cursorRow;
                }
            } else {
                cells_[cursorRow - 1][cursorColumn - 1] = static_cast<char16_t>(byte);
                ++cursorColumn;
            }
        }
    }
    std::pair<int, int> cursorPosition() const override { return {cursorRow, cursorColumn}; }

    // As a console window that is made taller or shorter: its bottom rows stay.
    void resize(int rows, int columns) {
        while (static_cast<int>(cells_.size()) > rows) cells_.erase(cells_.begin());
        while (static_cast<int>(cells_.size()) < rows)
            cells_.insert(cells_.begin(), std::u16string());
        for (std::u16string& row : cells_) row.resize(static_cast<std::size_t>(columns), u' ');
        rows_ = rows;
        columns_ = columns;
    }

    std::string row(int row) const {
        std::string text;
        for (char16_t unit : cells_[row - 1]) appendUtf8(text, unit);
        return test::withoutTrailingBlanks(text);
    }

    int cursorRow = 0;
    int cursorColumn = 0;
    Cursor cursor = Cursor::Hidden;
    int bells = 0;

private:
    static void appendUtf8(std::string& text, char16_t unit) {
        if (unit < 0x80) {
            text += static_cast<char>(unit);
        } else if (unit < 0x800) {
            text += static_cast<char>(0xC0 | unit >> 6);
            text += static_cast<char>(0x80 | (unit & 0x3F));
        } else {
            text += static_cast<char>(0xE0 | unit >> 12);
            text += static_cast<char>(0x80 | (unit >> 6 & 0x3F));
            text += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }

    int rows_;
    int columns_;
    std::vector<std::u16string> cells_;
};

// The same run shown on a terminal by escape sequences and on a console by its cells.
class SideBySide {
public:
    SideBySide(int rows, int columns, int cursorRow)
        : terminal_(rows, columns,
                    [](std::string_view promise) { ADD_FAILURE() << "terminal: " << promise; }),
          console_(rows, columns) {
        for (int row = 1; row <= rows; ++row) {
            const std::string old = "old" + std::to_string(row);
            terminal_.write(old, row);
            console_.write(row, 1, std::u16string(old.begin(), old.end()));
        }
        const Placement placement = placeScreen(rows, cursorRow);
        terminalDisplay_ = std::make_unique<TerminalDisplay>(
            [this](std::string_view batch) { terminal_.feed(batch); }, placement, columns);
        consoleDisplay_ = std::make_unique<ConsoleDisplay>(console_, placement);
        onTerminal_ =
            std::make_unique<TextConsole>(*terminalDisplay_, keys_, placement.startRow, 1);
        onConsole_ = std::make_unique<TextConsole>(*consoleDisplay_, keys_, placement.startRow, 1);
    }

    template <typename Steps>
    void run(Steps steps) {
        steps(*onTerminal_);
        steps(*onConsole_);
    }

    // Every row of the window alike, and the cursor in the same place.
    void expectAlike(const std::string& what) {
        for (int row = 1; row <= console_.rows(); ++row) {
            EXPECT_EQ(console_.row(row), terminal_.row(row)) << what << ", row " << row;
        }
        EXPECT_EQ(console_.cursorRow, terminal_.cursorRow()) << what;
        EXPECT_EQ(console_.cursorColumn, terminal_.cursorColumn()) << what;
    }

    FakeConsole& console() { return console_; }

private:
    ScriptedKeyboard keys_;
    VirtualTerminal terminal_;
    FakeConsole console_;
    std::unique_ptr<TerminalDisplay> terminalDisplay_;
    std::unique_ptr<ConsoleDisplay> consoleDisplay_;
    std::unique_ptr<TextConsole> onTerminal_;
    std::unique_ptr<TextConsole> onConsole_;
};

// The dialogue's shape: a banner on the status row, lines that scroll the window, a row of 80,
// code page glyphs and a question, then the end's blanking of the banner.
void dialogue(TextConsole& console) {
    const int saved = console.cursorRow();
    console.locate(Screen::statusRow, 1);
    console.printLine("BANNER \xb0\xb1\xb2\xc9");
    console.locate(saved, 1);
    for (int line = 1; line <= 30; ++line) console.printLine("line " + std::to_string(line));
    console.printLine(std::string(80, 'w'));
    console.print("Name\x82>");
    console.flush();
}

// The normal end blanks the banner; a trapped failure leaves it, and the cursor goes below it.
void end(TextConsole& console) {
    console.locate(Screen::statusRow, 1);
    console.printLine(std::string(74, ' '));
    console.printLine("");
    console.finish();
}

void endWithTheBanner(TextConsole& console) {
    console.printLine("");
    console.finish();
}

TEST(ConsoleDisplay, ShowsWhatTheTerminalDisplayShows) {
    struct Case {
        int rows, columns, cursorRow;
    };
    for (Case c : {Case{25, 80, 1}, Case{25, 80, 25}, Case{25, 80, 12}, Case{40, 80, 40},
                   Case{40, 80, 3}, Case{24, 80, 24}, Case{25, 60, 25}}) {
        const std::string what = std::to_string(c.rows) + "x" + std::to_string(c.columns) +
                                 ", cursor on " + std::to_string(c.cursorRow);
        SideBySide shown(c.rows, c.columns, c.cursorRow);
        shown.run(dialogue);
        shown.expectAlike(what + ", at the question");
        shown.run(end);
        shown.expectAlike(what + ", at the end");

        SideBySide trapped(c.rows, c.columns, c.cursorRow);
        trapped.run(dialogue);
        trapped.run(endWithTheBanner);
        trapped.expectAlike(what + ", at the end with the banner");
    }
}

TEST(ConsoleDisplay, CursorTakesTheReplyShapeAndHidesWhileWriting) {
    FakeConsole console(25, 80);
    ConsoleDisplay display(console, placeScreen(25, 25));
    Screen screen(25, 1);
    screen.print("Question>");
    display.awaitKey(screen, CursorShape::Insert);
    EXPECT_EQ(console.cursor, ConsoleCells::Cursor::Block);
    display.awaitKey(screen, CursorShape::Overtype);
    EXPECT_EQ(console.cursor, ConsoleCells::Cursor::Underline);
    screen.print("\a");
    display.flush(screen);
    EXPECT_EQ(console.cursor, ConsoleCells::Cursor::Hidden);
    EXPECT_EQ(console.bells, 1);
}

// Bytes passed through to the console stay where it printed them; the screen goes on below
// them, its status row drawn again, no lower than the console's last row.
TEST(ConsoleDisplay, ScreenGoesOnBelowBytesPassedThrough) {
    struct Case {
        int consoleRows, cursorRow;
        std::string bytes;
        int lastBytesRow;  // where the console shows the bytes' last row in the end
        int afterRow;      // where the screen's next text goes
        int bannerRow;
    };
    for (const Case& c : {Case{40, 10, "AB\r\nCD", 11, 12, 35}, Case{40, 10, "AB\r\n", 10, 11, 34},
                          Case{25, 10, "AB\r\nCD", 10, 11, 25}}) {
        FakeConsole console(c.consoleRows, 80);
        ConsoleDisplay display(console, placeScreen(c.consoleRows, c.cursorRow));
        ScriptedKeyboard keys;
        TextConsole text(display, keys, placeScreen(c.consoleRows, c.cursorRow).startRow, 1);
        const int saved = text.cursorRow();
        text.locate(Screen::statusRow, 1);
        text.printLine("BANNER");
        text.locate(saved, 1);
        text.print("Writing");
        text.writeThrough(c.bytes);
        text.lineEnd();
        text.print("after");
        text.flush();
        const std::string what = std::to_string(c.consoleRows) + " rows, '" + c.bytes + "'";
        const std::string last = c.bytes.substr(c.bytes.rfind('\n') + 1);
        EXPECT_EQ(console.row(c.lastBytesRow), last.empty() ? "WritingAB" : last) << what;
        EXPECT_EQ(console.row(c.afterRow), "after") << what;
        EXPECT_EQ(console.row(c.bannerRow), "BANNER") << what;
        EXPECT_EQ(console.cursorRow, c.afterRow) << what;
    }
}

// A console has no scrolling region: bytes passed through in several writes that scroll it
// leave no copy of the status row between them, and the screen's rows go on below them.
TEST(ConsoleDisplay, BytesThatScrollTheConsoleLeaveOneStatusRow) {
    FakeConsole console(25, 80);
    ConsoleDisplay display(console, placeScreen(25, 24));
    ScriptedKeyboard keys;
    TextConsole text(display, keys, placeScreen(25, 24).startRow, 1);
    const int saved = text.cursorRow();
    text.locate(Screen::statusRow, 1);
    text.printLine("BANNER");
    text.locate(saved, 1);
    text.print("Writing CONS:");
    text.flush();
    for (int line = 1; line <= 8; ++line) text.writeThrough("\r\nline " + std::to_string(line));
    text.lineEnd();
    text.print("Done");
    text.flush();
    std::vector<int> banners;
    for (int row = 1; row <= 25; ++row) {
        if (console.row(row) == "BANNER") banners.push_back(row);
    }
    EXPECT_EQ(banners, std::vector<int>{25});
    for (int line = 1; line <= 8; ++line) {
        EXPECT_EQ(console.row(15 + line), "line " + std::to_string(line)) << line;
    }
    EXPECT_EQ(console.row(24), "Done");
    EXPECT_EQ(console.row(15), "Writing CONS:");
}

// The console says nothing of a resize: the display finds it when a key is next awaited, and
// lays the screen anew at the bottom of the window, drawn whole.
TEST(ConsoleDisplay, ResizeFoundAtTheNextKeyRedrawsAtTheBottom) {
    struct Case {
        int rows, columns;
    };
    for (Case c : {Case{30, 80}, Case{20, 60}, Case{25, 100}}) {
        FakeConsole console(25, 80);
        ConsoleDisplay display(console, placeScreen(25, 25));
        ScriptedKeyboard keys;
        TextConsole text(display, keys, 25, 1);
        text.locate(Screen::statusRow, 1);
        text.printLine("BANNER");
        text.locate(24, 1);
        for (int line = 1; line <= 26; ++line) text.printLine("line " + std::to_string(line));
        text.print(std::string(70, 'w'));
        text.flush();
        console.resize(c.rows, c.columns);
        text.readRawByte();  // shows the screen for a key, which the keyboard does not have
        const Screen& screen = text.screen();
        const std::string what = std::to_string(c.rows) + "x" + std::to_string(c.columns);
        const int offset = c.rows - Screen::rows;
        for (int row = std::max(1, 1 - offset); row <= Screen::rows; ++row) {
            EXPECT_EQ(console.row(row + offset),
                      test::shownRow(screen, row).substr(0, static_cast<std::size_t>(c.columns)))
                << what << ", screen row " << row;
        }
        EXPECT_EQ(console.cursorRow, screen.row() + offset) << what;
        EXPECT_EQ(console.cursorColumn, std::min(screen.column(), c.columns)) << what;
    }
}

}  // namespace
}  // namespace vantrel
