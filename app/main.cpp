// Vantrel's entry: builds the host objects for the terminal (or for line mode when standard
// output is not one), hands them to the conversion run, and ends the process the way the run
// ended.

#include <unistd.h>

#include <memory>
#include <optional>

#include "BuildSettings.h"
#include "console/LineDisplay.h"
#include "console/TerminalDisplay.h"
#include "console/TextConsole.h"
#include "conversion/ConversionRun.h"
#include "conversion/ErrorTrap.h"
#include "conversion/OpenFiles.h"
#include "platform/LineKeyboard.h"
#include "platform/Output.h"
#include "platform/PosixTerminal.h"
#include "platform/Signals.h"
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
    std::unique_ptr<Display> display;
    int startRow;
    int startColumn;
};

// The terminal's display when standard output is a terminal, laid out by what the keyboard's
// terminal, or else the controlling terminal, answers; line mode otherwise.
Shown pickDisplay(std::optional<PosixTerminal>& keyTerminal) {
    const Display::Output output = [](std::string_view bytes) { writeAll(STDOUT_FILENO, bytes); };
    if (!PosixTerminal::isTerminal(STDOUT_FILENO)) {
        return {std::make_unique<LineDisplay>(output), Screen::windowRows, 1};
    }
    Layout layout{{Screen::rows, 0, Screen::windowRows}, 1, Screen::columns};
    if (keyTerminal) {
        layout = askTerminal(*keyTerminal);
    } else if (auto controlling = PosixTerminal::openControllingTerminal()) {
        PosixTerminal queried(controlling->get());
        layout = askTerminal(queried);
    }
    return {std::make_unique<TerminalDisplay>(output, layout.placement, layout.terminalColumns),
            layout.placement.startRow, layout.startColumn};
}

// Keys from the terminal in raw mode, or else one reply per line of standard input.
std::unique_ptr<Keyboard> pickKeyboard(std::optional<PosixTerminal>& keyTerminal) {
    if (keyTerminal) return std::make_unique<TerminalKeyboard>(*keyTerminal);
    return std::make_unique<LineKeyboard>(STDIN_FILENO);
}

ConsoleDevices wireDevices(TextConsole& console, Keyboard& keyboard) {
    return {
        .writeScreen = [&console](std::string_view bytes) { console.writeBytes(bytes); },
        .showScreen = [&console] { console.flush(); },
        .readKeyboard = [&keyboard] { return keyboard.readByte(); },
        .consoleOutputFd = STDOUT_FILENO,
    };
}

Ending runProgram() {
    const SignalGuard signals;
    std::optional<PosixTerminal> keyTerminal;
    if (PosixTerminal::isTerminal(STDIN_FILENO)) keyTerminal.emplace(STDIN_FILENO);
    const Shown shown = pickDisplay(keyTerminal);
    const std::unique_ptr<Keyboard> keyboard = pickKeyboard(keyTerminal);
    TextConsole console(*shown.display, *keyboard, shown.startRow, shown.startColumn);
    const ConsoleDevices devices = wireDevices(console, *keyboard);
    OpenFiles files(devices);
    const bool interactive = keyTerminal && PosixTerminal::isTerminal(STDOUT_FILENO);
    ErrorTrap trap(console, files, *keyboard, interactive);
    return ConversionRun(settings::texts, console, files, trap).run();
}

}  // namespace
}  // namespace vantrel

// The host objects are gone, the terminal given back, before the process dies of a signal.
int main() {
    const vantrel::Ending ending = vantrel::runProgram();
    if (ending.signal != 0) vantrel::dieOf(ending.signal);
    return 0;
}
