#include "platform/LineKeyboard.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/Output.h"
#include "tests/platform/TestSupport.h"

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

// A regular file, already gone from its folder, open for reading at its start.
FileDescriptor fileHolding(std::string_view bytes) {
    char path[] = "/tmp/vantrel-keyboard-XXXXXX";
    FileDescriptor file(::mkstemp(path));
    EXPECT_TRUE(file);
    ::unlink(path);
    writeAll(file.get(), bytes);
    EXPECT_EQ(::lseek(file.get(), 0, SEEK_SET), 0);
    return file;
}

TEST(LineKeyboard, EachLineGivesItsCharactersThenEnter) {
    // clang-format off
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
    // clang-format on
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
    std::optional<Key> key;
    while ((key = keyboard.nextKey()) == ch('x')) ++characters;
    writer.join();
    EXPECT_EQ(characters, line.size());
    EXPECT_EQ(key, enter);
    EXPECT_EQ(keyboard.nextKey(), ch('z'));
    EXPECT_EQ(keyboard.nextKey(), enter);
}

// A writer that stops inside a character hands the reader its bytes in two reads; the character
// is the same as when it comes whole.
TEST(LineKeyboard, ACharacterSplitBetweenReadsDecodesAsOne) {
    struct Case {
        std::string_view bytes;
        Key key;
    };
    const Case cases[] = {
        {"\xc3\xa9", ch(0x82)},                    // é
        {"\xe2\x98\xba", ch(0x01)},                // ☺
        {"\xf0\x9f\x98\x80", Key{Kind::Refused}},  // outside the code page, so refused whole
    };
    for (const Case& c : cases) {
        for (std::size_t split = 1; split < c.bytes.size(); ++split) {
            test::Pipe pipe = test::makePipe();
            std::thread writer([&] {
                writeAll(pipe.write.get(), std::string("a").append(c.bytes.substr(0, split)));
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                writeAll(pipe.write.get(), std::string(c.bytes.substr(split)).append("b\n"));
                pipe.write = FileDescriptor();
            });
            LineKeyboard keyboard(pipe.read.get());
            std::vector<Key> keys;
            try {
                for (;;) keys.push_back(keyboard.nextKey().value());
            } catch (const Failure&) {
            }
            writer.join();
            EXPECT_EQ(keys, (std::vector<Key>{ch('a'), c.key, ch('b'), enter}))
                << c.bytes.size() << "-byte character split after byte " << split;
        }
    }
}

// Standard input that is a regular file is read in blocks of 4096 bytes.
TEST(LineKeyboard, ACharacterAcrossABlockOfAFileDecodesAsOne) {
    const FileDescriptor file = fileHolding(std::string(4095, 'a') + "\xc3\xa9\n");
    LineKeyboard keyboard(file.get());
    for (int i = 0; i < 4095; ++i) ASSERT_EQ(keyboard.nextKey(), ch('a')) << "key " << i;
    EXPECT_EQ(keyboard.nextKey(), ch(0x82));
    EXPECT_EQ(keyboard.nextKey(), enter);
}

// Replies, then the keyboard read as a file: whatever reads the input after the keyboard finds
// the next byte not yet used, on a pipe and on a regular file alike.
TEST(LineKeyboard, TakesNothingPastTheBytesUsed) {
    const std::string input = "one\r\ntw\xc3\xa9\nKYBD data\x1a and what follows";
    const std::size_t used = input.find("KYBD") + 1;
    const FileDescriptor file = fileHolding(input);
    PipedInput piped(input);

    for (const int fd : {piped.pipe.read.get(), file.get()}) {
        {
            LineKeyboard keyboard(fd);
            for (unsigned char c : std::string_view("one")) EXPECT_EQ(keyboard.nextKey(), ch(c));
            EXPECT_EQ(keyboard.nextKey(), enter);
            if (fd == file.get()) {
                EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), 5) << "set back to the end of the reply";
            }
            for (unsigned char c : {'t', 'w'}) EXPECT_EQ(keyboard.nextKey(), ch(c));
            EXPECT_EQ(keyboard.nextKey(), ch(0x82));
            EXPECT_EQ(keyboard.nextKey(), enter);
            EXPECT_EQ(keyboard.readByte(), 'K');
        }
        std::string rest(input.size(), '\0');
        const ssize_t got = ::read(fd, rest.data(), rest.size());
        rest.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        EXPECT_EQ(rest, input.substr(used)) << (fd == file.get() ? "file" : "pipe");
    }
}

}  // namespace
}  // namespace vantrel
