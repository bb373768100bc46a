#include "platform/LineKeyboard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "platform/Output.h"

namespace vantrel {
namespace {

using Kind = Key::Kind;

Key ch(unsigned char byte) { return {Kind::Character, byte}; }
const Key enter{Kind::Enter};

// A keyboard over a pipe that holds input and then ends.
struct PipedInput {
    explicit PipedInput(std::string_view input) : pipe(test::makePipe()) {
        writeAll(pipe.write.get(), input);
        pipe.write = FileDescriptor();
    }
    test::Pipe pipe;
    LineKeyboard keyboard{pipe.read.get()};
};

TEST(LineKeyboard, EachLineGivesItsCharactersThenEnter) {
    PipedInput input("in.txt\r\n"
                     "\xc3\xa9\xe2\x98\xba\xe2\x82\xac\xe9 \xe2\x82" "a\rb\n"
                     "\n");
    const std::vector<Key> expected = {
        ch('i'), ch('n'), ch('.'), ch('t'), ch('x'), ch('t'), enter,
        // é and ☺ in the code page, € refused, bytes that are not UTF-8 taken as themselves,
        // a CR without LF part of the line
        ch(0x82), ch(0x01), Key{Kind::Refused}, ch(0xE9), ch(' '), ch(0xE2), ch(0x82), ch('a'),
        ch('\r'), ch('b'), enter,
        enter,
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(input.keyboard.nextKey(), expected[i]) << "key " << i;
    }
    EXPECT_EQ(test::failureCode([&] { input.keyboard.nextKey(); }), InputPastEnd);
}

TEST(LineKeyboard, InputEndingBeforeALineEndFailsAfterTheKeysItHad) {
    struct Case {
        std::string_view text;
        std::vector<Key> keys;
    };
    const Case cases[] = {
        {"", {}},
        {"abc", {ch('a'), ch('b'), ch('c')}},
        {"abc\r", {ch('a'), ch('b'), ch('c')}},  // a CR is a line end only with its LF
        {"x\ny", {ch('x'), enter, ch('y')}},
        {"\xe2\x98", {ch(0xE2), ch(0x98)}},  // a character cut short by the end
    };
    for (const Case& c : cases) {
        PipedInput input(c.text);
        for (const Key& key : c.keys) EXPECT_EQ(input.keyboard.nextKey(), key) << c.text;
        EXPECT_EQ(test::failureCode([&] { input.keyboard.nextKey(); }), InputPastEnd) << c.text;
    }
}

// A script that answers the first question and pauses before the second must see the first
// answer taken at once.
TEST(LineKeyboard, ALineIsTakenWithoutWaitingForMoreInput) {
    test::Pipe pipe = test::makePipe();
    writeAll(pipe.write.get(), "in\xc3\xa9\n");  // the writer stays, silent
    LineKeyboard keyboard(pipe.read.get());
    ::alarm(10);  // a keyboard that waited for more would hang here
    EXPECT_EQ(keyboard.nextKey(), ch('i'));
    EXPECT_EQ(keyboard.nextKey(), ch('n'));
    EXPECT_EQ(keyboard.nextKey(), ch(0x82));
    EXPECT_EQ(keyboard.nextKey(), enter);
    ::alarm(0);
}

TEST(LineKeyboard, ALineLongerThanThePipeHolds) {
    test::Pipe pipe = test::makePipe();
    const std::string line(300000, 'x');
    std::thread writer([&] {
        writeAll(pipe.write.get(), line + "\nz\n");
        pipe.write = FileDescriptor();
    });
    LineKeyboard keyboard(pipe.read.get());
    std::size_t characters = 0;
    Key key{};
    while ((key = keyboard.nextKey()) == ch('x')) ++characters;
    writer.join();
    EXPECT_EQ(characters, line.size());
    EXPECT_EQ(key, enter);
    EXPECT_EQ(keyboard.nextKey(), ch('z'));
    EXPECT_EQ(keyboard.nextKey(), enter);
}

}  // namespace
}  // namespace vantrel
