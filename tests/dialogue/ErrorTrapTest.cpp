#include "dialogue/ErrorTrap.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>

#include "console/LineDisplay.h"
#include "console/TextConsole.h"
#include "dialogue/OpenFiles.h"
#include "platform/ByteChannel.h"
#include "platform/Signals.h"
#include "tests/console/ScriptedKeyboard.h"
#include "tests/conversion/ScratchDirectory.h"

namespace vantrel {
namespace {

using test::readBytes;
using test::writeBytes;

// Keys typed ahead are thrown away; then the user presses one more.
class KeyAfterDiscard : public ScriptedKeyboard {
public:
    void discardTypeAhead() override {
        ScriptedKeyboard::discardTypeAhead();
        type("z");
    }
};

// The trap over a real console in line mode, whose text is collected, and real files.
class ErrorTrapTest : public ::testing::Test {
protected:
    ErrorTrap& trap(bool interactive = false) {
        // A key arrives during the pause, as one held from the break would.
        trap_.emplace(console_, files_, keyboard_, interactive, [this] { keyboard_.type("p"); });
        trap_->arm([this] {
            ++handled_;
            console_.printLine("handled");
        });
        return *trap_;
    }

    test::ScratchDirectory scratch_;
    std::string shown_;
    LineDisplay display_{[this](std::string_view bytes) { shown_ += bytes; }};
    KeyAfterDiscard keyboard_;
    TextConsole console_{display_, keyboard_, 1, 1};
    ConsoleDevices devices_;
    OpenFiles files_{devices_};
    std::optional<ErrorTrap> trap_;
    int handled_ = 0;
};

TEST_F(ErrorTrapTest, OrdinaryFailureGoesToTheHandlerAndTheFilesAreClosedWithTheirRecords) {
    writeBytes("in.txt", "A\r\n");
    ErrorTrap& t = trap();
    t.run([this] {
        files_.openSource("in.txt");
        files_.openTarget("out.ans");
        files_.ansi().write("kept");
        console_.print("Writing");
        fail(DeviceIoError);
    });
    EXPECT_EQ(handled_, 1);
    EXPECT_EQ(shown_, "Writinghandled\n");
    EXPECT_FALSE(files_.source().isOpen());
    EXPECT_FALSE(files_.ansi().isOpen());
    EXPECT_EQ(readBytes("out.ans"), "kept");
}

TEST_F(ErrorTrapTest, NormalEndClosesTheFilesAndPrintsNothing) {
    trap().run([this] {
        files_.openTarget("out.ans");
        files_.ansi().write("all");
    });
    EXPECT_EQ(handled_, 0);
    EXPECT_EQ(shown_, "");
    EXPECT_EQ(readBytes("out.ans"), "all");
}

TEST_F(ErrorTrapTest, FailuresTheHandlerCannotTakeEndTheRunUntrappedWithTheirName) {
    struct Case {
        const char* name;
        std::function<void(ErrorTrap&)> arm;
        std::function<void()> body;
        int handled;
        const char* message;
    };
    const Case cases[] = {
        {"in the handler", [](ErrorTrap& t) { t.arm([] { fail(DiskFull); }); },
         [] { fail(FileNotFound); }, 0, "Disk full (code 61) in "},
        {"internal", [](ErrorTrap&) {}, [] { fail(InternalFailure); }, 0,
         "Internal failure (code 256) in "},
        {"unexpected exception", [](ErrorTrap&) {}, [] { throw std::logic_error("bug"); }, 0,
         "Internal failure (code 256) in "},
    };
    for (const Case& c : cases) {
        shown_.clear();
        handled_ = 0;
        ErrorTrap& t = trap();
        c.arm(t);
        t.run(c.body);
        EXPECT_EQ(handled_, c.handled) << c.name;
        EXPECT_EQ(shown_.rfind(std::string("\n") + c.message, 0), 0u) << c.name << ": " << shown_;
        EXPECT_EQ(shown_.find("Hit any key"), std::string::npos) << c.name;
        EXPECT_EQ(shown_.back(), '\n') << c.name;
    }
}

TEST_F(ErrorTrapTest, BreakAtAPromptAsksForAKeyOnlyWhenInteractive) {
    for (bool interactive : {false, true}) {
        shown_.clear();
        keyboard_.ScriptedKeyboard::discardTypeAhead();
        keyboard_.type("name").press(Key::Kind::Break);
        keyboard_.type("k");  // typed ahead: thrown away before the key is awaited
        trap(interactive).run([this] { console_.readReply(">"); });
        EXPECT_EQ(handled_, 0);
        const std::string expected =
            interactive ? ">name*Break*\nHit any key to return to system\n" : ">name*Break*\n";
        EXPECT_EQ(shown_, expected) << interactive;
        EXPECT_EQ(keyboard_.left(), interactive ? 0u : 1u) << "the key after the pause is taken";
    }
}

// A terminating signal ends the run quietly wherever it arrives: no message and no key awaited,
// yet the records are written out and the signal is handed on for the process to die of.
TEST_F(ErrorTrapTest, TerminatingSignalEndsTheRunQuietlyWithTheFilesClosed) {
    struct Case {
        const char* name;
        std::function<void()> handler;
        std::function<void()> failure;
        int signal;
    };
    const Case cases[] = {
        {"during the run", [] {}, [] { throw Terminated{SIGTERM}; }, SIGTERM},
        {"in the handler", [] { throw Terminated{SIGHUP}; }, [] { fail(FileNotFound); }, SIGHUP},
    };
    for (const Case& c : cases) {
        shown_.clear();
        ErrorTrap& t = trap(true);
        t.arm(c.handler);
        const Ending ending = t.run([this, &c] {
            files_.openTarget("out.ans");
            files_.ansi().write(c.name);
            console_.print("Writing");
            c.failure();
        });
        EXPECT_EQ(ending.signal, c.signal) << c.name;
        EXPECT_EQ(shown_, "Writing\n") << c.name;
        EXPECT_EQ(keyboard_.discarded(), 0u) << c.name;
        EXPECT_FALSE(files_.ansi().isOpen()) << c.name;
        EXPECT_EQ(readBytes("out.ans"), c.name);
    }
}

// A channel whose writes are cut short by a terminating signal, as a write to a slow device is.
class SignalledChannel final : public ByteChannel {
public:
    SignalledChannel() : ByteChannel({.blocked = true, .endsAtCtrlZ = true, .mayWait = false}) {}
    void write(std::string_view) override { throw Terminated{SIGHUP}; }
};

// After an untrapped failure the files are closed; a signal that comes then is still died of,
// and nobody is asked for a key.
TEST_F(ErrorTrapTest, SignalWhileTheFilesAreClosedAfterAFailureIsDiedOf) {
    ErrorTrap& t = trap(true);
    const Ending ending = t.run([this] {
        files_.ansi().openForWriting(std::make_unique<SignalledChannel>());
        files_.ansi().write("buffered");
        fail(InternalFailure);
    });
    EXPECT_EQ(ending.signal, SIGHUP);
    EXPECT_EQ(shown_.find("Hit any key"), std::string::npos) << shown_;
    EXPECT_FALSE(files_.ansi().isOpen());
}

// A full disk when the end of the run writes out the last buffer can no longer be handled.
TEST_F(ErrorTrapTest, FullDiskWhileTheFilesAreClosedAfterTheHandlerIsUntrapped) {
    auto child = [&] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{100, 100};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(100);
        trap().run([this] {
            files_.openTarget("out.ans");
            files_.ansi().write(std::string(300, 'x'));
            fail(FileNotFound);
        });
        if (handled_ != 1 || files_.ansi().isOpen()) std::_Exit(101);
        if (shown_.find("handled\n\nDisk full (code 61) in ") != 0) std::_Exit(102);
        std::_Exit(0);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(readBytes("out.ans"), std::string(100, 'x'));
}

}  // namespace
}  // namespace vantrel
