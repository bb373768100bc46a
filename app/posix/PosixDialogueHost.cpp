// The dialogue's host on POSIX: a terminal in raw mode, laid out by what it answers, or line
// mode for what is not a terminal.

#include <unistd.h>

#include <chrono>
#include <optional>

#include "app/Dialogue.h"
#include "console/LineDisplay.h"
#include "console/TerminalDisplay.h"
#include "console/posix/LiveTerminal.h"
#include "platform/HostFile.h"
#include "platform/LineKeyboard.h"
#include "platform/posix/PosixTerminal.h"
#include "platform/posix/TerminalKeyboard.h"

namespace vantrel {
namespace {

// Where the 25 rows lie on the terminal and where its cursor stands.
struct Layout {
    Placement placement;
    int startColumn;
    int terminalColumns;
};

// Asked of a terminal in raw mode; one that does not answer is taken as 25 rows of 80 with the
// cursor at the start of its last row.
Layout askTerminal(PosixTerminal& terminal) {
    const auto size = terminal.windowSize().value_or(PosixTerminal::Size{25, 80});
    const auto cursor = terminal.cursorPosition().value_or(PosixTerminal::Position{size.rows, 1});
    return {placeScreen(size.rows, cursor.row), cursor.column, size.columns};
}

// The display of the screen on standard output, and where the screen's cursor starts.
struct Shown {
    std::unique_ptr<LiveTerminal> terminal;  // behind a terminal's display, which outlives it
    std::unique_ptr<Display> display;
    int startRow = Screen::windowRows;
    int startColumn = 1;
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
    auto display =
        std::make_unique<TerminalDisplay>(output, layout.placement, layout.terminalColumns,
                                          std::chrono::steady_clock::now, terminal.get());
    return {std::move(terminal), std::move(display), layout.placement.startRow, layout.startColumn};
}

// Keys from the terminal in raw mode, or else one reply per line of standard input.
std::unique_ptr<Keyboard> pickKeyboard(std::optional<PosixTerminal>& keyTerminal) {
    if (keyTerminal) return std::make_unique<TerminalKeyboard>(*keyTerminal);
    return std::make_unique<LineKeyboard>(STDIN_FILENO);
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

class PosixDialogueHost final : public DialogueHost {
public:
    explicit PosixDialogueHost(const Display::Output& output) {
        if (PosixTerminal::isTerminal(STDIN_FILENO)) keyTerminal_.emplace(STDIN_FILENO);
        shown_ = pickDisplay(keyTerminal_, output);
        keyboard_ = pickKeyboard(keyTerminal_);
    }

    Display& display() override { return *shown_.display; }
    Keyboard& keyboard() override { return *keyboard_; }
    int startRow() const override { return shown_.startRow; }
    int startColumn() const override { return shown_.startColumn; }
    bool interactive() const override {
        return keyTerminal_ && PosixTerminal::isTerminal(STDOUT_FILENO);
    }
    bool errorsShowOnTheScreen() const override { return vantrel::errorsShowOnTheScreen(); }

private:
    std::optional<PosixTerminal> keyTerminal_;
    Shown shown_;
    std::unique_ptr<Keyboard> keyboard_;
};

}  // namespace

std::unique_ptr<DialogueHost> DialogueHost::open(const Display::Output& output) {
    return std::make_unique<PosixDialogueHost>(output);
}

}  // namespace vantrel
