#include "platform/Signals.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/HostFile.h"
#include "platform/LineKeyboard.h"
#include "platform/Output.h"
#include "platform/posix/PosixSignals.h"
#include "platform/posix/PosixTerminal.h"
#include "platform/posix/TerminalKeyboard.h"
#include "tests/platform/TestSupport.h"

namespace vantrel {
namespace {

// Runs body in a child process under a SignalGuard and returns the child's wait status; the
// child exits with body's result. Once the guard is in place, signal(child) is called until
// the child ends; after 10 s it is killed.
int statusOfChild(
    const std::function<int()>& body, const std::function<void(pid_t)>& signal = [](pid_t) {},
    SignalGuard::Break onBreak = SignalGuard::Break::Ignored) {
    test::Pipe ready = test::makePipe();
    const pid_t child = ::fork();
    if (child == 0) {
        int result = 100;
        try {
            SignalGuard guard(onBreak);
            writeAll(ready.write.get(), "r");
            result = body();
        } catch (...) {
            result = 101;
        }
        ::_exit(result);
    }
    ready.write = FileDescriptor();
    pollfd started{ready.read.get(), POLLIN, 0};
    EXPECT_GT(::poll(&started, 1, 10000), 0);
    int status = 0;
    for (int i = 0; i < 500; ++i) {
        if (::waitpid(child, &status, WNOHANG) == child) return status;
        signal(child);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    ADD_FAILURE() << "the child did not end";
    return status;
}

// The terminating signal recorded, as throwIfSignalled() tells it, or 0.
int recordedSignal() {
    try {
        throwIfSignalled();
    } catch (const Terminated& terminated) {
        return terminated.signal;
    }
    return 0;
}

constexpr int terminatedBySigterm = 42;

// A child's body that must block in read until SIGTERM interrupts it.
int readUntilTerminated(Keyboard& keyboard) {
    try {
        keyboard.nextKey();
        return 1;
    } catch (const Terminated& terminated) {
        return terminated.signal == SIGTERM ? terminatedBySigterm : 2;
    }
}

// Whether the child sleeps, which it does only in its read.
bool sleeping(pid_t child) {
    std::ifstream stat("/proc/" + std::to_string(child) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t name = line.rfind(')');
    return name != std::string::npos && line.compare(name, 3, ") S") == 0;
}

// SIGINT, which a read of piped replies passes over, then SIGTERM, both while the child waits
// in its read: a signal that came before the read would not show that the read is interrupted.
void interruptThenTerminate(pid_t child) {
    if (!sleeping(child)) return;
    ::kill(child, SIGINT);
    ::kill(child, SIGTERM);
}

void expectExit(int status, int code) {
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), code);
}

TEST(Signals, SigtermEndsABlockedLineKeyboardReadAndSigintDoesNot) {
    const int status = statusOfChild(
        [] {
            test::Pipe pipe = test::makePipe();  // its write end stays open: the read blocks
            LineKeyboard keyboard(pipe.read.get());
            return readUntilTerminated(keyboard);
        },
        interruptThenTerminate);
    expectExit(status, terminatedBySigterm);
}

TEST(Signals, SigtermEndsABlockedTerminalKeyboardRead) {
    test::PseudoTerminal pty = test::makePseudoTerminal();
    const int status = statusOfChild(
        [&] {
            PosixTerminal terminal(pty.slave.get());
            TerminalKeyboard keyboard(terminal);
            return readUntilTerminated(keyboard);
        },
        [](pid_t child) {
            if (sleeping(child)) ::kill(child, SIGTERM);
        });
    expectExit(status, terminatedBySigterm);
}

// While a key is awaited from the terminal, kill -INT is the break key, as Ctrl+C is there;
// kill -QUIT then ends the run as SIGTERM does. Waiting for any key, a break is passed over.
TEST(Signals, SigintIsTheBreakKeyAtATerminalAndSigquitEndsTheRun) {
    test::PseudoTerminal pty = test::makePseudoTerminal();
    int sent = 0;
    const int status = statusOfChild(
        [&] {
            PosixTerminal terminal(pty.slave.get());
            TerminalKeyboard keyboard(terminal);
            const std::optional<Key> key = keyboard.nextKey();
            if (!key || key->kind != Key::Kind::Break) return 1;
            try {
                keyboard.awaitAnyKey();
                return 2;
            } catch (const Terminated& terminated) {
                return terminated.signal == SIGQUIT ? terminatedBySigterm : 3;
            }
        },
        [&](pid_t child) {
            // Each signal only once the child waits again: SIGINT twice, the second while it
            // waits for any key, then SIGQUIT.
            if (!sleeping(child)) return;
            ::kill(child, sent < 2 ? SIGINT : SIGQUIT);
            ++sent;
        });
    expectExit(status, terminatedBySigterm);
}

// A read that never waits is never interrupted: the signal is looked at before every read, so
// a source whose bytes are all skipped still ends the run.
TEST(Signals, ASignalEndsTheNextReadOfASourceThatNeverWaits) {
    for (const char* path : {"/dev/zero", "/proc/self/exe"}) {
        const int status = statusOfChild([path] {
            HostFile file = HostFile::open(path, HostFile::Access::Read);
            char block[512];
            if (file.read(block, sizeof block) != sizeof block) return 1;
            ::raise(SIGTERM);
            try {
                file.read(block, sizeof block);
                return 2;
            } catch (const Terminated& terminated) {
                return terminated.signal == SIGTERM ? terminatedBySigterm : 3;
            }
        });
        SCOPED_TRACE(path);
        expectExit(status, terminatedBySigterm);
    }
}

TEST(Signals, IgnoredSignalsLeaveTheRunAlone) {
    for (int signal : {SIGINT, SIGXFSZ}) {
        const int status = statusOfChild([signal] {
            ::raise(signal);
            return recordedSignal();
        });
        expectExit(status, 0);
    }
}

TEST(Signals, TerminatingSignalsAreRecordedThrownAndDiedOf) {
    for (int signal : {SIGTERM, SIGHUP, SIGPIPE, SIGQUIT}) {
        const int status = statusOfChild([signal] {
            ::raise(signal);
            try {
                throwIfSignalled();
                return 2;
            } catch (const Terminated& terminated) {
                if (terminated.signal != signal) return 3;
            }
            dieOf(signal);
        });
        ASSERT_TRUE(WIFSIGNALED(status)) << signal;
        EXPECT_EQ(WTERMSIG(status), signal);
    }
}

// A signal ignored when the program starts (under nohup, in a background job, after
// `trap '' PIPE`) stays ignored under both guards: raised, it is neither recorded nor acted on.
TEST(Signals, ASignalIgnoredAtTheStartStaysIgnored) {
    using B = SignalGuard::Break;
    struct Case {
        int signal;
        B onBreak;
    };
    for (const Case& c :
         {Case{SIGTERM, B::Ignored}, Case{SIGHUP, B::Terminates}, Case{SIGPIPE, B::Terminates},
          Case{SIGINT, B::Terminates}, Case{SIGTSTP, B::Ignored}, Case{SIGWINCH, B::Ignored}}) {
        SCOPED_TRACE(c.signal);
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        struct sigaction saved {};
        ASSERT_EQ(::sigaction(c.signal, &ignore, &saved), 0);
        const int status = statusOfChild(
            [&c] {
                TerminalSignalGuard terminal;
                ::raise(c.signal);
                struct sigaction now {};
                ::sigaction(c.signal, nullptr, &now);
                if (now.sa_handler != SIG_IGN) return 1;
                if (terminalSignalPending()) return 2;
                // Nor does the suspend key stop the program, in a group a shell could continue.
                if (c.signal == SIGTSTP && (::setpgid(0, 0) != 0 || stopIsTaken())) return 4;
                return recordedSignal() == 0 ? 0 : 3;
            },
            [](pid_t) {}, c.onBreak);
        ::sigaction(c.signal, &saved, nullptr);
        expectExit(status, 0);
    }
}

// Where a break ends the program, SIGINT ends a blocked read as SIGTERM does, and SIGQUIT is
// left as it was found: here its default, which ends the child.
TEST(Signals, ABreakThatTerminatesIsRecordedAndQuitIsLeftAlone) {
    const int status = statusOfChild(
        [] {
            test::Pipe pipe = test::makePipe();
            LineKeyboard keyboard(pipe.read.get());
            try {
                keyboard.nextKey();
                return 1;
            } catch (const Terminated& terminated) {
                return terminated.signal == SIGINT ? 0 : 2;
            }
        },
        [](pid_t child) {
            if (sleeping(child)) ::kill(child, SIGINT);
        },
        SignalGuard::Break::Terminates);
    expectExit(status, 0);

    const int quit = statusOfChild([] { return ::raise(SIGQUIT) == 0 ? 3 : 4; }, [](pid_t) {},
                                   SignalGuard::Break::Terminates);
    ASSERT_TRUE(WIFSIGNALED(quit));
    EXPECT_EQ(WTERMSIG(quit), SIGQUIT);
}

// A broken pipe on the program's own output ends it as SIGPIPE does; on any other descriptor,
// such as a FIFO target whose reader has gone, it is a write failure and no signal is left.
TEST(Signals, ABrokenPipeEndsTheProgramOnlyOnItsOwnOutput) {
    constexpr int failed = 10;
    constexpr int terminated = 20;
    struct Case {
        int onto;  // the descriptor the pipe is written through; -1 for its own
        int expected;
    };
    for (const Case& c :
         {Case{-1, failed}, Case{STDOUT_FILENO, terminated}, Case{STDERR_FILENO, terminated}}) {
        SCOPED_TRACE("written through " + std::to_string(c.onto));
        const int status = statusOfChild([&c] {
            test::Pipe pipe = test::makePipe();
            pipe.read = FileDescriptor();
            const int fd = c.onto < 0 ? pipe.write.get() : ::dup2(pipe.write.get(), c.onto);
            try {
                writeAll(fd, "x");
                return 1;
            } catch (const Terminated& end) {
                return end.signal == SIGPIPE ? terminated : 2;
            } catch (const Failure& failure) {
                return failure.code() == DeviceIoError && recordedSignal() == 0 ? failed : 3;
            }
        });
        expectExit(status, c.expected);
    }
}

// Each terminal signal is only recorded, the process goes on, and the one to act on first is
// taken first: a stop, then a continue, then a resize.
TEST(Signals, TerminalSignalsAreRecordedAndTakenInTheirOrder) {
    struct Case {
        std::vector<int> raised;
        std::vector<TerminalSignal> taken;
    };
    using S = TerminalSignal;
    for (const Case& c :
         {Case{{SIGWINCH}, {S::WindowChanged, S::None}}, Case{{SIGTSTP}, {S::Stop, S::None}},
          Case{{SIGCONT}, {S::Continued, S::None}},
          Case{{SIGWINCH, SIGTSTP}, {S::Stop, S::WindowChanged, S::None}},
          Case{{SIGWINCH, SIGCONT}, {S::Continued, S::WindowChanged, S::None}}}) {
        const int status = statusOfChild([&c] {
            TerminalSignalGuard guard;
            for (int signal : c.raised) ::raise(signal);
            if (!terminalSignalPending()) return 1;
            for (TerminalSignal expected : c.taken) {
                if (takeTerminalSignal() != expected) return 2;
            }
            return terminalSignalPending() ? 3 : 0;
        });
        expectExit(status, 0);
    }
}

// stopProcess stops the process for real, and returns once it is continued, with the
// continue taken.
TEST(Signals, StopProcessStopsUntilContinued) {
    const pid_t child = ::fork();
    if (child == 0) {
        // A group of its own under this process: a stop in an orphaned group is discarded.
        ::setpgid(0, 0);
        TerminalSignalGuard guard;
        stopProcess();
        ::_exit(takeTerminalSignal() == TerminalSignal::None ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status));
    EXPECT_EQ(WSTOPSIG(status), SIGTSTP);
    ::kill(child, SIGCONT);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    expectExit(status, 0);
}

// A resize while a key or a source's bytes are awaited ends the wait as the terminal changed,
// with nothing read and the resize still to take; asked again, the wait goes on for them.
TEST(Signals, TerminalSignalDuringAWaitReturnsThatTheTerminalChanged) {
    test::PseudoTerminal pty = test::makePseudoTerminal();
    test::Pipe pipe = test::makePipe();
    for (const bool fromKeyboard : {true, false}) {
        SCOPED_TRACE(fromKeyboard ? "a key" : "a source");
        const int writer = fromKeyboard ? pty.master.get() : pipe.write.get();
        const int status = statusOfChild(
            [&] {
                TerminalSignalGuard guard;
                std::optional<PosixTerminal> terminal;
                std::optional<TerminalKeyboard> keyboard;
                HostFile source;
                if (fromKeyboard) {
                    keyboard.emplace(terminal.emplace(pty.slave.get()));
                } else {
                    source = HostFile::duplicate(pipe.read.get());
                }
                char byte = 0;
                auto wait = [&] {
                    if (fromKeyboard) {
                        const std::optional<Key> key = keyboard->nextKey();
                        byte = key ? static_cast<char>(key->byte) : '\0';
                        return key.has_value();
                    }
                    return source.read(&byte, 1) != ByteChannel::terminalChanged;
                };
                if (wait()) return 1;
                if (takeTerminalSignal() != TerminalSignal::WindowChanged) return 2;
                return wait() && byte == 'x' ? 0 : 3;
            },
            [writer, resized = false](pid_t child) mutable {
                if (!sleeping(child)) return;
                if (!resized) {
                    ::kill(child, SIGWINCH);
                    resized = true;
                } else {
                    writeAll(writer, "x");
                }
            });
        expectExit(status, 0);
    }
}

TEST(Signals, NothingIsPendingWithoutASignal) {
    SignalGuard guard;
    EXPECT_NO_THROW(throwIfSignalled());
}

extern "C" void handlerFound(int) {}

TEST(Signals, TheGuardPutsBackTheDispositionsItFound) {
    struct sigaction found {};
    found.sa_handler = handlerFound;
    sigemptyset(&found.sa_mask);
    struct sigaction saved {};
    ASSERT_EQ(::sigaction(SIGHUP, &found, &saved), 0);
    struct sigaction during {};
    {
        SignalGuard guard;
        ::sigaction(SIGHUP, nullptr, &during);
        EXPECT_NE(during.sa_handler, handlerFound);
        EXPECT_NE(during.sa_handler, SIG_IGN);
        EXPECT_NE(during.sa_handler, SIG_DFL);
        EXPECT_EQ(during.sa_flags & SA_RESTART, 0);
        ::sigaction(SIGXFSZ, nullptr, &during);
        EXPECT_EQ(during.sa_handler, SIG_IGN);
    }
    struct sigaction after {};
    ::sigaction(SIGHUP, &saved, &after);
    EXPECT_EQ(after.sa_handler, handlerFound);
    ::sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_DFL);
}

}  // namespace
}  // namespace vantrel
