#include "console/LineDisplay.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/TextConsole.h"
#include "tests/console/ScriptedKeyboard.h"

namespace vantrel {
namespace {

using Kind = Key::Kind;

class LineDisplayTest : public testing::Test {
protected:
    std::vector<std::string> writes_;
    std::string all() const {
        std::string text;
        for (const std::string& write : writes_) text += write;
        return text;
    }
    LineDisplay display_{[this](std::string_view bytes) { writes_.emplace_back(bytes); }};
    ScriptedKeyboard keyboard_;
    TextConsole console_{display_, keyboard_, 1, 1};
};

TEST_F(LineDisplayTest, DialogueComesOutAsPlainLines) {
    console_.locate(25, 1);
    console_.printLine("Vantrel banner");
    console_.locate(1, 1);
    console_.printLine("Title   ");
    console_.print("Name of file to transfer to ANSI");
    keyboard_.type("a,b").press(Kind::Enter).type(" in.txt ").press(Kind::Enter);
    EXPECT_EQ(console_.readReply(">"), "in.txt");
    console_.print("Writing out.ans");
    for (int dot = 0; dot < 3; ++dot) console_.print(".");
    console_.writeBytes("\x1b[0m\x01");
    console_.print(" ");
    console_.lineEnd();
    console_.finish();

    EXPECT_EQ(all(),
              "Vantrel banner\n"
              "Title\n"
              "Name of file to transfer to ANSI>a,b\n"
              "\n"
              "Redo from start\n"
              "> in.txt \n"  // typed blanks went out as they were typed
              "Writing out.ans...\u2190[0m\u263A\n");
    EXPECT_EQ(all().find('\x1b'), std::string::npos);
}

TEST_F(LineDisplayTest, QuestionIsSentBeforeTheFirstKeyIsAwaited) {
    keyboard_.press(Kind::Enter);
    std::size_t before = 0;
    WatchedKeyboard looking(keyboard_, [&] { before = writes_.size(); });
    TextConsole console(display_, looking, 1, 1);
    console.print("Name");
    console.readReply(">");
    ASSERT_GE(before, 1u);
    std::string seen;
    for (std::size_t i = 0; i < before; ++i) seen += writes_[i];
    EXPECT_EQ(seen, "Name>");
    console.finish();
    EXPECT_EQ(all(), "Name>\n");
}

TEST_F(LineDisplayTest, FinishEndsABegunRowOnceAndLaterOutputCarriesOn) {
    console_.print("*Break*");
    console_.finish();
    console_.finish();
    EXPECT_EQ(all(), "*Break*\n");
    console_.print(" more");
    console_.lineEnd();
    console_.finish();
    EXPECT_EQ(all(), "*Break*\n more\n");
}

TEST_F(LineDisplayTest, LongRowsAreCutAtTheScreenWidth) {
    console_.printLine(std::string(85, 'w'));
    console_.flush();
    EXPECT_EQ(all(), std::string(80, 'w') + "\n" + "wwwww\n");
}

// Bytes for the console's output follow the text shown so far, and the rows go on after them.
TEST_F(LineDisplayTest, BytesPassedThroughFollowTheTextSoFar) {
    console_.printLine("Title");
    console_.print("Writing CONS:");
    console_.print(".");
    console_.writeThrough("file text\r\n");
    console_.print(".");
    console_.printLine(" ");
    console_.printLine("Done");
    console_.finish();
    EXPECT_EQ(all(), "Title\nWriting CONS:.file text\r\n.\nDone\n");
}

}  // namespace
}  // namespace vantrel
