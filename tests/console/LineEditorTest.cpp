#include "console/LineEditor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantrel {
namespace {

using Kind = Key::Kind;

struct Step {
    std::string text;  // typed as characters when kind is Character
    Kind kind = Kind::Character;
};

LineEditor edit(const std::vector<Step>& steps) {
    LineEditor editor;
    for (const Step& step : steps) {
        if (step.kind != Kind::Character) {
            editor.apply(Key{step.kind});
            continue;
        }
        for (char c : step.text) editor.apply(Key{Kind::Character, static_cast<unsigned char>(c)});
    }
    return editor;
}

Step press(Kind kind) { return Step{"", kind}; }

TEST(LineEditor, EditingKeysChangeTextAndCursor) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::string text;
        std::size_t cursor;
        bool inserting;
    };
    const std::vector<Case> cases = {
        {"typing appends", {{"abc"}}, "abc", 3, false},
        {"overtype replaces",
         {{"abc"}, press(Kind::Left), press(Kind::Left), {"X"}},
         "aXc",
         2,
         false},
        {"overtype at the end appends", {{"ab"}, press(Kind::Left), {"XYZ"}}, "aXYZ", 4, false},
        {"insert pushes on",
         {{"abc"}, press(Kind::Left), press(Kind::Left), press(Kind::Insert), {"XY"}},
         "aXYbc",
         3,
         true},
        {"insert toggles back",
         {{"abc"}, press(Kind::Home), press(Kind::Insert), press(Kind::Insert), {"X"}},
         "Xbc",
         1,
         false},
        {"home then end", {{"abc"}, press(Kind::Home), press(Kind::End), {"d"}}, "abcd", 4, false},
        {"backspace in the middle",
         {{"abcd"}, press(Kind::Left), press(Kind::Left), press(Kind::Backspace)},
         "acd",
         1,
         false},
        {"delete in the middle",
         {{"abcd"}, press(Kind::Left), press(Kind::Left), press(Kind::Delete)},
         "abd",
         2,
         false},
        {"backspace at the start does nothing",
         {{"ab"}, press(Kind::Home), press(Kind::Backspace)},
         "ab",
         0,
         false},
        {"delete at the end does nothing", {{"ab"}, press(Kind::Delete)}, "ab", 2, false},
        {"right stops at the end", {{"ab"}, press(Kind::Right)}, "ab", 2, false},
        {"left stops at the start", {{"ab"}, press(Kind::Home), press(Kind::Left)}, "ab", 0, false},
        {"escape erases the reply",
         {{"abc"}, press(Kind::Left), press(Kind::Escape)},
         "",
         0,
         false},
        {"escape keeps the typing mode",
         {press(Kind::Insert), {"ab"}, press(Kind::Escape)},
         "",
         0,
         true},
        {"control codes are ignored", {{"a\x1b\t\x1d"}, {"b"}}, "ab", 2, false},
        {"case and blanks are kept", {{" My File.TXT "}}, " My File.TXT ", 13, false},
        {"every byte from 32 to 255 is a character",
         {{"\x20\x7f\x80\xff"}},
         "\x20\x7f\x80\xff",
         4,
         false},
    };
    for (const Case& c : cases) {
        LineEditor editor = edit(c.steps);
        EXPECT_EQ(editor.text(), c.text) << c.what;
        EXPECT_EQ(editor.cursor(), c.cursor) << c.what;
        EXPECT_EQ(editor.inserting(), c.inserting) << c.what;
    }
}

TEST(LineEditor, The256thCharacterIsRefusedButOvertypeStillWorks) {
    LineEditor editor = edit({{std::string(255, 'x')}});
    EXPECT_EQ(editor.apply(Key{Kind::Character, 'y'}), LineEditor::Outcome::Refused);
    EXPECT_EQ(editor.text(), std::string(255, 'x'));

    editor.apply(Key{Kind::Home});
    EXPECT_EQ(editor.apply(Key{Kind::Character, 'y'}), LineEditor::Outcome::Edited);
    EXPECT_EQ(editor.text(), "y" + std::string(254, 'x'));

    editor.apply(Key{Kind::Insert});
    EXPECT_EQ(editor.apply(Key{Kind::Character, 'z'}), LineEditor::Outcome::Refused);
    EXPECT_EQ(editor.text(), "y" + std::string(254, 'x'));
    EXPECT_EQ(editor.cursor(), 1u);
}

TEST(LineEditor, EnterEndsAndARefusedKeyRings) {
    LineEditor editor = edit({{"ab"}, press(Kind::Left)});
    EXPECT_EQ(editor.apply(Key{Kind::Refused}), LineEditor::Outcome::Refused);
    EXPECT_EQ(editor.apply(Key{Kind::Enter}), LineEditor::Outcome::Ended);
    EXPECT_EQ(editor.text(), "ab");
}

}  // namespace
}  // namespace vantrel
