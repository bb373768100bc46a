// The dialogue's host on Windows: the console drawn through its API when standard output is
// one, line mode otherwise; keys from the console's input records when standard input is the
// console too, replies from lines of standard input otherwise.

#include <optional>

#include "app/Dialogue.h"
#include "console/ConsoleDisplay.h"
#include "console/LineDisplay.h"
#include "platform/LineKeyboard.h"
#include "platform/windows/ConsoleKeyboard.h"
#include "platform/windows/WindowsConsole.h"

namespace vantrel {
namespace {

class WindowsDialogueHost final : public DialogueHost {
public:
    explicit WindowsDialogueHost(const Display::Output& output) {
        if (WindowsConsole::isConsole(1)) {
            console_.emplace();
            const auto [row, column] = console_->cursorPosition();
            const auto placement = placeScreen(console_->rows(), row);
            display_ = std::make_unique<ConsoleDisplay>(*console_, placement);
            startRow_ = placement.startRow;
            startColumn_ = column;
        } else {
            display_ = std::make_unique<LineDisplay>(output);
        }
        if (console_ && WindowsConsole::isConsole(0)) {
            keyboard_ = std::make_unique<ConsoleKeyboard>(console_->input());
        } else {
            keyboard_ = std::make_unique<LineKeyboard>(0);
        }
    }

    Display& display() override { return *display_; }
    Keyboard& keyboard() override { return *keyboard_; }
    int startRow() const override { return startRow_; }
    int startColumn() const override { return startColumn_; }
    bool interactive() const override { return console_ && WindowsConsole::isConsole(0); }
    bool errorsShowOnTheScreen() const override { return console_ && WindowsConsole::isConsole(2); }

private:
    std::optional<WindowsConsole> console_;
    std::unique_ptr<Display> display_;
    std::unique_ptr<Keyboard> keyboard_;
    int startRow_ = Screen::windowRows;
    int startColumn_ = 1;
};

}  // namespace

std::unique_ptr<DialogueHost> DialogueHost::open(const Display::Output& output) {
    return std::make_unique<WindowsDialogueHost>(output);
}

}  // namespace vantrel
