#include "platform/LineKeyboard.h"

#include <gtest/gtest.h>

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

TEST(LineKeyboard, InputEndingBeforeALineEndFails) {
    for (std::string_view text : {"", "abc", "abc\r", "x\ny"}) {
        PipedInput input(text);
        if (text == "x\ny") {
            EXPECT_EQ(input.keyboard.nextKey(), ch('x'));
            EXPECT_EQ(input.keyboard.nextKey(), enter);
        }
        EXPECT_EQ(test::failureCode([&] { input.keyboard.nextKey(); }), InputPastEnd) << text;
    }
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
