/*
 * Checks how TextFile turns bytes into lines and writes output through a 512-byte buffer, on disk
 * files, a pipe, /dev/null and named devices such as KYBD: and SCRN:. The fixture makes a fresh
 * scratch directory current for each test, so bare names like out.ans land there and are removed
 * afterwards. Sources are written byte for byte without TextFile and targets are read back the
 * same way, so its reading and writing are judged separately. Failures are compared as the codes
 * that failureCode returns. Tests that must change the process itself, its user or its file size
 * limit, do so in a child that reports through its exit status, after which the parent looks at
 * the files left behind.
 */
#include "conversion/TextFile.h"

#include "tests/conversion/AllocationCount.h"
#include "tests/conversion/ScratchDirectory.h"
#include "tests/platform/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace vantrel {
namespace {

namespace fs = std::filesystem;
using test::failureCode;
using test::readBytes;
using test::writeBytes;
using namespace std::string_literals;

// One source and the lines it must give; the name only labels a failure. Bytes holding a NUL need
// the s suffix on their literal, or the string would end at the NUL.
struct LineCase {
    std::string name;
    std::string bytes;
    std::vector<std::string> lines;
};

// Members are built in the order declared and destroyed in reverse: scratch comes first so that
// the directory outlives the files, and devices precedes closed, which is constructed from it.
class TextFileTest : public ::testing::Test {
protected:
    // Collects lines until atEnd, copying each into a string of its own, since the view readLine
    // returns need not outlive the next call.
    std::vector<std::string> readAll(const std::string& name, LineEnds lineEnds = LineEnds::Dos) {
        TextFile source(devices);
        source.setLineEnds(lineEnds);
        source.openForReading(name);
        std::vector<std::string> lines;
        while (!source.atEnd()) lines.emplace_back(source.readLine());
        // One read too many must fail with InputPastEnd, so each source read through here also
        // checks its end, the empty one included.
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
    ConsoleDevices devices;
    // Never opened. It is passed to openForWriting where a test has no source that the target
    // could collide with.
    TextFile closed{devices};
};

std::string bytes(std::size_t count, char c) { return std::string(count, c); }

// By the Dos rule a CR ends a line and takes an LF directly after it, while a lone LF stays in the
// line and keeps the CR that follows it. So "A\n\r\rB" gives "A\n\r" and "B": the first CR is
// kept, the second ends the line. A NUL is dropped but still counts as input left: "A\r\n\0" gives
// "A" and then an empty line. Ctrl+Z ends the source wherever it stands.
TEST_F(TextFileTest, LinesAndTheEndOfTheSource) {
    // 511 bytes put the next one last in the first 512-byte block, so in x511 + "\r\nB" the CR and
    // its LF fall into different blocks.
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

// A pipe is read in whole blocks of 512 bytes: a line near the start takes one block and no
// more from it.
TEST_F(TextFileTest, PipeIsReadInBlocksOf512Bytes) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // 7 bytes of first line and 1993 of filler make 2000, enough for three whole blocks and part
    // of a fourth.
    const std::string content = "first\r\n" + bytes(1993, 'p');
    ASSERT_EQ(::write(ends[1], content.data(), content.size()), 2000);
    TextFile source(devices);
    // TextFile opens by name, so the pipe's read end is reached through its entry in
    // /proc/self/fd.
    source.openForReading("/proc/self/fd/" + std::to_string(ends[0]));
    EXPECT_EQ(source.readLine(), "first");
    int left = 0;
    ASSERT_EQ(::ioctl(ends[0], FIONREAD, &left), 0);
    // One block taken: 2000 - 512 = 1488.
    EXPECT_EQ(left, 1488);
    source.close();
    ::close(ends[0]);
    ::close(ends[1]);
}

// By the Any rule a lone LF ends a line as well; everything else is as by the Dos rule.
TEST_F(TextFileTest, LinesByTheAnyRule) {
    // In the table below an LF belongs to a CR only when it is the very next byte. In "A\r\0\nB"
    // the NUL parts them, so the CR ends "A" and the LF ends an empty line of its own.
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

// Lines of every length from 0 to 700, one after another, so that each length starts and ends
// at many places in a block and runs across block edges in every way: by both rules each comes
// back whole, with the controls that are no line end (TAB, BS, FF, ESC) kept inside, a NUL
// dropped, and each kind of line end taken.
TEST_F(TextFileTest, LinesOfEveryLengthAcrossBlocks) {
    // Picked by length % 3: length 0 ends in CR LF, 1 in CR, 2 in LF, and so on in turn.
    const std::string ends[] = {"\r\n", "\r", "\n"};
    const std::string controls = "\t\b\f\x1b";
    for (LineEnds lineEnds : {LineEnds::Dos, LineEnds::Any}) {
        std::string content;
        std::vector<std::string> lines;
        std::string pending;  // by the Dos rule, lines joined by a lone LF
        for (std::size_t length = 0; length <= 700; ++length) {
            std::string line(length, 'x');
            // Every 37th byte from the first is a control, in turn: a line of 100 has TAB at 0, BS
            // at 37 and FF at 74. Since a line that is not empty starts with TAB, no CR ever
            // directly follows an LF here, which by the Dos rule would be kept instead of ending
            // the line.
            for (std::size_t i = 0; i < length; i += 37) line[i] = controls[i / 37 % 4];
            content += line;
            // The NUL goes into the source but not into the expected line. It comes at lengths 7,
            // 57, 107 and so on, just before the line end.
            if (length % 50 == 7) content += '\0';
            const std::string& end = ends[length % 3];
            content += end;
            pending += line;
            // The line goes on into the next length: "\tx" of length 2 and "\txx" of length 3 are
            // expected as the single line "\tx\n\txx".
            if (end == "\n" && lineEnds == LineEnds::Dos) {
                pending += '\n';
                continue;
            }
            lines.push_back(pending);
            pending.clear();
        }
        if (!pending.empty()) lines.push_back(pending);
        writeBytes("source.txt", content);
        EXPECT_EQ(readAll("source.txt", lineEnds), lines)
            << (lineEnds == LineEnds::Dos ? "Dos" : "Any");
    }
}

// The longest line is 32766 bytes, which the line tables read whole; one byte more is refused, and
// the failure leaves the file open.
TEST_F(TextFileTest, LineLongerThanTheLimitFails) {
    writeBytes("long.txt", bytes(32767, 'z') + "\r\n");
    TextFile source(devices);
    source.openForReading("long.txt");
    EXPECT_EQ(failureCode([&] { source.readLine(); }), StringTooLong);
    EXPECT_TRUE(source.isOpen());
}

TEST_F(TextFileTest, LinesAreReadWithoutAllocating) {
    // Lines inside a block, across blocks, with a NUL, with an LF and a kept CR, and the longest.
    const std::string across = bytes(700, 'a');
    const std::string longest = bytes(32766, 'z');
    // The s suffix keeps the NUL inside the literal; without it the text would stop after the N.
    writeBytes("source.txt",
               "short\r\n" + across + "\r\nN\0UL\r\nL\n\rF\r\n"s + longest + "\r\nlast");
    TextFile source(devices);
    source.openForReading("source.txt");
    // Views of text that already exists, so the comparisons in the loop allocate nothing that
    // would be counted against readLine.
    const std::string_view expected[] = {"short", across, "NUL", "L\n\rF", longest, "last"};
    // Counted after opening, so whatever the opening allocates is left out; from here on even the
    // first line and the longest must cost nothing.
    const long before = test::allocationCount();
    for (std::string_view line : expected) {
        ASSERT_FALSE(source.atEnd());
        EXPECT_TRUE(source.readLine() == line);
    }
    EXPECT_TRUE(source.atEnd());
    EXPECT_EQ(test::allocationCount(), before);
}

TEST_F(TextFileTest, KeyboardIsReadUntilCtrlZAndNoFurther) {
    std::deque<unsigned char> keys{'A', '\r', '\n', 'B', 0x1A, 'C', '\r'};
    // The lambda holds keys by reference, so the test can see what was taken and refill it. An
    // empty optional tells the reader that the input has ended.
    devices.readKeyboard = [&]() -> std::optional<unsigned char> {
        if (keys.empty()) return std::nullopt;
        unsigned char key = keys.front();
        keys.pop_front();
        return key;
    };
    TextFile source(devices);
    source.openForReading("kybd:");
    std::vector<std::string> lines;
    while (!source.atEnd()) lines.emplace_back(source.readLine());
    EXPECT_EQ(lines, (std::vector<std::string>{"A", "B"}));
    // Of the seven keys, five were taken, up to and including the Ctrl+Z; 'C' and the last CR
    // remain.
    EXPECT_EQ(keys.size(), 2u);  // nothing after the Ctrl+Z was taken

    // The end met at Ctrl+Z must not outlast close: the same object, opened again, reads the new
    // keys.
    keys = {'x', '\r'};
    source.close();
    source.openForReading("KYBD:");
    EXPECT_EQ(source.readLine(), "x");
    EXPECT_TRUE(source.atEnd());  // the input ended
}

TEST_F(TextFileTest, BufferIsWrittenOutOnlyWhenFullAndAnotherByteComes) {
    writeBytes("out.ans", bytes(2000, 'o'));
    TextFile ansi(devices);
    ansi.openForWriting("out.ans", closed);
    ansi.write(bytes(500, 'n'));
    // 500 bytes, 10 more and the CR LF make exactly 512: the buffer is full but nothing has gone
    // out.
    ansi.writeLine(bytes(10, 'n'));
    EXPECT_EQ(readBytes("out.ans"), bytes(2000, 'o'));  // 512 bytes wait; the old ones stay
    ansi.write("m");
    // The 513th byte sends the full block out, and nothing of the old 2000 bytes may remain behind
    // it.
    EXPECT_EQ(readBytes("out.ans"), bytes(510, 'n') + "\r\n");
    // With the waiting "m" this makes 1024 bytes. The first 512 go out when the next byte comes;
    // the other 512 fill the buffer and wait for close, so the file holds 512 + 512 = 1024.
    ansi.write(bytes(1023, 'k'));
    EXPECT_EQ(fs::file_size("out.ans"), 1024u);
    ansi.close();
    EXPECT_EQ(readBytes("out.ans"), bytes(510, 'n') + "\r\nm" + bytes(1023, 'k'));
    EXPECT_FALSE(ansi.isOpen());
}

// Three bytes replace 2000: without a cut, 1997 old ones would follow "new".
TEST_F(TextFileTest, ExistingTargetEndsAsLongAsTheNewOutput) {
    writeBytes("out.ans", bytes(2000, 'o'));
    TextFile ansi(devices);
    ansi.openForWriting("out.ans", closed);
    ansi.write("new");
    ansi.close();
    EXPECT_EQ(readBytes("out.ans"), "new");

    ansi.openForWriting("out.ans", closed);
    ansi.close();  // cut even though nothing was written
    EXPECT_EQ(fs::file_size("out.ans"), 0u);
}

TEST_F(TextFileTest, MissingTargetExistsEmptyFromTheOpening) {
    TextFile ansi(devices);
    ansi.openForWriting("new.ans", closed);
    ASSERT_TRUE(fs::exists("new.ans"));
    EXPECT_EQ(fs::file_size("new.ans"), 0u);
    // symlink_status does not follow links, so the new name itself must be a regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("new.ans")));
}

TEST_F(TextFileTest, DestructorWritesOutWhatIsBuffered) {
    {
        TextFile ansi(devices);
        ansi.openForWriting("out.ans", closed);
        ansi.writeLine("kept");
    }
    EXPECT_EQ(readBytes("out.ans"), "kept\r\n");
}

TEST_F(TextFileTest, OpeningFailures) {
    fs::create_directory("folder");
    writeBytes("data.txt", "data");
    struct Case {
        std::string name;
        bool reading;
        int code;
    };
    // A missing directory reads as FileNotFound but writes as PathNotFound, while a file used as a
    // directory is PathNotFound both ways. Device names count in either case, and a device that
    // exists but not for the wanted direction gives BadFileMode rather than DeviceUnavailable.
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
        TextFile file(devices);
        EXPECT_EQ(failureCode([&] {
                      if (reading) {
                          file.openForReading(name);
                      } else {
                          file.openForWriting(name, closed);
                      }
                  }),
                  code)
            << name << (reading ? " for reading" : " for writing");
        EXPECT_FALSE(file.isOpen()) << name;
    }
    // A refused opening leaves no trace: no directory is made, and data.txt keeps its bytes.
    EXPECT_FALSE(fs::exists("nowhere"));
    EXPECT_EQ(readBytes("data.txt"), "data");
}

// A file that is not open at all fails with the same BadFileMode as one open the other way,
// whereas opening an open file again is FileAlreadyOpen.
TEST_F(TextFileTest, UseOutsideTheOpenDirectionFails) {
    writeBytes("data.txt", "data");
    TextFile file(devices);
    EXPECT_EQ(failureCode([&] { file.atEnd(); }), BadFileMode);
    EXPECT_EQ(failureCode([&] { file.write("x"); }), BadFileMode);
    file.openForReading("data.txt");
    EXPECT_EQ(failureCode([&] { file.writeLine("x"); }), BadFileMode);
    EXPECT_EQ(failureCode([&] { file.openForReading("data.txt"); }), FileAlreadyOpen);
    file.close();
    file.close();  // closing a closed file does nothing
    file.openForWriting("out.ans", closed);
    EXPECT_EQ(failureCode([&] { file.readLine(); }), BadFileMode);
}

// Permissions do not bind the superuser, so the attempt is made as nobody.
void actAsOrdinaryUser(const fs::path& scratch) {
    // An ordinary user is already bound by permissions and could not change identity anyway.
    if (::geteuid() != 0) return;
    using fs::perms;
    // The new user must still be able to enter the directory, and this has to come first, since
    // only the owner or the superuser may change permissions.
    fs::permissions(scratch, perms::owner_all | perms::others_read | perms::others_exec);
    // The group goes first: once the user is given up, the process may no longer change its group.
    // Exit code 100 reports a failed switch instead of trying the opening as the superuser.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) std::_Exit(100);
}

TEST_F(TextFileTest, UnreadableSourceAndReadOnlyTargetAreRefused) {
    writeBytes("secret.txt", "secret");
    fs::permissions("secret.txt", fs::perms::none);
    writeBytes("readonly.ans", "old");
    // Others may read the file, so the refusal can come only from the wish to write.
    fs::permissions("readonly.ans", fs::perms::owner_read | fs::perms::others_read);
    // The child gives up its user for good, the parent keeps its own. The failure code travels
    // back as the exit status, and _Exit runs no destructors, so the child does not remove the
    // scratch directory the parent still needs.
    EXPECT_EXIT(
        {
            actAsOrdinaryUser(scratch.path());
            TextFile source(devices);
            std::_Exit(failureCode([&] { source.openForReading("secret.txt"); }));
        },
        ::testing::ExitedWithCode(PermissionDenied), "");
    EXPECT_EXIT(
        {
            actAsOrdinaryUser(scratch.path());
            TextFile ansi(devices);
            std::_Exit(failureCode([&] { ansi.openForWriting("readonly.ans", closed); }));
        },
        ::testing::ExitedWithCode(PermissionDenied), "");
    EXPECT_EQ(readBytes("readonly.ans"), "old");
}

// The source is recognised by the file it is, not by its spelling: relative and absolute paths,
// backslashes, hard links and symbolic links to it or to its directory are all refused.
TEST_F(TextFileTest, NamingTheSourceAgainFailsAndLeavesItUnchanged) {
    const std::string content = "line one\r\nline two\r\n";
    writeBytes("data.txt", content);
    fs::create_directory("sub");
    fs::create_hard_link("data.txt", "hard.txt");
    fs::create_symlink("data.txt", "soft.txt");
    // A link to its own directory, so here/here/hard.txt is hard.txt again.
    fs::create_directory_symlink(".", "here");
    const std::string absolute = (scratch.path() / "data.txt").string();
    for (std::string sourceName : {"data.txt", "soft.txt"}) {
        for (const std::string& target : std::vector<std::string>{
                 "data.txt", "./data.txt", "sub/../data.txt", "sub\\..\\.\\data.txt", absolute,
                 "hard.txt", "soft.txt", "here/data.txt", "here/here/hard.txt"}) {
            TextFile source(devices);
            source.openForReading(sourceName);
            TextFile ansi(devices);
            EXPECT_EQ(failureCode([&] { ansi.openForWriting(target, source); }), FileAlreadyOpen)
                << sourceName << " then " << target;
            EXPECT_FALSE(ansi.isOpen());
            EXPECT_EQ(readBytes("data.txt"), content) << target;
            // The refusal costs the source nothing: it is still open and still at its first line.
            EXPECT_EQ(source.readLine(), "line one");
        }
    }

    TextFile source(devices);
    source.openForReading("data.txt");
    TextFile ansi(devices);
    ansi.openForWriting("other.ans", source);  // another file is fine
    ansi.close();
    // A source that no longer exists under its name is still known by that name.
    fs::remove("data.txt");
    // With data.txt removed there is no file left to compare, so the path must match by name once
    // "sub/.." is resolved.
    EXPECT_EQ(failureCode([&] { ansi.openForWriting("sub/../data.txt", source); }),
              FileAlreadyOpen);
    EXPECT_FALSE(fs::exists("data.txt"));
    // Once the source is closed, its name may be the target.
    writeBytes("data.txt", content);
    source.close();
    ansi.openForWriting("data.txt", source);
    ansi.close();
    EXPECT_EQ(fs::file_size("data.txt"), 0u);
}

// The child stands for a run whose disk fills: it may store 1000 bytes in all.
TEST_F(TextFileTest, FullDiskReleasesTheFileKeepingWhatWasStored) {
    std::string output;
    // The repeating alphabet shows a block stored twice or in the wrong place: byte 512 is 's'
    // (512 % 26 = 18), not 'a'.
    for (int i = 0; i < 3000; ++i) output += static_cast<char>('a' + i % 26);
    auto child = [&] {
        // By default SIGXFSZ kills the process at the limit; ignored, it lets the write fail with
        // an error that TextFile can report.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1000, 1000};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(100);
        TextFile ansi(devices);
        ansi.openForWriting("out.ans", closed);
        int code = failureCode([&] {
            for (char c : output) ansi.write(std::string_view(&c, 1));
        });
        // 101 tells a file still open after the failure from a wrong failure code.
        if (ansi.isOpen()) std::_Exit(101);
        ansi.close();  // nothing left to write out
        std::_Exit(code);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(DiskFull), "");
    // The first block is stored whole and the second only in part, 512 + 488 = 1000, and that part
    // is kept.
    EXPECT_EQ(readBytes("out.ans"), output.substr(0, 1000));
}

TEST_F(TextFileTest, ScreenAndConsoleTakeEachWriteAtOnce) {
    std::string screen;
    devices.writeScreen = [&](std::string_view bytes) { screen += bytes; };
    TextFile ansi(devices);
    ansi.openForWriting("scrn:", closed);
    ansi.write("\x1b[31m");
    ansi.writeLine("red");
    EXPECT_EQ(screen, "\x1b[31mred\r\n");
    ansi.close();
    EXPECT_EQ(screen, "\x1b[31mred\r\n");  // nothing appended

    std::string console;
    // Set after ansi was constructed, so the test holds only if TextFile uses the shared devices
    // and not a copy taken at construction.
    devices.writeConsole = [&](std::string_view bytes) { console += bytes; };
    ansi.openForWriting("CONS:", closed);
    ansi.writeLine("\x1A\x1b[0m");
    EXPECT_EQ(console, "\x1A\x1b[0m\r\n");  // Ctrl+Z is a byte like any other
    ansi.close();
    EXPECT_EQ(console, "\x1A\x1b[0m\r\n");
}

// Closing a target normally cuts it to its new length, which a character device does not allow, so
// close must skip that step here. The 5000 bytes are nine full blocks and 392 more, so both a full
// buffer and the rest at close reach the device.
TEST_F(TextFileTest, HostCharacterDeviceIsNeverCut) {
    TextFile source(devices);
    source.openForReading("/dev/null");
    EXPECT_TRUE(source.atEnd());
    TextFile ansi(devices);
    ansi.openForWriting("/dev/null", closed);
    ansi.write(bytes(5000, 'x'));
    ansi.close();
    EXPECT_FALSE(ansi.isOpen());
}

}  // namespace
}  // namespace vantrel
