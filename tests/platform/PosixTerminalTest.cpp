#include "platform/posix/PosixTerminal.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "platform/Output.h"
#include "platform/Signals.h"
#include "platform/posix/PosixSignals.h"
#include "platform/posix/TerminalKeyboard.h"
#include "tests/platform/TestSupport.h"

namespace vantrel {
namespace {

using Kind = Key::Kind;

Key ch(unsigned char byte) { return {Kind::Character, byte}; }

termios modesOf(int fd) {
    termios modes{};
    EXPECT_EQ(::tcgetattr(fd, &modes), 0);
    return modes;
}

bool sameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
           ::cfgetispeed(&a) == ::cfgetispeed(&b) && ::cfgetospeed(&a) == ::cfgetospeed(&b);
}

// The slave side is the program's terminal; the test types and answers on the master side.
// A key awaited that never comes would block: the alarm ends the test program instead.
class OverPseudoTerminal : public ::testing::Test {
protected:
    void SetUp() override { ::alarm(30); }
    void TearDown() override { ::alarm(0); }

    void type(std::string_view bytes) { writeAll(pty_.master.get(), bytes); }

    // Waits until the slave holds count bytes of input.
    void awaitQueued(int count) {
        int queued = 0;
        for (int i = 0; i < 2000 && queued < count; ++i) {
            ASSERT_EQ(::ioctl(pty_.slave.get(), FIONREAD, &queued), 0);
            if (queued < count) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_GE(queued, count);
    }

    // Reads from the master until it has shown text, at most 5 s.
    bool awaitOutput(std::string_view text) {
        std::string output;
        while (output.find(text) == std::string::npos) {
            pollfd ready{pty_.master.get(), POLLIN, 0};
            char block[64];
            if (::poll(&ready, 1, 5000) <= 0) return false;
            const ssize_t count = ::read(pty_.master.get(), block, sizeof block);
            if (count <= 0) return false;
            output.append(block, static_cast<std::size_t>(count));
        }
        return true;
    }

    test::PseudoTerminal pty_ = test::makePseudoTerminal();
};

TEST_F(OverPseudoTerminal, RawModeIsEnteredAndTheModesFoundRestoredExactly) {
    termios unusual = modesOf(pty_.slave.get());
    unusual.c_iflag |= IXANY | IXON | ICRNL;
    unusual.c_lflag |= ECHO | ICANON | ISIG | ECHOPRT;
    unusual.c_lflag &= ~tcflag_t(ECHOK);
    unusual.c_oflag |= OPOST | ONLCR;
    unusual.c_cc[VERASE] = 0x08;
    ASSERT_EQ(::tcsetattr(pty_.slave.get(), TCSANOW, &unusual), 0);
    const termios before = modesOf(pty_.slave.get());
    {
        PosixTerminal terminal(pty_.slave.get());
        const termios raw = modesOf(pty_.slave.get());
        EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | IEXTEN), 0u);
        // Signals from the suspend key alone: Ctrl+C and Ctrl+Backslash are keys.
        EXPECT_NE(raw.c_lflag & ISIG, 0u);
        EXPECT_EQ(raw.c_cc[VINTR], _POSIX_VDISABLE);
        EXPECT_EQ(raw.c_cc[VQUIT], _POSIX_VDISABLE);
        EXPECT_EQ(raw.c_cc[VSUSP], before.c_cc[VSUSP]);
        EXPECT_EQ(raw.c_iflag & (IXON | ICRNL), 0u);
        EXPECT_EQ(raw.c_oflag, before.c_oflag);
        EXPECT_EQ(raw.c_cflag, before.c_cflag);
        EXPECT_EQ(raw.c_cc[VMIN], 1);
        EXPECT_EQ(raw.c_cc[VTIME], 0);
    }
    EXPECT_TRUE(sameModes(modesOf(pty_.slave.get()), before));
}

// While stopped, the terminal has the modes found; once continued, raw mode again, whatever
// the shell set meanwhile.
TEST_F(OverPseudoTerminal, SuspendGivesTheModesBackWhileStoppedAndTakesRawModeAfter) {
    const int slave = pty_.slave.get();
    const termios before = modesOf(slave);
    const pid_t child = ::fork();
    if (child == 0) {
        // A group of its own under this process: a stop in an orphaned group is discarded.
        ::setpgid(0, 0);
        TerminalSignalGuard guard;
        PosixTerminal terminal(slave);
        terminal.suspend();
        termios after{};
        ::tcgetattr(slave, &after);
        ::_exit((after.c_lflag & (ECHO | ICANON)) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status));
    EXPECT_TRUE(sameModes(modesOf(slave), before));
    termios cooked = before;
    cooked.c_lflag |= ECHO | ICANON;
    ASSERT_EQ(::tcsetattr(slave, TCSANOW, &cooked), 0);
    ::kill(child, SIGCONT);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "raw mode after the continue";
}

TEST_F(OverPseudoTerminal, AFileThatIsNoTerminalFails) {
    test::Pipe pipe = test::makePipe();
    EXPECT_EQ(test::failureCode([&] { PosixTerminal terminal(pipe.read.get()); }), DeviceIoError);
    EXPECT_FALSE(PosixTerminal::isTerminal(pipe.read.get()));
    EXPECT_TRUE(PosixTerminal::isTerminal(pty_.slave.get()));
}

TEST_F(OverPseudoTerminal, WindowSize) {
    PosixTerminal terminal(pty_.slave.get());
    struct Case {
        unsigned short rows, columns;
        std::optional<PosixTerminal::Size> size;
    };
    for (auto [rows, columns, size] :
         {Case{30, 100, PosixTerminal::Size{30, 100}}, Case{0, 0, std::nullopt}}) {
        winsize set{};
        set.ws_row = rows;
        set.ws_col = columns;
        ASSERT_EQ(::ioctl(pty_.master.get(), TIOCSWINSZ, &set), 0);
        EXPECT_EQ(terminal.windowSize(), size) << rows << "x" << columns;
    }
}

TEST_F(OverPseudoTerminal, CursorQueryAnsweredKeepsTheKeysAroundTheAnswer) {
    PosixTerminal terminal(pty_.slave.get());
    bool asked = false;
    std::thread answerer([&] {
        asked = awaitOutput("\x1b[6n");
        type("ab\x1b[D\x1b[12;34Rc");
    });
    const std::optional<PosixTerminal::Position> position = terminal.cursorPosition();
    answerer.join();
    EXPECT_TRUE(asked);
    EXPECT_EQ(position, (PosixTerminal::Position{12, 34}));
    TerminalKeyboard keyboard(terminal);
    EXPECT_EQ(keyboard.nextKey(), ch('a'));
    EXPECT_EQ(keyboard.nextKey(), ch('b'));
    EXPECT_EQ(keyboard.nextKey(), Key{Kind::Left});
    EXPECT_EQ(keyboard.nextKey(), ch('c'));
}

TEST_F(OverPseudoTerminal, CursorQueryUnansweredGivesNothingAndKeepsTheKeys) {
    PosixTerminal terminal(pty_.slave.get());
    type("x\x1b[12;");
    EXPECT_EQ(terminal.cursorPosition(), std::nullopt);
    type("5Dy");
    TerminalKeyboard keyboard(terminal);
    EXPECT_EQ(keyboard.nextKey(), ch('x'));
    EXPECT_EQ(keyboard.nextKey(), Key{Kind::Left});
    EXPECT_EQ(keyboard.nextKey(), ch('y'));
}

TEST_F(OverPseudoTerminal, KeysArriveDecoded) {
    PosixTerminal terminal(pty_.slave.get());
    TerminalKeyboard keyboard(terminal);
    type("a\x1b[D\xc3\xa9\r\x03");
    for (Key expected : {ch('a'), Key{Kind::Left}, ch(0x82), Key{Kind::Enter}, Key{Kind::Break}}) {
        EXPECT_EQ(keyboard.nextKey(), expected);
    }
    type("\x1b");
    EXPECT_EQ(keyboard.nextKey(), Key{Kind::Escape});
}

TEST_F(OverPseudoTerminal, DiscardTypeAheadDropsWhatWasTypedAndHeld) {
    PosixTerminal terminal(pty_.slave.get());
    TerminalKeyboard keyboard(terminal);
    type("ab\x1b[1;");
    EXPECT_EQ(keyboard.nextKey(), ch('a'));
    type("xyz");
    awaitQueued(3);
    keyboard.discardTypeAhead();
    // Neither the decoded b, the sequence begun nor the queued xyz is left.
    type("5Dq");
    EXPECT_EQ(keyboard.nextKey(), ch('5'));
}

TEST_F(OverPseudoTerminal, AwaitAnyKeyTakesAWholeKeyThatNextKeyPassesOver) {
    PosixTerminal terminal(pty_.slave.get());
    TerminalKeyboard keyboard(terminal);
    type("\x1bOP");
    keyboard.awaitAnyKey();
    type("z");
    EXPECT_EQ(keyboard.nextKey(), ch('z'));
}

TEST_F(OverPseudoTerminal, ATerminalThatHasGoneIsTheEndOfInput) {
    PosixTerminal terminal(pty_.slave.get());
    TerminalKeyboard keyboard(terminal);
    pty_.master = FileDescriptor();
    EXPECT_EQ(test::failureCode([&] { keyboard.nextKey(); }), InputPastEnd);
}

}  // namespace
}  // namespace vantrel
