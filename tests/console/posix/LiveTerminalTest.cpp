#include "console/posix/LiveTerminal.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/Output.h"
#include "tests/platform/TestSupport.h"

namespace vantrel {
namespace {

using Change = TerminalDisplay::Host::Change;
using Position = TerminalDisplay::Position;

// The live terminal of a run whose keys and screen are the slave side of a pseudo-terminal.
class LiveTerminalTest : public ::testing::Test {
protected:
    void SetUp() override { ::alarm(30); }  // a wait that never ends fails the test program
    void TearDown() override { ::alarm(0); }

    termios modes() const {
        termios modes{};
        EXPECT_EQ(::tcgetattr(pty_.slave.get(), &modes), 0);
        return modes;
    }

    test::PseudoTerminal pty_ = test::makePseudoTerminal();
    PosixTerminal keys_{pty_.slave.get()};
    LiveTerminal live_{&keys_, pty_.slave.get()};
};

// Each signal is one change, taken once; a stop comes before a continue, and a continue takes
// a resize meanwhile along. A continue while the terminal kept the program's modes (a burst of
// continues, or one without a stop) is no change: nobody else had the terminal.
TEST_F(LiveTerminalTest, EachSignalIsAChangeTakenOnce) {
    EXPECT_EQ(live_.takeChange(), Change::None);
    struct Case {
        std::vector<int> signals;
        bool shellModes;  // the shell had the terminal meanwhile and set its own modes
        std::vector<Change> changes;
    };
    for (const Case& c : {
             Case{{SIGWINCH}, false, {Change::Resized}},
             Case{{SIGTSTP}, false, {Change::Stopping}},
             Case{{SIGCONT}, false, {}},
             Case{{SIGCONT}, true, {Change::Continued}},
             Case{{SIGCONT, SIGTSTP}, false, {Change::Stopping}},
             Case{{SIGCONT, SIGTSTP}, true, {Change::Stopping, Change::Continued}},
             Case{{SIGWINCH, SIGCONT}, false, {Change::Resized}},
             Case{{SIGWINCH, SIGCONT}, true, {Change::Continued}},
         }) {
        if (c.shellModes) {
            termios sane = modes();
            sane.c_lflag |= ECHO | ICANON;
            ASSERT_EQ(::tcsetattr(pty_.slave.get(), TCSANOW, &sane), 0);
        }
        for (int signal : c.signals) ::raise(signal);
        for (Change change : c.changes) EXPECT_EQ(live_.takeChange(), change);
        EXPECT_EQ(live_.takeChange(), Change::None);
    }
}

// Stopped from outside (kill -STOP), the shell may set its own modes (stty sane): the continue
// takes raw mode back, so that the editing keys work again.
TEST_F(LiveTerminalTest, AContinueTakesRawModeBackFromWhatTheShellSet) {
    termios sane = modes();
    sane.c_lflag |= ECHO | ICANON | IEXTEN;
    sane.c_iflag |= ICRNL | IXON;
    ASSERT_EQ(::tcsetattr(pty_.slave.get(), TCSANOW, &sane), 0);
    ::raise(SIGCONT);
    EXPECT_EQ(live_.takeChange(), Change::Continued);
    const termios raw = modes();
    EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | IEXTEN), 0U);
    EXPECT_EQ(raw.c_iflag & (ICRNL | IXON), 0U);
}

TEST_F(LiveTerminalTest, SizeIsTheOutputTerminalsAndNothingWhereThereIsNone) {
    winsize set{};
    set.ws_row = 30;
    set.ws_col = 100;
    ASSERT_EQ(::ioctl(pty_.master.get(), TIOCSWINSZ, &set), 0);
    const Position size = live_.size().value_or(Position{0, 0});
    EXPECT_EQ(size.row, 30);
    EXPECT_EQ(size.column, 100);

    const test::Pipe pipe = test::makePipe();
    LiveTerminal toAPipe(&keys_, pipe.write.get());
    EXPECT_FALSE(toAPipe.size().has_value());
}

// The cursor is asked of the terminal the keys come from.
TEST_F(LiveTerminalTest, CursorIsAskedOfTheKeysTerminal) {
    std::string asked;
    std::thread answerer([&] {
        while (asked.find("\x1b[6n") == std::string::npos) {
            pollfd ready{pty_.master.get(), POLLIN, 0};
            char block[64];
            if (::poll(&ready, 1, 5000) <= 0) return;
            const ssize_t count = ::read(pty_.master.get(), block, sizeof block);
            if (count <= 0) return;
            asked.append(block, static_cast<std::size_t>(count));
        }
        writeAll(pty_.master.get(), "\x1b[7;12R");
    });
    const Position cursor = live_.cursor().value_or(Position{0, 0});
    answerer.join();
    EXPECT_EQ(cursor.row, 7);
    EXPECT_EQ(cursor.column, 12);
}

}  // namespace
}  // namespace vantrel
