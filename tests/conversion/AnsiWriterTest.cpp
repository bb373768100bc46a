#include "conversion/AnsiWriter.h"

#include "conversion/CopyLoop.h"
#include "tests/conversion/HostFiles.h"
#include "tests/conversion/ScratchDirectory.h"
#include "tests/platform/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace vantrel {
namespace {

using test::failureCode;
using test::readBytes;
using test::writeBytes;

class AnsiWriterTest : public ::testing::Test {
protected:
    // The source converted by the copy loop; what the file held when the last line was done,
    // before the trailer and the close, goes to sizeBeforeClose.
    std::string convert(const std::string& sourceBytes) {
        writeBytes("in.txt", sourceBytes);
        TextSource source;
        AnsiFile ansi;
        source.openForReading(test::readChannel("in.txt"));
        ansi.openForWriting(test::writeChannel("out.ans"));
        OutputShaper plain({});
        copyLines(source, ansi, plain,
                  [this] { sizeBeforeClose = std::filesystem::file_size("out.ans"); });
        return readBytes("out.ans");
    }

    test::ScratchDirectory scratch;
    std::uintmax_t sizeBeforeClose = 0;
};

TEST_F(AnsiWriterTest, EmptySourceGivesHeaderAndTrailerOnly) {
    std::string ansi = convert("");
    EXPECT_EQ(ansi, "\x1b[0;1m\x1b[0m\r\n");
    EXPECT_EQ(ansi.size(), 12u);
    EXPECT_EQ(sizeBeforeClose, 0u);  // the pieces stay in the buffer until the close
}

TEST_F(AnsiWriterTest, OneLineGivesOneRecordInTheFirstColour) {
    std::string ansi = convert("A\r\n");
    EXPECT_EQ(ansi, "\x1b[0;1m\x1b[34mA\r\n\x1b[0;1m\x1b[0m\r\n");
    EXPECT_EQ(ansi.size(), 26u);
    EXPECT_EQ(sizeBeforeClose, 0u);
}

TEST_F(AnsiWriterTest, LongLineIsOneRecordWithNoLineEndInside) {
    std::string line(600, 'y');
    line[300] = '\n';  // an LF alone is text, not a line end
    EXPECT_EQ(convert(line + "\r\nB"),
              "\x1b[0;1m\x1b[34m" + line + "\r\n\x1b[0;1m\x1b[33mB\r\n\x1b[0;1m\x1b[0m\r\n");
    EXPECT_EQ(sizeBeforeClose, 512u);
}

TEST_F(AnsiWriterTest, RecordStartsWithTheColourOfItsIndex) {
    const TextSource source;
    AnsiFile ansi;
    ansi.openForWriting(test::writeChannel("out.ans"));
    AnsiWriter writer(ansi);
    SlackBuffer buffer;
    const SlackText bad = buffer.copy("bad");
    const SlackText a = bad.substr(1, 1);
    for (int index = 1; index <= 7; ++index) writer.writeRecord(index, a);
    for (int index : {0, 8}) {
        EXPECT_EQ(failureCode([&] { writer.writeRecord(index, bad); }), IllegalFunctionCall)
            << index;
    }
    ansi.close();
    std::string expected;
    for (const char* code : {"37", "31", "32", "33", "34", "35", "36"}) {
        expected += std::string("\x1b[") + code + "ma\r\n\x1b[0;1m";
    }
    EXPECT_EQ(readBytes("out.ans"), expected);  // nothing of a refused record is written
}

}  // namespace
}  // namespace vantrel
