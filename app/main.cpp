// Vantrel's entry: builds the host objects for the terminal (or for line mode when standard
// output is not one), hands them to the conversion run, and ends the process the way the run
// asked for.

#include <unistd.h>

#include <memory>
#include <optional>

#include "console/LineDisplay.h"
#include "console/TerminalDisplay.h"
#include "console/TextConsole.h"
#include "conversion/ConversionRun.h"
#include "conversion/ErrorTrap.h"
#include "conversion/OpenFiles.h"
#include "platform/Failure.h"
#include "platform/LineKeyboard.h"
#include "platform/Output.h"
#include "platform/PosixTerminal.h"
#include "platform/Signals.h"
#include "platform/TerminalKeyboard.h"

namespace vantrel {
namespace {

// Where the 25 rows lie on the terminal, asked of the controlling terminal in raw mode.
TerminalDisplay::Placement placeOnTerminal(PosixTerminal& terminal, int& startColumn,
                                           int& terminalColumns) {
    const auto size = terminal.windowSize().value_or(PosixTerminal::Size{25, 80});
    const auto cursor = terminal.cursorPosition().value_or(PosixTerminal::Position{size.rows, 1});
    startColumn = cursor.column;
    terminalColumns = size.columns;
    return TerminalDisplay::place(size.rows, cursor.row);
}

// Runs the program; the terminating signal that ended it, or 0.
int runProgram() {
    SignalGuard signals;
    const bool inputIsTerminal = PosixTerminal::isTerminal(STDIN_FILENO);
    const bool outputIsTerminal = PosixTerminal::isTerminal(STDOUT_FILENO);

    std::optional<PosixTerminal> keyTerminal;
    if (inputIsTerminal) keyTerminal.emplace(STDIN_FILENO);

    const Display::Output output = [](std::string_view bytes) { writeAll(STDOUT_FILENO, bytes); };
    std::unique_ptr<Display> display;
    int startRow = Screen::windowRows;
    int startColumn = 1;
    if (outputIsTerminal) {
        int terminalColumns = Screen::columns;
        TerminalDisplay::Placement placement{Screen::rows, 0, Screen::windowRows};
        if (keyTerminal) {
            placement = placeOnTerminal(*keyTerminal, startColumn, terminalColumns);
        } else if (auto controlling = PosixTerminal::openControllingTerminal()) {
            PosixTerminal queried(controlling->get());
            placement = placeOnTerminal(queried, startColumn, terminalColumns);
        }
        startRow = placement.startRow;
        display = std::make_unique<TerminalDisplay>(output, placement, terminalColumns);
    } else {
        display = std::make_unique<LineDisplay>(output);
    }

    std::unique_ptr<Keyboard> keyboard;
    if (keyTerminal) {
        keyboard = std::make_unique<TerminalKeyboard>(*keyTerminal);
    } else {
        keyboard = std::make_unique<LineKeyboard>(STDIN_FILENO);
    }

    TextConsole console(*display, *keyboard, startRow, startColumn);
    const ConsoleDevices devices{
        [&console](std::string_view bytes) { console.writeBytes(bytes); },
        [&console] { console.flush(); },
        [&keyboard] { return keyboard->readByte(); },
        STDOUT_FILENO,
    };
    OpenFiles files(devices);
    ErrorTrap trap(console, files, *keyboard, inputIsTerminal && outputIsTerminal);
    // Ends as the end of the run does, quietly: what was converted reaches the file and the
    // terminal is given back.
    const auto endQuietly = [&] {
        try {
            files.closeAll();
        } catch (const Failure&) {
        }
        try {
            console.finish();
        } catch (...) {
        }
    };
    try {
        ConversionRun(console, files, trap).run();
    } catch (const Terminated& terminated) {
        endQuietly();
        return terminated.signal;
    } catch (const Failure&) {
        endQuietly();  // the screen itself failed while the run ended
    }
    return 0;
}

}  // namespace
}  // namespace vantrel

int main() {
    const int signal = vantrel::runProgram();
    if (signal != 0) vantrel::dieOf(signal);
    return 0;
}
