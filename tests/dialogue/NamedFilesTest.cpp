/*
 * Opens a source and a target by typed name on a Linux-like host and checks what reaches the disk,
 * which failure code comes back and what stays open. A test goes through OpenFiles, which turns a
 * name into a channel and hands it to the source or the ANSI file; the first test builds its own
 * AnsiFile to choose the block size. Written bytes gather in a block, so the tests look at the
 * file both before and after a flush or close. Process-wide limits and user changes are confined
 * to death-test children.
 */
#include "dialogue/OpenFiles.h"

#include "conversion/FileName.h"
#include "dialogue/NamedChannel.h"
#include "tests/conversion/ScratchDirectory.h"
#include "tests/platform/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vantrel {
namespace {

namespace fs = std::filesystem;
using test::failureCode;
using test::readBytes;
using test::writeBytes;

// The dialogue's two files, opened by their names, and the ANSI file's blocks.
class NamedFilesTest : public ::testing::Test {
protected:
    // Declared first and so destroyed last: files closes, writing out what it buffers, while the
    // directory still stands.
    test::ScratchDirectory scratch;
    // The tests set the hooks of this object after files is built on it, and before the device is
    // opened.
    ConsoleDevices devices;
    OpenFiles files{devices};
    // These two refer into files, so they have to be declared after it.
    TextSource& source = files.source();
    AnsiFile& ansi = files.ansi();
};

std::string bytes(std::size_t count, char c) { return std::string(count, c); }

// In blocks of the file's size, 512 bytes unless the run gives another.
TEST_F(NamedFilesTest, BufferIsWrittenOutOnlyWhenFullAndAnotherByteComes) {
    for (std::size_t block : {dialogueBlockSize, std::size_t{4096}}) {
        // Five blocks are more than the test writes (three blocks and one byte), so old bytes left
        // behind would show.
        writeBytes("out.ans", bytes(5 * block, 'o'));
        AnsiFile blocked(block);
        blocked.openForWriting(
            openNamedChannel(FileName("out.ans"), HostFile::Access::Write, devices));
        // With 512-byte blocks this is 500 bytes, and the next write adds 10 and the line end:
        // 512, exactly full, and still nothing goes out.
        blocked.write(bytes(block - 12, 'n'));
        blocked.write(bytes(10, 'n') + "\r\n");
        EXPECT_EQ(readBytes("out.ans"), bytes(5 * block, 'o'));  // a block waits; the old stays
        // The 513th byte pushes the full block out, and by then the four old blocks behind it are
        // gone too.
        blocked.write("m");
        EXPECT_EQ(readBytes("out.ans"), bytes(block - 2, 'n') + "\r\n");
        // The waiting "m" and these 1023 bytes make two full blocks. One goes out and the other
        // waits for a further byte, so the file holds 1024 bytes, not 1536.
        blocked.write(bytes(2 * block - 1, 'k'));
        EXPECT_EQ(fs::file_size("out.ans"), 2 * block);
        blocked.flush();  // what the block holds goes out now
        EXPECT_EQ(fs::file_size("out.ans"), 3 * block);
        // A flush leaves the file open and usable; this lone byte goes out as a short block at the
        // close.
        blocked.write("j");
        blocked.close();
        EXPECT_EQ(readBytes("out.ans"),
                  bytes(block - 2, 'n') + "\r\nm" + bytes(2 * block - 1, 'k') + "j");
        EXPECT_FALSE(blocked.isOpen());
    }
}

TEST_F(NamedFilesTest, ExistingTargetEndsAsLongAsTheNewOutput) {
    writeBytes("out.ans", bytes(2000, 'o'));
    files.openTarget("out.ans");
    ansi.write("new");
    ansi.close();
    EXPECT_EQ(readBytes("out.ans"), "new");

    files.openTarget("out.ans");
    ansi.close();  // cut even though nothing was written
    EXPECT_EQ(fs::file_size("out.ans"), 0u);
}

TEST_F(NamedFilesTest, MissingTargetExistsEmptyFromTheOpening) {
    files.openTarget("new.ans");
    ASSERT_TRUE(fs::exists("new.ans"));
    EXPECT_EQ(fs::file_size("new.ans"), 0u);
    // symlink_status does not follow links, so the entry itself has to be a regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("new.ans")));
}

TEST_F(NamedFilesTest, DestructorWritesOutWhatIsBuffered) {
    {
        OpenFiles named(devices);
        named.openTarget("out.ans");
        named.ansi().write("kept\r\n");
    }
    EXPECT_EQ(readBytes("out.ans"), "kept\r\n");
}

TEST_F(NamedFilesTest, OpeningFailures) {
    fs::create_directory("folder");
    writeBytes("data.txt", "data");
    struct Case {
        std::string name;
        bool reading;
        int code;
    };
    // A missing folder reads as FileNotFound but writes as PathNotFound, while a file used as a
    // folder is PathNotFound both ways. Devices fail by direction: the keyboard cannot be written,
    // nor the screen, console or printer read.
    for (const auto& [name, reading, code] : {
             Case{"", true, BadFileName},
             Case{"", false, BadFileName},
             Case{"missing.txt", true, FileNotFound},
             Case{"nowhere/missing.txt", true, FileNotFound},
             Case{"data.txt/x", true, PathNotFound},
             Case{"folder", true, PermissionDenied},
             Case{"folder", false, PermissionDenied},
             Case{"nowhere/out.ans", false, PathNotFound},
             Case{"data.txt/out.ans", false, PathNotFound},
             Case{"C:\\data.txt", true, DeviceUnavailable},
             Case{"KYBD:", false, BadFileMode},
             Case{"SCRN:", true, BadFileMode},
             Case{"cons:", true, BadFileMode},
             Case{"LPT1:", true, BadFileMode},
             Case{"PIPE:", true, DeviceUnavailable},
             Case{"pipe:", false, DeviceUnavailable},
         }) {
        // A new pair for each case, so a file wrongly left open cannot turn the next case into
        // FileAlreadyOpen.
        OpenFiles named(devices);
        EXPECT_EQ(failureCode([&] {
                      if (reading) {
                          named.openSource(name);
                      } else {
                          named.openTarget(name);
                      }
                  }),
                  code)
            << name << (reading ? " for reading" : " for writing");
        EXPECT_FALSE(named.source().isOpen() || named.ansi().isOpen()) << name;
    }
    EXPECT_FALSE(fs::exists("nowhere"));
    EXPECT_EQ(readBytes("data.txt"), "data");
}

TEST_F(NamedFilesTest, UseOfAClosedFileOrOpeningAnOpenOneFails) {
    writeBytes("data.txt", "data");
    EXPECT_EQ(failureCode([&] { source.atEnd(); }), BadFileMode);
    EXPECT_EQ(failureCode([&] { ansi.write("x"); }), BadFileMode);
    files.openSource("data.txt");
    EXPECT_EQ(failureCode([&] { files.openSource("data.txt"); }), FileAlreadyOpen);
    files.openTarget("out.ans");
    EXPECT_EQ(failureCode([&] { files.openTarget("other.ans"); }), FileAlreadyOpen);
    // The refusal comes before the new name is touched, so no empty file is left.
    EXPECT_FALSE(fs::exists("other.ans"));
    for (int i = 0; i < 2; ++i) {  // closing a closed file does nothing
        source.close();
        ansi.close();
    }
    EXPECT_EQ(failureCode([&] { source.readLine(); }), BadFileMode);
    EXPECT_EQ(failureCode([&] { ansi.write("x"); }), BadFileMode);
}

// Permissions do not bind the superuser, so the attempt is made as nobody.
void actAsOrdinaryUser(const fs::path& scratch) {
    if (::geteuid() != 0) return;
    using fs::perms;
    // Done while still the owner. Without search permission on the directory, nobody would be
    // denied there, and the test would pass whatever the file's own permissions did.
    fs::permissions(scratch, perms::owner_all | perms::others_read | perms::others_exec);
    // The group goes first, since after setuid the process may no longer change it.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) std::_Exit(100);
}

TEST_F(NamedFilesTest, UnreadableSourceAndReadOnlyTargetAreRefused) {
    writeBytes("secret.txt", "secret");
    fs::permissions("secret.txt", fs::perms::none);
    writeBytes("readonly.ans", "old");
    fs::permissions("readonly.ans", fs::perms::owner_read | fs::perms::others_read);
    // The statement runs in a child, so the change of user does not outlast it. The failure code
    // travels as the exit status, which keeps only eight bits: a code of 256 would arrive as 0.
    EXPECT_EXIT(
        {
            actAsOrdinaryUser(scratch.path());
            std::_Exit(failureCode([&] { files.openSource("secret.txt"); }));
        },
        ::testing::ExitedWithCode(PermissionDenied), "");
    EXPECT_EXIT(
        {
            actAsOrdinaryUser(scratch.path());
            std::_Exit(failureCode([&] { files.openTarget("readonly.ans"); }));
        },
        ::testing::ExitedWithCode(PermissionDenied), "");
    EXPECT_EQ(readBytes("readonly.ans"), "old");
}

TEST_F(NamedFilesTest, NamingTheSourceAgainFailsAndLeavesItUnchanged) {
    const std::string content = "line one\r\nline two\r\n";
    writeBytes("data.txt", content);
    fs::create_directory("sub");
    fs::create_hard_link("data.txt", "hard.txt");
    fs::create_symlink("data.txt", "soft.txt");
    fs::create_directory_symlink(".", "here");
    const std::string absolute = (scratch.path() / "data.txt").string();
    for (std::string sourceName : {"data.txt", "soft.txt"}) {
        // The spellings reach one file through dot segments, backslashes, an absolute path, a hard
        // link and symbolic links; "here" links to its own directory, so here/here/hard.txt is
        // hard.txt. Comparing the typed text would miss them.
        for (const std::string& target : std::vector<std::string>{
                 "data.txt", "./data.txt", "sub/../data.txt", "sub\\..\\.\\data.txt", absolute,
                 "hard.txt", "soft.txt", "here/data.txt", "here/here/hard.txt"}) {
            OpenFiles named(devices);
            named.openSource(sourceName);
            EXPECT_EQ(failureCode([&] { named.openTarget(target); }), FileAlreadyOpen)
                << sourceName << " then " << target;
            EXPECT_FALSE(named.ansi().isOpen());
            EXPECT_EQ(readBytes("data.txt"), content) << target;
            // The refused target leaves the source open and still at its first line.
            EXPECT_EQ(named.source().readLine(), "line one");
        }
    }

    files.openSource("data.txt");
    files.openTarget("other.ans");  // another file is fine
    // Were the target still open, the next openTarget would give FileAlreadyOpen for that reason
    // and prove nothing about the name.
    ansi.close();
    // A source that no longer exists under its name is still known by that name.
    fs::remove("data.txt");
    EXPECT_EQ(failureCode([&] { files.openTarget("sub/../data.txt"); }), FileAlreadyOpen);
    EXPECT_FALSE(fs::exists("data.txt"));
    // Once the source is closed, its name may be the target.
    writeBytes("data.txt", content);
    source.close();
    files.openTarget("data.txt");
    ansi.close();
    // The 20 bytes are cut, which shows that the refusals above depended on the source being open.
    EXPECT_EQ(fs::file_size("data.txt"), 0u);
}

// The child stands for a run whose disk fills: it may store 1000 bytes in all.
TEST_F(NamedFilesTest, FullDiskReleasesTheFileKeepingWhatWasStored) {
    std::string output;
    for (int i = 0; i < 3000; ++i) output += static_cast<char>('a' + i % 26);
    auto child = [&] {
        // Ignored, the signal no longer kills the process, and a write beyond the limit fails with
        // an error instead.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1000, 1000};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(100);
        files.openTarget("out.ans");
        // Byte by byte, the first 512 go out with the 513th. The second block is due with the
        // 1025th, but only 488 of its bytes fit: 512 + 488 = 1000.
        int code = failureCode([&] {
            for (char c : output) ansi.write(std::string_view(&c, 1));
        });
        // The failed write has itself closed the file, and refused() remembers why.
        if (ansi.isOpen() || !ansi.refused()) std::_Exit(101);
        ansi.close();                          // nothing left to write out
        if (!ansi.refused()) std::_Exit(102);  // until the file is opened again
        files.openTarget("other.ans");
        if (ansi.refused()) std::_Exit(103);
        // DiskFull is 61, so it cannot be confused with the 100 to 103 of the checks above.
        std::_Exit(code);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(DiskFull), "");
    EXPECT_EQ(readBytes("out.ans"), output.substr(0, 1000));
}

TEST_F(NamedFilesTest, ScreenAndConsoleTakeEachWriteAtOnce) {
    std::string screen;
    devices.writeScreen = [&](std::string_view bytes) { screen += bytes; };
    files.openTarget("scrn:");
    ansi.write("\x1b[31m");
    ansi.write("red\r\n");
    // Far less than a block was written and nothing flushed, yet both writes have arrived.
    EXPECT_EQ(screen, "\x1b[31mred\r\n");
    ansi.close();
    EXPECT_EQ(screen, "\x1b[31mred\r\n");  // nothing appended

    std::string console;
    devices.writeConsole = [&](std::string_view bytes) { console += bytes; };
    files.openTarget("CONS:");
    ansi.write("\x1A\x1b[0m\r\n");
    EXPECT_EQ(console, "\x1A\x1b[0m\r\n");  // Ctrl+Z is a byte like any other
    ansi.close();
    EXPECT_EQ(console, "\x1A\x1b[0m\r\n");
}

TEST_F(NamedFilesTest, HostCharacterDeviceIsNeverCut) {
    files.openSource("/dev/null");
    EXPECT_TRUE(source.atEnd());
    source.close();  // open, it would be the target too
    files.openTarget("/dev/null");
    // More than nine blocks of 512, so writes reach the device before the close as well as during
    // it.
    ansi.write(bytes(5000, 'x'));
    ansi.close();
    EXPECT_FALSE(ansi.isOpen());
}

TEST_F(NamedFilesTest, KeyboardIsReadUntilCtrlZAndNoFurther) {
    std::deque<unsigned char> keys{'A', '\r', '\n', 'B', 0x1A, 'C', '\r'};
    // No value means that the input has ended, as distinct from a Ctrl+Z byte.
    devices.readKeyboard = [&]() -> std::optional<unsigned char> {
        if (keys.empty()) return std::nullopt;
        unsigned char key = keys.front();
        keys.pop_front();
        return key;
    };
    files.openSource("kybd:");
    std::vector<std::string> lines;
    while (!source.atEnd()) lines.emplace_back(source.readLine());
    // "B" has no carriage return: the Ctrl+Z ends the line as well as the input.
    EXPECT_EQ(lines, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(keys.size(), 2u);  // nothing after the Ctrl+Z was taken, or counted
    EXPECT_EQ(source.dropped().bytesAfterCtrlZ, 0u);

    keys = {'x', '\r'};
    source.close();
    // Opening again clears the end that the Ctrl+Z had set; this time the input ends because the
    // queue runs empty.
    files.openSource("KYBD:");
    EXPECT_EQ(source.readLine(), "x");
    EXPECT_TRUE(source.atEnd());  // the input ended
}

}  // namespace
}  // namespace vantrel
