#include "conversion/AnsiWriter.h"

#include "conversion/ColourPicker.h"
#include "tests/conversion/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace vantrel {
namespace {

using testing::failureOf;
using testing::readBytes;
using testing::writeBytes;

class AnsiWriterTest : public ::testing::Test {
protected:
    // The copy as the conversion run makes it: a colour is taken before each end test.
    std::string convert(const std::string& sourceBytes) {
        writeBytes("in.txt", sourceBytes);
        TextFile source(devices);
        TextFile ansi(devices);
        source.openForReading("in.txt");
        ansi.openForWriting("out.ans", source);
        AnsiWriter writer(ansi);
        ColourPicker colours;
        writer.writeHeader();
        for (int colour = colours.nextColour(); !source.atEnd(); colour = colours.nextColour()) {
            writer.writeRecord(colour, source.readLine());
        }
        writer.writeTrailer();
        sizeBeforeClose = std::filesystem::file_size("out.ans");
        source.close();
        ansi.close();
        return readBytes("out.ans");
    }

    testing::ScratchDirectory scratch;
    ConsoleDevices devices;
    std::uintmax_t sizeBeforeClose = 0;
};

TEST_F(AnsiWriterTest, EmptySourceGivesHeaderAndTrailerOnly) {
    std::string ansi = convert("");
    EXPECT_EQ(ansi, "\x1B[0;1m\x1B[0m\r\n");
    EXPECT_EQ(ansi.size(), 12u);
    EXPECT_EQ(sizeBeforeClose, 0u);  // the pieces stay in the buffer until the close
}

TEST_F(AnsiWriterTest, OneLineGivesOneRecordInTheFirstColour) {
    std::string ansi = convert("A\r\n");
    EXPECT_EQ(ansi, "\x1B[0;1m\x1B[34mA\r\n\x1B[0;1m\x1B[0m\r\n");
    EXPECT_EQ(ansi.size(), 26u);
    EXPECT_EQ(sizeBeforeClose, 0u);
}

TEST_F(AnsiWriterTest, LongLineIsOneRecordWithNoLineEndInside) {
    std::string line(600, 'y');
    line[300] = '\n';  // an LF alone is text, not a line end
    EXPECT_EQ(convert(line + "\r\nB"),
              "\x1B[0;1m\x1B[34m" + line + "\r\n\x1B[0;1m\x1B[33mB\r\n\x1B[0;1m\x1B[0m\r\n");
    EXPECT_EQ(sizeBeforeClose, 512u);
}

TEST_F(AnsiWriterTest, ColourSequencesByIndex) {
    const char* expected[] = {"[37m", "[31m", "[32m", "[33m", "[34m", "[35m", "[36m"};
    for (int index = 1; index <= 7; ++index) {
        EXPECT_EQ(AnsiWriter::codeFor(index), expected[index - 1]) << index;
    }
    EXPECT_EQ(failureOf([] { AnsiWriter::codeFor(0); }), IllegalFunctionCall);
    EXPECT_EQ(failureOf([] { AnsiWriter::codeFor(8); }), IllegalFunctionCall);
}

}  // namespace
}  // namespace vantrel
