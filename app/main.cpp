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
        Layout layout{{Screen::rows, 0, Screen::windowRows}, 1, Screen::columns};
        if (keyTerminal) {
            layout = askTerminal(*keyTerminal);
        } else if (auto controlling = PosixTerminal::openControllingTerminal()) {
            PosixTerminal queried(controlling->get());
            layout = askTerminal(queried);
        }
        startRow = layout.placement.startRow;
        startColumn = layout.startColumn;
        display = std::make_unique<TerminalDisplay>(output, layout.placement,
                                                    layout.terminalColumns);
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
        .writeScreen = [&console](std::string_view bytes) { console.writeBytes(bytes); },
        .showScreen = [&console] { console.flush(); },
        .readKeyboard = [&keyboard] { return keyboard->readByte(); },
        .consoleOutputFd = STDOUT_FILENO,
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
