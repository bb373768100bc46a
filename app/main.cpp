// Vantrel's entry: reads the command line; for the dialogue, builds the host objects for the
// terminal (or for line mode when standard output is not one) and hands them to the conversion
// run; for a conversion of named files, runs it without a screen. Either way the process ends
// the way the run ended: with its status, or dying of the signal that ended it.

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <optional>

#include "BuildSettings.h"
#include "app/CommandLine.h"
#include "app/CommandLineRun.h"
#include "console/LineDisplay.h"
#include "console/LiveTerminal.h"
#include "console/TerminalDisplay.h"
#include "console/TextConsole.h"
#include "conversion/ConversionRun.h"
#include "conversion/ErrorTrap.h"
#include "conversion/OpenFiles.h"
#include "platform/Failure.h"
#include "platform/HostFile.h"
#include "platform/LineKeyboard.h"
#include "platform/Output.h"
#include "platform/PosixTerminal.h"
#include "platform/Signals.h"
#include "platform/StreamChannels.h"
#include "platform/TerminalKeyboard.h"

namespace vantrel {
namespace {

// Where the 25 rows lie on the terminal and where its cursor stands.
struct Layout {
    TerminalDisplay::Placement placement;
    int startColumn;
    int terminalColumns;
};

// Asked of a terminal in raw mode; one that does not answer is taken as 25 rows of 80 with the
// cursor at the start of its last row.
Layout askTerminal(PosixTerminal& terminal) {
    const auto size = terminal.windowSize().value_or(PosixTerminal::Size{25, 80});
    const auto cursor = terminal.cursorPosition().value_or(PosixTerminal::Position{size.rows, 1});
    return {TerminalDisplay::place(size.rows, cursor.row), cursor.column, size.columns};
}

// The display of the screen on standard output, and where the screen's cursor starts.
struct Shown {
    std::unique_ptr<LiveTerminal> terminal;  // behind a terminal's display, which outlives it
    std::unique_ptr<Display> display;
    int startRow;
    int startColumn;
};

// The terminal's display when standard output is a terminal, laid out by what the keyboard's
// terminal, or else the controlling terminal, answers; line mode otherwise.
Shown pickDisplay(std::optional<PosixTerminal>& keyTerminal, const Display::Output& output) {
    if (!PosixTerminal::isTerminal(STDOUT_FILENO)) {
        return {nullptr, std::make_unique<LineDisplay>(output), Screen::windowRows, 1};
    }
    Layout layout{{Screen::rows, 0, Screen::windowRows}, 1, Screen::columns};
    if (keyTerminal) {
        layout = askTerminal(*keyTerminal);
    } else if (auto controlling = PosixTerminal::openControllingTerminal()) {
        PosixTerminal queried(controlling->get());
        layout = askTerminal(queried);
    }
    auto terminal =
        std::make_unique<LiveTerminal>(keyTerminal ? &*keyTerminal : nullptr, STDOUT_FILENO);
    auto display = std::make_unique<TerminalDisplay>(output, layout.placement,
                                                     layout.terminalColumns,
                                                     std::chrono::steady_clock::now, terminal.get());
    return {std::move(terminal), std::move(display), layout.placement.startRow,
            layout.startColumn};
}

// Keys from the terminal in raw mode, or else one reply per line of standard input.
std::unique_ptr<Keyboard> pickKeyboard(std::optional<PosixTerminal>& keyTerminal) {
    if (keyTerminal) return std::make_unique<TerminalKeyboard>(*keyTerminal);
    return std::make_unique<LineKeyboard>(STDIN_FILENO);
}

ConsoleDevices wireDevices(TextConsole& console) {
    return {
        .writeScreen = [&console](std::string_view bytes) { console.writeBytes(bytes); },
        .showScreen = [&console] { console.flush(); },
        .readKeyboard = [&console] { return console.readRawByte(); },
        .writeConsole = [&console](std::string_view bytes) { console.writeThrough(bytes); },
    };
}

// Standard error is the very terminal that shows the screen, where a line of text would break
// into it.
bool errorsShowOnTheScreen() {
    if (!PosixTerminal::isTerminal(STDOUT_FILENO) || !PosixTerminal::isTerminal(STDERR_FILENO)) {
        return false;
    }
    const auto output = HostFile::statusOf(STDOUT_FILENO);
    const auto errors = HostFile::statusOf(STDERR_FILENO);
    return output && errors && output->identity == errors->identity;
}

// The host's reason for a failure where it gave one, else the failure's own name.
std::string reasonOf(const Failure& failure) {
    return failure.systemError() != 0 ? std::strerror(failure.systemError()) : failure.what();
}

// A line to standard error; one that cannot be written there is lost, and the run goes on.
void logError(std::string_view line) {
    try {
        writeAll(STDERR_FILENO, line);
    } catch (const Failure&) {
    }
}

Ending runDialogue(const Command& command) {
    holdClosedStandardStreams();
    const SignalGuard signals;
    std::optional<PosixTerminal> keyTerminal;
    if (PosixTerminal::isTerminal(STDIN_FILENO)) keyTerminal.emplace(STDIN_FILENO);
    // The screen cannot tell that it cannot be written (standard output closed, a full disk):
    // its first failure is told on standard error once the run has ended, in place of the
    // failures it brings about.
    std::optional<Failure> screenFailure;
    const Display::Output output = [&screenFailure](std::string_view bytes) {
        try {
            writeAll(STDOUT_FILENO, bytes);
        } catch (const Failure& failure) {
            if (!screenFailure) screenFailure = failure;
            throw;
        }
    };
    const Shown shown = pickDisplay(keyTerminal, output);
    const std::unique_ptr<Keyboard> keyboard = pickKeyboard(keyTerminal);
    TextConsole console(*shown.display, *keyboard, shown.startRow, shown.startColumn);
    // A resize or a stop that comes while a key is awaited is acted on at once.
    if (auto* keys = dynamic_cast<TerminalKeyboard*>(keyboard.get()); keys && shown.terminal) {
        keys->onTerminalSignal([&console] { console.refresh(); });
    }
    const ConsoleDevices devices = wireDevices(console);
    OpenFiles files(devices);
    files.source().setLineEnds(command.lineEnds.value_or(LineEnds::Dos));
    const bool interactive = keyTerminal && PosixTerminal::isTerminal(STDOUT_FILENO);
    ErrorTrap trap(console, files, *keyboard, interactive);
    ConversionRun run(settings::texts, console, files, trap, command.output);
    if (!errorsShowOnTheScreen()) {
        run.logFailuresTo([&screenFailure](std::string_view line) {
            if (!screenFailure) logError(line);
        });
    }
    Ending ending = run.run();
    if (screenFailure) {
        logError("vantrel: the screen cannot be written to standard output: " +
                 reasonOf(*screenFailure) + "\n");
    }
    return ending;
}

// The conversion of named files; its exit status, or the signal that ended it.
Ending runCommandLine(const Command& command, int& status) {
    holdClosedStandardStreams();
    const SignalGuard signals(SignalGuard::Break::Terminates);
    Ending ending = attempt([&] { status = CommandLineRun(command).run(); });
    if (ending.way == Ending::Way::Failed) status = 1;  // out of memory, an internal failure
    return ending;
}

// --help and --version: the text on standard output, or why it could not be written there.
int print(const std::string& text) {
    try {
        writeAll(STDOUT_FILENO, text);
        return 0;
    } catch (const Failure& failure) {
        writeAll(STDERR_FILENO, "vantrel: write error: " + reasonOf(failure) + "\n");
        return 1;
    }
}

int usageError(const UsageError& error) {
    writeAll(STDERR_FILENO, "vantrel: " + error.message +
                                "\nTry 'vantrel --help' for more information.\n");
    return 2;
}

}  // namespace
}  // namespace vantrel

// The host objects are gone, the terminal given back, before the process dies of a signal.
int main(int argc, char** argv) {
    using namespace vantrel;
    Command command;
    try {
        command = parseCommandLine({argv + 1, static_cast<std::size_t>(argc - 1)});
    } catch (const UsageError& error) {
        return usageError(error);
    }
    int status = 0;
    Ending ending;
    switch (command.action) {
    case Command::Action::Help: return print(helpText());
    case Command::Action::Version: return print(versionText());
    case Command::Action::Dialogue: ending = runDialogue(command); break;
    case Command::Action::Convert: ending = runCommandLine(command, status); break;
    }
    if (ending.signal != 0) dieOf(ending.signal);
    return status;
}
