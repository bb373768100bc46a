#include "console/TextConsole.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/ControlCodes.h"
#include "console/LineDisplay.h"
#include "console/TerminalDisplay.h"
#include "tests/console/ScriptedKeyboard.h"
#include "tests/console/ShownText.h"

namespace vantrel {
namespace {

using Kind = Key::Kind;

class TextConsoleTest : public testing::Test {
protected:
    std::string shown(int row) const { return test::shownRow(console_.screen(), row); }
    int row() const { return console_.screen().row(); }
    int column() const { return console_.screen().column(); }

    std::string output_;
    LineDisplay display_{[this](std::string_view bytes) { output_ += bytes; }};
    ScriptedKeyboard keyboard_;
    TextConsole console_{display_, keyboard_, 1, 1};
};

TEST_F(TextConsoleTest, ReplyIsReadAsOneItem) {
    struct Case {
        std::string typed;
        std::string item;
    };
    for (const Case& c : std::vector<Case>{{"  my file.txt  ", "my file.txt"},
                                           {"\"a,b\"", "a,b"},
                                           {"", ""},
                                           {"   ", ""},
                                           {"MiXeD.Txt", "MiXeD.Txt"}}) {
        keyboard_.type(c.typed).press(Kind::Enter);
        EXPECT_EQ(console_.readReply(">"), c.item) << c.typed;
    }
    EXPECT_EQ(keyboard_.left(), 0u);
}

TEST_F(TextConsoleTest, PromptFollowsTheQuestionAndTheReplyEndsWithALineEnd) {
    console_.print("Name of file to transfer to ANSI");
    keyboard_.type("in.txt").press(Kind::Enter);
    EXPECT_EQ(console_.readReply(">"), "in.txt");
    EXPECT_EQ(shown(1), "Name of file to transfer to ANSI>in.txt");
    EXPECT_EQ(row(), 2);
    EXPECT_EQ(column(), 1);
}

TEST_F(TextConsoleTest, PromptIsWrittenWithoutTheFitRule) {
    console_.locate(3, 78);
    keyboard_.press(Kind::Enter);
    console_.readReply("<=>>");
    EXPECT_EQ(shown(3), std::string(77, ' ') + "<=>");
    EXPECT_EQ(shown(4), ">");
    EXPECT_EQ(row(), 5);
}

TEST_F(TextConsoleTest, RefusedReplyIsAskedForAgainAfterRedoFromStart) {
    console_.print("Q");
    keyboard_.type("a,b").press(Kind::Enter).press(Kind::Insert).type("x").press(Kind::Enter);
    EXPECT_EQ(console_.readReply(">"), "x");
    EXPECT_EQ(shown(1), "Q>a,b");
    EXPECT_EQ(shown(2), "");
    EXPECT_EQ(shown(3), "Redo from start");
    EXPECT_EQ(shown(4), ">x");
    EXPECT_EQ(row(), 5);
    EXPECT_EQ(column(), 1);
}

TEST_F(TextConsoleTest, EditingRedrawsTheEchoAndBlanksWhatTheReplyLeft) {
    struct Case {
        const char* what;
        std::function<void(ScriptedKeyboard&)> keys;
        std::string reply;
    };
    const std::vector<Case> cases = {
        {"backspace in the middle",
         [](ScriptedKeyboard& k) { k.type("abcd").press(Kind::Left, 2).press(Kind::Backspace); },
         "acd"},
        {"delete in the middle",
         [](ScriptedKeyboard& k) { k.type("abcd").press(Kind::Left, 2).press(Kind::Delete); },
         "abd"},
        {"shrinking", [](ScriptedKeyboard& k) { k.type("abcdef").press(Kind::Backspace, 3); },
         "abc"},
        {"escape", [](ScriptedKeyboard& k) { k.type("abcdef").press(Kind::Escape).type("xy"); },
         "xy"},
        {"home and overtype",
         [](ScriptedKeyboard& k) {
             k.type("abc").press(Kind::Home).type("Z").press(Kind::End).type("d");
         },
         "Zbcd"},
        {"insert",
         [](ScriptedKeyboard& k) { k.type("ac").press(Kind::Left).press(Kind::Insert).type("b"); },
         "abc"},
    };
    int line = 1;
    for (const Case& c : cases) {
        console_.locate(line, 1);
        console_.print("Q");
        c.keys(keyboard_);
        keyboard_.press(Kind::Enter);
        EXPECT_EQ(console_.readReply(">"), c.reply) << c.what;
        EXPECT_EQ(shown(line), "Q>" + c.reply) << c.what;
        ++line;
    }
}

TEST_F(TextConsoleTest, ReplyWrapsPastColumn80AndCanBeEditedAcrossTheWrap) {
    console_.locate(3, 1);
    console_.print(std::string(75, 'q'));
    keyboard_.type("0123456789")
        .press(Kind::Home)
        .press(Kind::Right, 5)
        .press(Kind::Insert)
        .type("+")
        .press(Kind::Enter);
    EXPECT_EQ(console_.readReply(">"), "01234+56789");
    EXPECT_EQ(shown(3), std::string(75, 'q') + ">0123");
    EXPECT_EQ(shown(4), "4+56789");
    EXPECT_EQ(row(), 5);
    EXPECT_EQ(column(), 1);
}

TEST_F(TextConsoleTest, ReplyEndingInColumn80LeavesOneEmptyRow) {
    console_.locate(3, 1);
    console_.print(std::string(75, 'q'));
    keyboard_.type("abcd").press(Kind::Enter);
    EXPECT_EQ(console_.readReply(">"), "abcd");
    EXPECT_EQ(shown(3), std::string(75, 'q') + ">abcd");
    EXPECT_EQ(shown(4), "");
    EXPECT_EQ(row(), 5);
    EXPECT_EQ(column(), 1);
}

// The typing cursor never rests in the pending wrap: a prompt that fills column 80 has the
// cursor wait for the reply at column 1 of the next row, which on row 24 is a scroll away.
TEST_F(TextConsoleTest, PromptEndingInColumn80IsAnsweredFromColumn1OfTheNextRow) {
    struct Case {
        int row;
        int promptRow;  // where the prompt's row is after the reply
    };
    for (const Case& c : {Case{5, 5}, Case{24, 22}}) {
        std::vector<std::pair<int, int>> cursors;  // where each key was awaited
        const TextConsole* watched = nullptr;
        WatchedKeyboard keys(keyboard_, [&] {
            cursors.emplace_back(watched->screen().row(), watched->screen().column());
        });
        TextConsole console(display_, keys, 1, 1);
        watched = &console;
        console.locate(c.row, 1);
        console.print(std::string(79, 'q'));
        keyboard_.type("ab").press(Kind::Enter);
        EXPECT_EQ(console.readReply(">"), "ab") << c.row;
        EXPECT_EQ(test::shownRow(console.screen(), c.promptRow), std::string(79, 'q') + ">")
            << c.row;
        EXPECT_EQ(test::shownRow(console.screen(), c.promptRow + 1), "ab") << c.row;
        const int replyRow = std::min(c.row + 1, Screen::windowRows);
        EXPECT_EQ(cursors,
                  (std::vector<std::pair<int, int>>{{replyRow, 1}, {replyRow, 2}, {replyRow, 3}}))
            << c.row;
    }
}

TEST_F(TextConsoleTest, ReplyWrappingOnRow24ScrollsAndStaysEditable) {
    console_.locate(25, 1);
    console_.print("STATUS");
    console_.locate(23, 1);
    console_.printLine("above");
    console_.print(std::string(70, 'q'));
    keyboard_.type(std::string(100, 'x'))
        .press(Kind::Home)
        .type("A")
        .press(Kind::End)
        .press(Kind::Backspace)
        .type("Z")
        .press(Kind::Enter);
    EXPECT_EQ(console_.readReply(">"), "A" + std::string(98, 'x') + "Z");
    // 70 + 1 + 100 columns: the reply reached a third row, so the window scrolled twice
    // while typing and once more at the line end.
    EXPECT_EQ(shown(20), "above");
    EXPECT_EQ(shown(21), std::string(70, 'q') + ">A" + std::string(8, 'x'));
    EXPECT_EQ(shown(22), std::string(80, 'x'));
    EXPECT_EQ(shown(23), std::string(10, 'x') + "Z");
    EXPECT_EQ(shown(24), "");
    EXPECT_EQ(shown(25), "STATUS");
    EXPECT_EQ(row(), 24);
}

TEST_F(TextConsoleTest, The256thCharacterRingsTheBell) {
    std::string out;
    TerminalDisplay display([&](std::string_view bytes) { out += bytes; }, placeScreen(25, 1), 80);
    TextConsole console(display, keyboard_, 1, 1);
    keyboard_.type(std::string(255, 'x')).press(Kind::Enter);
    EXPECT_EQ(console.readReply(">"), std::string(255, 'x'));
    EXPECT_EQ(out.find('\a'), std::string::npos);

    keyboard_.type(std::string(256, 'y')).press(Kind::Enter);
    EXPECT_EQ(console.readReply(">"), std::string(255, 'y'));
    EXPECT_NE(out.find('\a'), std::string::npos);
}

// Piped replies are prepared in advance: where a person would hear the bell or see a key pass
// over, the reply would turn unseen into another name, so it fails instead. Typed, the same keys
// leave the reply as the editor makes it.
TEST_F(TextConsoleTest, APipedReplyTheEditorWouldChangeFails) {
    struct Case {
        std::string what;
        std::function<void(ScriptedKeyboard&)> keys;
        std::string typedItem;  // what the reply gives when a person types it
    };
    const std::vector<Case> cases = {
        {"256 characters", [](auto& k) { k.type(std::string(256, 'a')); }, std::string(255, 'a')},
        {"a tab", [](auto& k) { k.type("a\tb.ans"); }, "ab.ans"},
        {"an escape",
         [](auto& k) {
             k.type(
                 "\x1b"
                 "xyz.ans");
         },
         "xyz.ans"},
        {"outside the code page", [](auto& k) { k.press(Kind::Refused).type("uro.ans"); },
         "uro.ans"},
    };
    for (const Case& c : cases) {
        ScriptedKeyboard typed;
        c.keys(typed);
        typed.press(Kind::Enter);
        TextConsole typedConsole(display_, typed, 1, 1);
        EXPECT_EQ(typedConsole.readReply(">"), c.typedItem) << c.what;

        ScriptedKeyboard piped;
        c.keys(piped.piped());
        piped.press(Kind::Enter).type("next").press(Kind::Enter);
        TextConsole pipedConsole(display_, piped, 1, 1);
        try {
            pipedConsole.readReply(">");
            ADD_FAILURE() << c.what << ": the reply was taken";
        } catch (const RefusedReply& refused) {
            EXPECT_FALSE(refused.reason.empty()) << c.what;
        }
    }

    // What the editor takes as it comes is taken from a pipe too, "Redo from start" included.
    keyboard_.piped().type(std::string(255, 'a')).press(Kind::Enter);
    EXPECT_EQ(console_.readReply(">"), std::string(255, 'a'));
    keyboard_.type("a,b").press(Kind::Enter).type("  \"\x82 b\"  ").press(Kind::Enter);
    EXPECT_EQ(console_.readReply(">"), "\x82 b");
}

TEST_F(TextConsoleTest, BreakWritesBreakAfterTheTypedTextAndThrows) {
    console_.print("Q");
    keyboard_.type("abc").press(Kind::Left, 2).press(Kind::Break).type("more").press(Kind::Enter);
    EXPECT_THROW(console_.readReply(">"), BreakRequested);
    EXPECT_EQ(shown(1), "Q>abc*Break*");
    EXPECT_EQ(row(), 1);
    EXPECT_EQ(column(), 13);
    EXPECT_EQ(keyboard_.left(), 0u);
    EXPECT_EQ(keyboard_.discarded(), 5u);
}

TEST_F(TextConsoleTest, InputEndingInsideAReplyFails) {
    keyboard_.type("ab");
    try {
        console_.readReply(">");
        ADD_FAILURE() << "the reply was accepted";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.code(), InputPastEnd);
    }
}

TEST_F(TextConsoleTest, LocateOutsideTheScreenFails) {
    console_.print("ab");
    try {
        console_.locate(26, 1);
        ADD_FAILURE() << "locate was accepted";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.code(), IllegalFunctionCall);
    }
    EXPECT_EQ(column(), 3);
}

TEST_F(TextConsoleTest, OutputOperationsFollowTheScreenRules) {
    console_.printLine("");
    console_.printLine("one");
    console_.print(std::string(78, 'a'));
    console_.print("xyz");                                            // does not fit: next row
    console_.writeBytes(std::string(2, control::cursorLeft) + "ok");  // no fit rule for bytes
    console_.lineEnd();
    EXPECT_EQ(shown(1), "");
    EXPECT_EQ(shown(2), "one");
    EXPECT_EQ(shown(3), std::string(78, 'a'));
    EXPECT_EQ(shown(4), "xok");
    EXPECT_EQ(console_.cursorRow(), 5);
}

// The running dots wipe their stretch with blankBack, which must leave the screen and the output
// exactly as the items cursor-left, blank, cursor-left would: at every column of a full row, on
// the window's first and last rows and the status row, in the pending wrap and before the
// first scroll of a start on the status row.
TEST(TextConsoleBlankBack, DoesWhatTheCursorLeftBlankCursorLeftItemsDo) {
    struct Side {
        std::string output;
        LineDisplay display{[this](std::string_view bytes) { output += bytes; }};
        ScriptedKeyboard keyboard;
        TextConsole console;
        Side(int startRow, int startColumn) : console(display, keyboard, startRow, startColumn) {}
    };
    // row 0: a start on the status row in that column, left as it is; column 81: the pending
    // wrap after a row of x. What the screen changed before is sent first.
    auto check = [](int row, int column, int cells) {
        Side one(row == 0 ? Screen::statusRow : 1, row == 0 ? column : 1);
        Side items(row == 0 ? Screen::statusRow : 1, row == 0 ? column : 1);
        for (Side* side : {&one, &items}) {
            if (row == 0) continue;
            side->console.locate(row, 1);
            side->console.writeBytes(std::string(Screen::columns, 'x'));
            if (column <= Screen::columns) side->console.locate(row, column);
            side->console.flush();
        }
        one.console.blankBack(cells);
        for (int i = 0; i < cells; ++i) {
            items.console.print(control::item(control::cursorLeft));
            items.console.print(" ");
            items.console.print(control::item(control::cursorLeft));
        }
        const Screen& a = one.console.screen();
        const Screen& b = items.console.screen();
        const std::string where = "row " + std::to_string(row) + ", column " +
                                  std::to_string(column) + ", " + std::to_string(cells) + " cells";
        ASSERT_EQ(a.row(), b.row()) << where;
        ASSERT_EQ(a.column(), b.column()) << where;
        ASSERT_EQ(a.scrolledLines(), b.scrolledLines()) << where;
        for (int r = 1; r <= Screen::rows; ++r) {
            ASSERT_EQ(a.rowText(r), b.rowText(r)) << where << ", row " << r;
            ASSERT_EQ(a.changedColumns(r).first, b.changedColumns(r).first) << where;
            ASSERT_EQ(a.changedColumns(r).last, b.changedColumns(r).last) << where;
        }
        one.console.finish();
        items.console.finish();
        ASSERT_EQ(one.output, items.output) << where;
    };
    for (int cells = 1; cells <= 14; ++cells) {
        check(0, 40, cells);
        for (int row : {1, 2, 24, Screen::statusRow}) {
            for (int column = 1; column <= Screen::pendingWrap; ++column) check(row, column, cells);
        }
    }
}

}  // namespace
}  // namespace vantrel
