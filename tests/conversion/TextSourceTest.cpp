#include "conversion/TextSource.h"

#include "tests/conversion/AllocationCount.h"
#include "tests/conversion/HostFiles.h"
#include "tests/conversion/ScratchDirectory.h"
#include "tests/conversion/Slack.h"
#include "tests/platform/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

namespace vantrel {
namespace {

using test::failureCode;
using test::writeBytes;
using namespace std::string_literals;

struct LineCase {
    std::string name;
    std::string bytes;
    std::vector<std::string> lines;
};

class TextSourceTest : public ::testing::Test {
protected:
    std::vector<std::string> readAll(const std::string& name, LineEnds lineEnds = LineEnds::Dos,
                                     std::size_t blockSize = dialogueBlockSize) {
        TextSource source(blockSize);
        source.setLineEnds(lineEnds);
        source.openForReading(test::readChannel(name));
        std::vector<std::string> lines;
        while (!source.atEnd()) {
            const SlackText line = source.readLine();
            test::readSlack(line);
            lines.emplace_back(line);
        }
        EXPECT_EQ(failureCode([&] { source.readLine(); }), InputPastEnd) << name;
        return lines;
    }

    // Each source, read whole by the rule, gives exactly its lines.
    void expectLines(LineEnds lineEnds, std::initializer_list<LineCase> cases) {
        for (const auto& [name, content, lines] : cases) {
            writeBytes("source.txt", content);
            EXPECT_EQ(readAll("source.txt", lineEnds), lines) << name;
        }
    }

    test::ScratchDirectory scratch;
};

std::string bytes(std::size_t count, char c) { return std::string(count, c); }

TEST_F(TextSourceTest, LinesAndTheEndOfTheSource) {
    const std::string x511 = bytes(511, 'x');
    // clang-format off
    expectLines(LineEnds::Dos, {
        LineCase{"empty", "", {}},
        LineCase{"CR LF", "A\r\n", {"A"}},
        LineCase{"no line end", "A", {"A"}},
        LineCase{"CR LF then Ctrl+Z", "A\r\n\x1A", {"A"}},
        LineCase{"lone LF stays", "A\nB", {"A\nB"}},
        LineCase{"lone CR ends", "A\rB\r\n", {"A", "B"}},
        LineCase{"lone CR at the end", "A\r", {"A"}},
        LineCase{"two empty lines", "\r\n\r\n", {"", ""}},
        LineCase{"CR CR LF", "A\r\r\n", {"A", ""}},
        LineCase{"CR after LF stays", "A\n\rB\r\n", {"A\n\rB"}},
        LineCase{"LFs then CR stay", "A\n\n\rB\r", {"A\n\n\rB"}},
        LineCase{"second CR after LF ends", "A\n\r\rB", {"A\n\r", "B"}},
        LineCase{"LF after kept CR stays", "A\n\r\nB\rC", {"A\n\r\nB", "C"}},
        LineCase{"LF first", "\nA\r", {"\nA"}},
        LineCase{"LF-ended lines are one", "one\ntwo\n", {"one\ntwo\n"}},
        LineCase{"NUL skipped", "A\0B\r\n"s, {"AB"}},
        LineCase{"NUL after the last line", "A\r\n\0"s, {"A", ""}},
        LineCase{"Ctrl+Z first", "\x1A" "A", {}},
        LineCase{"Ctrl+Z inside", "A\x1A" "B\r\n", {"A"}},
        LineCase{"Ctrl+Z after CR", "A\r\x1A" "B", {"A"}},
        LineCase{"NUL after CR", "A\r\0B"s, {"A", "B"}},
        LineCase{"bytes kept", "\t\"a, b\"\x1b[1m\x80\xFF\r\n", {"\t\"a, b\"\x1b[1m\x80\xFF"}},
        LineCase{"CR last of a block, LF first of the next", x511 + "\r\nB", {x511, "B"}},
        LineCase{"CR last of a block, text next", x511 + "\rB", {x511, "B"}},
        LineCase{"CR LF ends the block", bytes(510, 'x') + "\r\n", {bytes(510, 'x')}},
        LineCase{"line across blocks", bytes(512, 'x') + "\r\nB", {bytes(512, 'x'), "B"}},
        LineCase{"Ctrl+Z as the 512th byte", x511 + "\x1A" "B\r\n", {x511}},
        LineCase{"600 bytes", bytes(600, 'y') + "\r\n", {bytes(600, 'y')}},
        LineCase{"longest line", bytes(32766, 'z') + "\r\nB", {bytes(32766, 'z'), "B"}},
    });
    // clang-format on
}

// A pipe is read in whole blocks of the file's size (512 bytes unless the run gives another): a
// line near the start takes one block and no more from it.
TEST_F(TextSourceTest, PipeIsReadInWholeBlocks) {
    for (std::size_t blockSize : {dialogueBlockSize, std::size_t{4096}, std::size_t{16384}}) {
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        const std::string content = "first\r\n" + bytes(2 * blockSize, 'p');
        ASSERT_EQ(::write(ends[1], content.data(), content.size()),
                  static_cast<ssize_t>(content.size()));
        TextSource source(blockSize);
        source.openForReading(test::readChannel("/proc/self/fd/" + std::to_string(ends[0])));
        EXPECT_EQ(source.readLine(), "first");
        int left = 0;
        ASSERT_EQ(::ioctl(ends[0], FIONREAD, &left), 0);
        EXPECT_EQ(static_cast<std::size_t>(left), content.size() - blockSize) << blockSize;
        source.close();
        ::close(ends[0]);
        ::close(ends[1]);
    }
}

// By the Any rule a lone LF ends a line as well; everything else is as by the Dos rule.
TEST_F(TextSourceTest, LinesByTheAnyRule) {
    const std::string x511 = bytes(511, 'x');
    // clang-format off
    expectLines(LineEnds::Any, {
        LineCase{"LF-ended lines", "one\ntwo\n", {"one", "two"}},
        LineCase{"lone LF then text", "A\nB", {"A", "B"}},
        LineCase{"CR LF is one line end", "A\r\nB\r\n", {"A", "B"}},
        LineCase{"lone CR", "A\rB", {"A", "B"}},
        LineCase{"LF CR is two", "A\n\rB", {"A", "", "B"}},
        LineCase{"LF LF", "A\n\nB\n", {"A", "", "B"}},
        LineCase{"mixed", "a\rb\r\nc\nd", {"a", "b", "c", "d"}},
        LineCase{"NUL between CR and LF", "A\r\0\nB"s, {"A", "", "B"}},
        LineCase{"NUL skipped before LF", "A\0\nB"s, {"A", "B"}},
        LineCase{"Ctrl+Z after LF", "A\n\x1A" "B\n", {"A"}},
        LineCase{"LF last of a block", x511 + "\nB", {x511, "B"}},
        LineCase{"CR last of a block, LF first of the next", x511 + "\r\nB", {x511, "B"}},
        LineCase{"LF first of a block", bytes(512, 'x') + "\nB", {bytes(512, 'x'), "B"}},
        LineCase{"LF LF after a line across blocks", bytes(600, 'x') + "\n\nB",
             {bytes(600, 'x'), "", "B"}},
        LineCase{"longest line", bytes(32766, 'z') + "\nB", {bytes(32766, 'z'), "B"}},
    });
    // clang-format on
}

// What the line rules keep out of the lines is counted, by either rule: the NUL bytes, and the
// bytes after a Ctrl+Z that ends the text, to the end of the file, with whether the Ctrl+Z
// stood where a line would begin. By the Dos rule the reader also tells a text with LFs and no
// CR, which it reads as one line.
TEST_F(TextSourceTest, WhatTheRulesDropIsCounted) {
    struct DropCase {
        std::string name;
        std::string bytes;
        LineEnds lineEnds;
        std::uint64_t nulBytes;
        std::uint64_t bytesAfterCtrlZ;
        bool ctrlZBeforeALine;
        bool onlyLineFeeds;
    };
    constexpr LineEnds dos = LineEnds::Dos;
    constexpr LineEnds any = LineEnds::Any;
    const std::string x600 = bytes(600, 'x');
    // clang-format off
    const DropCase cases[] = {
        {"nothing dropped", "A\r\nB\r\n", dos, 0, 0, false, false},
        {"NULs inside and between lines", "A\0B\r\n\0\0C"s, dos, 3, 0, false, false},
        {"NULs by the Any rule", "\0A\n\0"s, any, 2, 0, false, false},
        {"Ctrl+Z inside a line", "A\x1A" "BC\r\n", dos, 0, 4, false, false},
        {"Ctrl+Z where a line begins", "A\r\n\x1A" "BC", dos, 0, 2, true, false},
        {"Ctrl+Z after a lone CR", "A\r\x1A" "B", dos, 0, 1, true, false},
        {"Ctrl+Z after an LF by the Any rule", "A\n\x1A" "B\n", any, 0, 2, true, false},
        {"Ctrl+Z first", "\x1A" "xyz", dos, 0, 3, true, false},
        {"Ctrl+Z last: nothing after it", "A\r\n\x1A", dos, 0, 0, true, false},
        {"NULs after the Ctrl+Z are not the text's", "A\x1A\0\0"s, dos, 0, 2, false, false},
        {"the rest of the file, over many blocks", "A\x1A" + bytes(5000, 'r'), dos, 0, 5000, false,
         false},
        {"Unix text", "one\ntwo\n", dos, 0, 0, false, true},
        {"Unix text by the Any rule", "one\ntwo\n", any, 0, 0, false, false},
        {"an LF in a later block", x600 + "\n" + x600, dos, 0, 0, false, true},
        {"a CR among the LFs", "one\ntwo\r\n", dos, 0, 0, false, false},
        {"a CR after an LF", "a\n\rb", dos, 0, 0, false, false},
        {"a CR in a later block", "a\n" + x600 + "\r", dos, 0, 0, false, false},
        {"a CR after the Ctrl+Z is not the text's", "one\ntwo\x1A\r\n", dos, 0, 2, false, true},
        {"no line end at all", "one", dos, 0, 0, false, false},
    };
    // clang-format on
    for (const DropCase& c : cases) {
        writeBytes("source.txt", c.bytes);
        TextSource source;
        source.setLineEnds(c.lineEnds);
        source.openForReading(test::readChannel("source.txt"));
        while (!source.atEnd()) source.readLine();
        source.close();
        EXPECT_EQ(source.dropped().nulBytes, c.nulBytes) << c.name;
        EXPECT_EQ(source.dropped().bytesAfterCtrlZ, c.bytesAfterCtrlZ) << c.name;
        EXPECT_EQ(source.dropped().ctrlZBeforeALine, c.ctrlZBeforeALine) << c.name;
        EXPECT_EQ(source.heldOnlyLineFeeds(), c.onlyLineFeeds) << c.name;
    }
}

// What follows a Ctrl+Z in a pipe is read to the pipe's end, so that it can be counted and the
// writer is not left with a broken pipe.
TEST_F(TextSourceTest, PipeIsReadToItsEndAfterACtrlZ) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string content = "first\r\nsecond\x1A" + bytes(3000, 'p');
    ASSERT_EQ(::write(ends[1], content.data(), content.size()), 3014);
    ::close(ends[1]);
    TextSource source;
    source.openForReading(test::readChannel("/proc/self/fd/" + std::to_string(ends[0])));
    std::vector<std::string> lines;
    while (!source.atEnd()) lines.emplace_back(source.readLine());
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(source.dropped().bytesAfterCtrlZ, 3000u);
    char byte = 0;
    EXPECT_EQ(::read(ends[0], &byte, 1), 0);  // nothing is left
    source.close();
    ::close(ends[0]);
}

// Lines of every length from 0 to 700, one after another, so that each length starts and ends
// at many places in a block and runs across block edges in every way, in blocks smaller than
// many lines, of the dialogue's size and larger: by both rules each comes back whole, with the
// controls that are no line end (TAB, BS, FF, ESC) kept inside, a NUL dropped, and each kind of
// line end taken.
TEST_F(TextSourceTest, LinesOfEveryLengthAcrossBlocks) {
    const std::string ends[] = {"\r\n", "\r", "\n"};
    const std::string controls = "\t\b\f\x1b";
    for (std::size_t blockSize : {std::size_t{64}, dialogueBlockSize, std::size_t{4096}}) {
        for (LineEnds lineEnds : {LineEnds::Dos, LineEnds::Any}) {
            std::string content;
            std::vector<std::string> lines;
            std::string pending;  // by the Dos rule, lines joined by a lone LF
            for (std::size_t length = 0; length <= 700; ++length) {
                std::string line(length, 'x');
                for (std::size_t i = 0; i < length; i += 37) line[i] = controls[i / 37 % 4];
                content += line;
                if (length % 50 == 7) content += '\0';
                const std::string& end = ends[length % 3];
                content += end;
                pending += line;
                if (end == "\n" && lineEnds == LineEnds::Dos) {
                    pending += '\n';
                    continue;
                }
                lines.push_back(pending);
                pending.clear();
            }
            if (!pending.empty()) lines.push_back(pending);
            writeBytes("source.txt", content);
            EXPECT_EQ(readAll("source.txt", lineEnds, blockSize), lines)
                << (lineEnds == LineEnds::Dos ? "Dos" : "Any") << " in blocks of " << blockSize;
        }
    }
}

// Read in pieces, a line of any length comes whole, in pieces of at most the limit, wherever the
// limit falls: on a CR LF, between an LF and the CR it keeps, beside a NUL, just before the end
// or a Ctrl+Z; a line within the limit comes in one.
TEST_F(TextSourceTest, LongLinesComeInPiecesThatMakeTheLine) {
    const std::size_t limit = TextSource::maxLineLength;
    const std::string full = bytes(limit, 'a');
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"at the limit", full + "\r\nx", {full, "x"}},
        {"one past it", full + "b\r\nx", {full + "b", "x"}},
        {"a CR LF on the limit", bytes(limit - 1, 'a') + "\r\nx", {bytes(limit - 1, 'a'), "x"}},
        {"an LF last in a piece, the CR after it kept",
         full.substr(1) + "\n\rb\r\n",
         {full.substr(1) + "\n\rb"}},
        {"a NUL on the limit", full + "\0b"s + full + "\r\n", {full + "b" + full}},
        {"the end after a full piece", full + full, {full + full}},
        {"a Ctrl+Z after a full piece", full + "\x1a" + "dropped", {full}},
        {"ten pieces and more", bytes(10 * limit + 5, 'c') + "\r\n", {bytes(10 * limit + 5, 'c')}},
    };
    for (const Case& c : cases) {
        writeBytes("source.txt", c.bytes);
        for (const std::size_t blockSize : {dialogueBlockSize, largeBlockSize}) {
            TextSource source(blockSize, LongLines::InPieces);
            source.openForReading(test::readChannel("source.txt"));
            std::vector<std::string> lines;
            while (!source.atEnd()) {
                std::string line(source.readLine());
                while (source.lineGoesOn()) {
                    const SlackText piece = source.readMore();
                    EXPECT_LE(piece.size(), limit) << c.name;
                    line += piece;
                }
                lines.push_back(line);
            }
            EXPECT_EQ(lines, c.lines) << c.name << " in blocks of " << blockSize;
        }
    }
}

TEST_F(TextSourceTest, LineLongerThanTheLimitFails) {
    writeBytes("long.txt", bytes(32767, 'z') + "\r\n");
    TextSource source;
    source.openForReading(test::readChannel("long.txt"));
    EXPECT_EQ(failureCode([&] { source.readLine(); }), StringTooLong);
    EXPECT_TRUE(source.isOpen());
}

// A text that may be read past its end is made by the buffers that keep the room, never from a
// plain text.
static_assert(!std::is_constructible_v<SlackText, std::string_view>);
static_assert(!std::is_convertible_v<std::string, SlackText>);

// Every line can be read lineSlack bytes past its end, as the writers of records do with a
// short one (the sanitizer build sees a read past the buffer).
TEST_F(TextSourceTest, LinesAreReadWithoutAllocatingAndWithTheSlackAfterThem) {
    // Lines inside a block, across blocks, with a NUL, with an LF and a kept CR, and the longest.
    const std::string across = bytes(700, 'a');
    const std::string longest = bytes(32766, 'z');
    writeBytes("source.txt",
               "short\r\n" + across + "\r\nN\0UL\r\nL\n\rF\r\n"s + longest + "\r\nlast");
    TextSource source;
    source.openForReading(test::readChannel("source.txt"));
    const std::string_view expected[] = {"short", across, "NUL", "L\n\rF", longest, "last"};
    const long before = test::allocationCount();
    std::array<char, lineSlack> past{};
    for (std::string_view line : expected) {
        ASSERT_FALSE(source.atEnd());
        const SlackText read = source.readLine();
        EXPECT_TRUE(read == line);
        std::memcpy(past.data(), read.data() + read.size(), lineSlack);
    }
    EXPECT_TRUE(source.atEnd());
    EXPECT_EQ(test::allocationCount(), before);
}

}  // namespace
}  // namespace vantrel
