#include "app/CommandLineRun.h"

#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "conversion/ColourPicker.h"
#include "tests/conversion/ScratchDirectory.h"
#include "tests/platform/TestSupport.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::writeBytes;

// For its life, a standard stream is the descriptor given.
class Redirected {
public:
    Redirected(int stream, int fd) : stream_(stream), saved_(::dup(stream)) {
        EXPECT_EQ(::dup2(fd, stream), stream);
    }
    ~Redirected() { ::dup2(saved_.get(), stream_); }
    Redirected(const Redirected&) = delete;
    Redirected& operator=(const Redirected&) = delete;

private:
    int stream_;
    FileDescriptor saved_;
};

// The ANSI file of those lines, their colours taken from the series.
std::string ansiOf(const std::vector<std::string>& lines) {
    static constexpr const char* colours[] = {"", "37", "31", "32", "33", "34", "35", "36"};
    ColourPicker series;
    std::string ansi = "\x1b[0;1m";
    for (const std::string& line : lines) {
        ansi += std::string("\x1b[") + colours[series.nextColour()] + "m" + line + "\r\n\x1b[0;1m";
    }
    return ansi + "\x1b[0m\r\n";
}

class CommandLineRunTest : public ::testing::Test {
protected:
    // Runs the command line with `input` on standard input, through a pipe, and standard error
    // kept in told_; returns the exit status.
    int run(const std::vector<const char*>& arguments, const std::string& input = "") {
        const Command command = parseCommandLine(arguments);
        test::Pipe in = test::makePipe();
        EXPECT_EQ(::write(in.write.get(), input.data(), input.size()),
                  static_cast<ssize_t>(input.size()));
        in.write = FileDescriptor();
        std::FILE* const error = std::tmpfile();
        int status = -1;
        {
            const Redirected stdinFromThePipe(STDIN_FILENO, in.read.get());
            const Redirected stderrToTheFile(STDERR_FILENO, ::fileno(error));
            status = CommandLineRun(command).run();
        }
        told_.clear();
        std::rewind(error);
        for (int c = std::fgetc(error); c != EOF; c = std::fgetc(error))
            told_ += static_cast<char>(c);
        std::fclose(error);
        return status;
    }

    test::ScratchDirectory scratch_;
    std::string told_;  // what the run wrote to standard error
};

// Each source into its target, each failure told with the name of the file it concerns, and the
// status 1 when any failed; a failed target is never left behind, an existing one stays.
TEST_F(CommandLineRunTest, ConvertsEachSourceAndTellsEachFailureWithItsName) {
    struct Case {
        const char* what;
        std::vector<const char*> arguments;
        int status;
        std::string told;
        std::vector<std::pair<const char*, std::string>> after;  // files and their bytes
    };
    const std::string oldBytes = "old";
    for (const Case& c : {
             Case{"a source into its default target",
                  {"a.txt"},
                  0,
                  "",
                  {{"a.ans", ansiOf({"one", "two"})}}},
             Case{"a missing source",
                  {"missing.txt", "out.ans"},
                  1,
                  "vantrel: missing.txt: No such file or directory\n",
                  {{"out.ans", oldBytes}}},
             Case{"the source as its own target",
                  {"a.txt", "./a.txt"},
                  1,
                  "vantrel: ./a.txt: is the same file as the source\n",
                  {{"a.txt", "one\r\ntwo\r\n"}}},
             Case{"a folder of targets, one source missing",
                  {"-t", "folder", "missing.txt", "a.txt"},
                  1,
                  "vantrel: missing.txt: No such file or directory\n",
                  {{"folder/a.ans", ansiOf({"one", "two"})}}},
             Case{"--strict refuses the source",
                  {"--strict", "--from=utf-8", "u.txt", "out.ans"},
                  1,
                  "vantrel: u.txt: not written: 1 character replaced (--strict)\n",
                  {{"out.ans", oldBytes}}},
         }) {
        fs::remove_all("folder");
        fs::create_directory("folder");
        writeBytes("a.txt", "one\r\ntwo\r\n");
        writeBytes("u.txt", "ok\r\nsnow \u2603\r\n");
        writeBytes("out.ans", oldBytes);
        EXPECT_EQ(run(c.arguments), c.status) << c.what;
        EXPECT_EQ(told_, c.told) << c.what;
        for (const auto& [file, bytes] : c.after) EXPECT_EQ(readBytes(file), bytes) << c.what;
        EXPECT_FALSE(fs::exists("folder/missing.ans")) << c.what;
    }
}

// A Ctrl+Z ends the text of a pipe as it does in the dialogue.
TEST_F(CommandLineRunTest, CtrlZThroughAPipeEndsTheText) {
    EXPECT_EQ(run({"-", "out.ans"},
                  "a\r\n\x1a"
                  "b\r\n"),
              0);
    EXPECT_EQ(readBytes("out.ans"), ansiOf({"a"}));
    EXPECT_EQ(told_,
              "vantrel: -: the text ends at a Ctrl+Z on line 2; 3 bytes after it not converted\n");
}

// A character device sends whatever bytes it has: a Ctrl+Z at the start of a line is text.
TEST_F(CommandLineRunTest, CtrlZFromACharacterDeviceIsAByte) {
    const test::PseudoTerminal pty = test::makePseudoTerminal();
    termios modes{};
    ASSERT_EQ(::tcgetattr(pty.slave.get(), &modes), 0);
    // Lines as they are typed, without signals, echo or a CR turned into an LF; ^D ends them.
    modes.c_lflag &= ~static_cast<tcflag_t>(ISIG | ECHO);
    modes.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
    ASSERT_EQ(::tcsetattr(pty.slave.get(), TCSANOW, &modes), 0);
    const std::string typed =
        "\x1a"
        "b\r\n\x04";
    ASSERT_EQ(::write(pty.master.get(), typed.data(), typed.size()),
              static_cast<ssize_t>(typed.size()));
    const std::string device = ::ptsname(pty.master.get());
    EXPECT_EQ(run({device.c_str(), "out.ans"}), 0);
    EXPECT_EQ(readBytes("out.ans"), ansiOf({"\x1a"
                                            "b"}));
    EXPECT_EQ(told_, "");
}

// In a folder of targets, each SAUCE record tells the size of its own file.
TEST_F(CommandLineRunTest, EachSauceRecordTellsTheSizeOfItsOwnFile) {
    fs::create_directory("folder");
    writeBytes("a.txt", "a longer first file\r\n");
    writeBytes("b.txt", "b\r\n");
    ASSERT_EQ(run({"--sauce", "-t", "folder", "a.txt", "b.txt"}), 0);
    for (const char* name : {"folder/a.ans", "folder/b.ans"}) {
        const std::string ansi = readBytes(name);
        ASSERT_GT(ansi.size(), 129U) << name;
        const std::string record = ansi.substr(ansi.size() - 128);
        std::uint64_t told = 0;
        for (int i = 3; i >= 0; --i) told = told << 8 | static_cast<unsigned char>(record[90 + i]);
        // The bytes before the end-of-file byte that comes ahead of the record.
        EXPECT_EQ(told, ansi.size() - 129) << name;
    }
}

}  // namespace
}  // namespace vantrel
