#include "console/Screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/ControlCodes.h"
#include "platform/Failure.h"
#include "tests/console/ShownText.h"

namespace vantrel {
namespace {

using test::shownRow;

// Text that starts in a given column of a row.
std::string at(int column, const std::string& text) { return std::string(column - 1, ' ') + text; }

// Every row names itself, so that a scroll shows as rows named after their neighbours.
void labelRows(Screen& screen) {
    for (int row = 1; row <= Screen::rows; ++row) {
        screen.locate(row, 1);
        screen.writeBytes("row" + std::to_string(row));
    }
}

// The cursor in the pending wrap of a row.
void toPendingWrap(Screen& screen, int row) {
    screen.locate(row, 80);
    screen.writeBytes("Z");
    ASSERT_EQ(screen.column(), Screen::pendingWrap);
}

struct Position {
    int row;
    int column;
    friend bool operator==(const Position&, const Position&) = default;
};
std::ostream& operator<<(std::ostream& out, const Position& p) {
    return out << "(" << p.row << "," << p.column << ")";
}
Position cursorOf(const Screen& screen) { return {screen.row(), screen.column()}; }

TEST(Screen, LineEndOnTheStatusRowScrollsTheWindowAndKeepsTheStatusRow) {
    Screen screen(1, 1);
    labelRows(screen);
    screen.locate(25, 1);
    screen.print("BANNER");
    screen.clearChanges();
    screen.lineEnd();

    EXPECT_EQ(cursorOf(screen), (Position{24, 1}));
    EXPECT_EQ(screen.scrolledLines(), 1);
    EXPECT_EQ(shownRow(screen, 1), "row2");
    EXPECT_EQ(shownRow(screen, 23), "row24");
    EXPECT_EQ(shownRow(screen, 24), "");
    EXPECT_EQ(shownRow(screen, 25), "BANNER");
}

TEST(Screen, SeventyFourBlanksFromTheStatusRowStartKeepTheLastSixColumns) {
    Screen screen(1, 1);
    std::string full;
    for (int i = 0; i < 80; ++i) full += static_cast<char>('A' + i % 26);
    screen.locate(25, 1);
    screen.writeBytes(full);
    screen.locate(25, 1);
    screen.print(std::string(74, ' '));

    EXPECT_EQ(screen.rowText(25), std::string(74, ' ') + full.substr(74));
    EXPECT_EQ(cursorOf(screen), (Position{25, 75}));
    EXPECT_EQ(screen.scrolledLines(), 0);
}

TEST(Screen, EightyCharactersThenALineEndLeaveNoEmptyRow) {
    Screen screen(5, 1);
    screen.print(std::string(80, 'a'));
    EXPECT_EQ(cursorOf(screen), (Position{5, Screen::pendingWrap}));
    EXPECT_EQ(screen.cursorRow(), 6);
    screen.lineEnd();
    screen.print("b");

    EXPECT_EQ(shownRow(screen, 5), std::string(80, 'a'));
    EXPECT_EQ(shownRow(screen, 6), "b");
    EXPECT_EQ(cursorOf(screen), (Position{6, 2}));
}

TEST(Screen, FitRuleMovesAnItemThatDoesNotFitTheRestOfTheRow) {
    struct Case {
        const char* what;
        int column;  // on row 3; 81 is the pending wrap
        std::string item;
        std::string row3, row4;
        Position cursor;
    };
    const std::string hundred = std::string(80, 'L') + std::string(20, 'R');
    const std::vector<Case> cases = {
        {"exact fill stays", 71, "0123456789", at(71, "0123456789"), "", {3, 81}},
        {"one longer moves", 71, "0123456789X", "", "0123456789X", {4, 12}},
        {"last column fits one", 80, "x", at(80, "x"), "", {3, 81}},
        {"empty item fits in the pending wrap", 81, "", at(80, "Z"), "", {3, 81}},
        {"pending wrap moves any item", 81, ".", at(80, "Z"), ".", {4, 2}},
        {"control codes count", 78, "a\ab", at(78, "ab"), "", {3, 80}},
        {"control codes count, too long", 78, "a\abc", "", "abc", {4, 4}},
        {"longer than a row from column 1 runs on",
         1,
         hundred,
         std::string(80, 'L'),
         std::string(20, 'R'),
         {4, 21}},
    };
    for (const Case& c : cases) {
        Screen screen(1, 1);
        if (c.column == Screen::pendingWrap) {
            toPendingWrap(screen, 3);
        } else {
            screen.locate(3, c.column);
        }
        screen.print(c.item);
        EXPECT_EQ(shownRow(screen, 3), c.row3) << c.what;
        EXPECT_EQ(shownRow(screen, 4), c.row4) << c.what;
        EXPECT_EQ(cursorOf(screen), c.cursor) << c.what;
        EXPECT_EQ(screen.scrolledLines(), 0) << c.what;
    }
}

TEST(Screen, CursorCodesMoveWithinTheirLimitsAndNeverScroll) {
    constexpr char left = control::cursorLeft;
    constexpr char right = control::cursorRight;
    constexpr char up = control::cursorUp;
    constexpr char down = control::cursorDown;
    struct Case {
        char code;
        Position from;  // column 81: the pending wrap
        Position to;
    };
    const std::vector<Case> cases = {
        {left, {1, 1}, {1, 1}},      {left, {2, 1}, {1, 80}},
        {left, {24, 1}, {23, 80}},   {left, {25, 1}, {25, 1}},
        {left, {5, 81}, {5, 80}},    {left, {5, 10}, {5, 9}},
        {left, {25, 10}, {25, 9}},   {right, {23, 80}, {24, 1}},
        {right, {23, 81}, {24, 1}},  {right, {24, 80}, {24, 80}},
        {right, {24, 81}, {24, 81}}, {right, {25, 80}, {25, 80}},
        {right, {25, 81}, {25, 81}}, {right, {5, 79}, {5, 80}},
        {right, {5, 1}, {5, 2}},     {up, {1, 5}, {1, 5}},
        {up, {24, 5}, {23, 5}},      {up, {25, 5}, {25, 5}},
        {down, {23, 5}, {24, 5}},    {down, {24, 5}, {24, 5}},
        {down, {25, 5}, {25, 5}},    {control::home, {17, 40}, {1, 1}},
    };
    // Written as bytes, and printed as an item, which takes a short way away from the row's
    // edges. An item in the pending wrap is subject to the fit rule first (tested below).
    for (const bool printed : {false, true}) {
        for (const Case& c : cases) {
            if (printed && c.from.column == Screen::pendingWrap) continue;
            Screen screen(1, 1);
            labelRows(screen);
            if (c.from.column == Screen::pendingWrap) {
                toPendingWrap(screen, c.from.row);
            } else {
                screen.locate(c.from.row, c.from.column);
            }
            std::string before[Screen::rows];
            for (int row = 1; row <= Screen::rows; ++row) before[row - 1] = screen.rowText(row);
            screen.clearChanges();

            const std::string code(1, c.code);
            if (printed) {
                screen.print(code);
            } else {
                screen.writeBytes(code);
            }
            const std::string what = std::to_string(int(c.code)) + (printed ? " printed" : "");
            EXPECT_EQ(cursorOf(screen), c.to) << what << " from " << c.from;
            EXPECT_EQ(screen.scrolledLines(), 0) << what << " from " << c.from;
            for (int row = 1; row <= Screen::rows; ++row) {
                EXPECT_EQ(screen.rowText(row), before[row - 1]) << what << " row " << row;
            }
        }
    }
}

TEST(Screen, OneByteItemInThePendingWrapOfRow24ScrollsFirstThenActs) {
    struct Case {
        std::string item;
        std::string row24;
        Position cursor;
    };
    const std::vector<Case> cases = {
        {".", ".", {24, 2}},
        {" ", "", {24, 2}},
        {std::string(1, control::cursorRight), "", {24, 2}},  // right from column 1
        {std::string(1, control::cursorLeft), "", {23, 80}},  // left from column 1 of row 24: up
    };
    for (const Case& c : cases) {
        Screen screen(1, 1);
        labelRows(screen);
        toPendingWrap(screen, 24);
        screen.clearChanges();
        screen.print(c.item);

        EXPECT_EQ(screen.scrolledLines(), 1) << int(c.item[0]);
        EXPECT_EQ(shownRow(screen, 22), "row23") << int(c.item[0]);
        EXPECT_EQ(shownRow(screen, 23), "row24" + std::string(74, ' ') + "Z") << int(c.item[0]);
        EXPECT_EQ(shownRow(screen, 24), c.row24) << int(c.item[0]);
        EXPECT_EQ(shownRow(screen, 25), "row25") << int(c.item[0]);
        EXPECT_EQ(cursorOf(screen), c.cursor) << int(c.item[0]);
    }
}

TEST(Screen, LocateAcceptsTheScreenAndFailsOutsideItWithTheCursorUnmoved) {
    struct Case {
        int row, column;
        bool accepted;
    };
    for (Case c : {Case{25, 1, true}, Case{1, 1, true}, Case{24, 80, true}, Case{25, 80, true},
                   Case{0, 1, false}, Case{26, 1, false}, Case{5, 0, false}, Case{5, 81, false},
                   Case{-3, 40, false}}) {
        Screen screen(7, 9);
        screen.print("ab");
        if (c.accepted) {
            screen.locate(c.row, c.column);
            EXPECT_EQ(cursorOf(screen), (Position{c.row, c.column}));
            continue;
        }
        try {
            screen.locate(c.row, c.column);
            ADD_FAILURE() << "locate " << c.row << "," << c.column << " was accepted";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.code(), IllegalFunctionCall);
        }
        EXPECT_EQ(cursorOf(screen), (Position{7, 11})) << c.row << "," << c.column;
    }
}

TEST(Screen, LocateEndsThePendingWrap) {
    Screen screen(1, 1);
    toPendingWrap(screen, 3);
    screen.locate(3, 5);
    screen.print("x");
    EXPECT_EQ(shownRow(screen, 3), at(5, "x") + std::string(74, ' ') + "Z");
    EXPECT_EQ(shownRow(screen, 4), "");
}

TEST(Screen, CursorRowNamesTheRowTheNextCharacterGoesTo) {
    struct Case {
        Position cursor;
        int row;
    };
    for (Case c : {Case{{5, 1}, 5}, Case{{5, 81}, 6}, Case{{23, 81}, 24}, Case{{24, 81}, 24},
                   Case{{25, 3}, 25}, Case{{25, 81}, 24}}) {
        Screen screen(1, 1);
        if (c.cursor.column == Screen::pendingWrap) {
            toPendingWrap(screen, c.cursor.row);
        } else {
            screen.locate(c.cursor.row, c.cursor.column);
        }
        EXPECT_EQ(screen.cursorRow(), c.row) << c.cursor;
    }
}

TEST(Screen, StartOnTheStatusRowIsTakenAsRow24AndScrollsOnceAtTheFirstOutput) {
    Screen screen(25, 7);
    EXPECT_EQ(screen.cursorRow(), 24);
    EXPECT_EQ(screen.scrolledLines(), 0);
    screen.print("x");
    EXPECT_EQ(screen.scrolledLines(), 1);
    EXPECT_EQ(cursorOf(screen), (Position{24, 8}));
    screen.print("y");
    screen.locate(3, 3);
    EXPECT_EQ(screen.scrolledLines(), 1);
    EXPECT_EQ(shownRow(screen, 24), at(7, "xy"));
}

TEST(Screen, StartOnTheStatusRowScrollsAtTheFirstPositioningButNotAtAFailedOne) {
    Screen screen(25, 1);
    EXPECT_THROW(screen.locate(26, 1), Failure);
    EXPECT_EQ(screen.scrolledLines(), 0);
    screen.locate(25, 1);
    EXPECT_EQ(screen.scrolledLines(), 1);
    screen.lineEnd();
    EXPECT_EQ(screen.scrolledLines(), 2);
}

TEST(Screen, OtherStartsAreKept) {
    Screen screen(24, 80);
    EXPECT_EQ(screen.cursorRow(), 24);
    screen.writeBytes("x");
    EXPECT_EQ(screen.scrolledLines(), 0);
    EXPECT_EQ(cursorOf(screen), (Position{24, 81}));
}

TEST(Screen, TabWritesBlanksToTheNextTabStopAtLeastOne) {
    struct Case {
        int column;  // on row 3; 81 is the pending wrap
        Position cursor;
        std::string row3, row4;
    };
    const std::string dots(80, '.');
    for (const Case& c :
         {Case{1, {3, 9}, std::string(8, ' ') + dots.substr(8), ""},
          Case{8, {3, 9}, dots.substr(0, 7) + " " + dots.substr(8), ""},
          Case{9, {3, 17}, dots.substr(0, 8) + std::string(8, ' ') + dots.substr(16), ""},
          Case{80, {3, 81}, dots.substr(0, 79), ""}, Case{81, {4, 9}, dots, ""}}) {
        Screen screen(1, 1);
        screen.locate(3, 1);
        screen.writeBytes(dots);
        if (c.column != Screen::pendingWrap) screen.locate(3, c.column);
        screen.writeBytes(std::string(1, control::tab));
        EXPECT_EQ(cursorOf(screen), c.cursor) << c.column;
        EXPECT_EQ(shownRow(screen, 3), c.row3) << c.column;
        EXPECT_EQ(shownRow(screen, 4), c.row4) << c.column;
    }
}

TEST(Screen, ClearScreenBlanksAllRowsAndHomes) {
    Screen screen(1, 1);
    labelRows(screen);
    screen.clearChanges();
    screen.writeBytes(std::string(1, control::clearScreen));
    EXPECT_EQ(cursorOf(screen), (Position{1, 1}));
    for (int row = 1; row <= Screen::rows; ++row) {
        EXPECT_EQ(shownRow(screen, row), "") << row;
        Screen::Span span = screen.changedColumns(row);
        EXPECT_EQ(span.first, 1) << row;
        EXPECT_EQ(span.last, 80) << row;
    }
    EXPECT_EQ(screen.scrolledLines(), 0);
}

TEST(Screen, LineEndCodesBellAndEscapeByte) {
    Screen screen(1, 1);
    screen.writeBytes(std::string("a") + control::carriageReturn + "b" + control::lineFeed + "c" +
                      control::bell + "\x1b[0m");
    EXPECT_EQ(shownRow(screen, 1), "a");
    EXPECT_EQ(shownRow(screen, 2), "b");
    EXPECT_EQ(shownRow(screen, 3), "c\x1b[0m");
    EXPECT_EQ(screen.bells(), 1);
}

TEST(Screen, LineEndTellsWhetherItScrolled) {
    struct Case {
        Position start;
        Position from;
        bool scrolled;
    };
    for (const Case& c : {Case{{1, 1}, {23, 7}, false}, Case{{1, 1}, {24, 7}, true},
                          Case{{1, 1}, {25, 7}, true}, Case{{1, 1}, {1, 1}, false}}) {
        Screen screen(c.start.row, c.start.column);
        screen.locate(c.from.row, c.from.column);
        screen.clearChanges();
        EXPECT_EQ(screen.lineEnd(), c.scrolled) << c.from;
        EXPECT_EQ(screen.scrolledLines(), c.scrolled ? 1 : 0) << c.from;
    }
    Screen onTheStatusRow(25, 1);  // scrolls once at its first output, here the line end
    EXPECT_TRUE(onTheStatusRow.lineEnd());
}

TEST(Screen, ChangesFollowTheCellsWhenTheWindowScrolls) {
    Screen screen(1, 1);
    screen.locate(24, 1);
    screen.clearChanges();
    screen.locate(10, 5);
    screen.writeBytes("abc");
    screen.locate(25, 70);
    screen.writeBytes("s");
    screen.lineEnd();  // from the status row: one scroll

    EXPECT_EQ(screen.scrolledLines(), 1);
    EXPECT_TRUE(screen.changedColumns(10).empty());
    EXPECT_EQ(screen.changedColumns(9).first, 5);
    EXPECT_EQ(screen.changedColumns(9).last, 7);
    EXPECT_EQ(screen.changedColumns(24).first, 1);  // the new blank row is drawn in full
    EXPECT_EQ(screen.changedColumns(24).last, 80);
    EXPECT_EQ(screen.changedColumns(25).first, 70);
    EXPECT_EQ(screen.changedColumns(25).last, 70);
    screen.clearChanges();
    for (int row = 1; row <= Screen::rows; ++row) EXPECT_TRUE(screen.changedColumns(row).empty());
    EXPECT_EQ(screen.scrolledLines(), 0);
}

TEST(Screen, RowLeftHookSeesTheRowBeforeTheLineEndChangesIt) {
    Screen screen(24, 1);
    std::vector<std::pair<int, std::string>> left;
    screen.onRowLeft([&](int row) { left.emplace_back(row, shownRow(screen, row)); });
    screen.print("last window row");
    screen.lineEnd();
    screen.print(std::string(85, 'w'));  // wraps by itself on row 24
    screen.locate(25, 1);
    screen.print("status");
    screen.lineEnd();

    std::vector<std::pair<int, std::string>> expected = {
        {24, "last window row"}, {24, std::string(80, 'w')}, {25, "status"}};
    EXPECT_EQ(left, expected);
    EXPECT_EQ(shownRow(screen, 21), "last window row");
    EXPECT_EQ(shownRow(screen, 22), std::string(80, 'w'));
    EXPECT_EQ(shownRow(screen, 23), "wwwww");
}

}  // namespace
}  // namespace vantrel
