#pragma once
// The dialogue: the conversion run on the host's screen and keyboard.

#include <memory>

#include "app/CommandLine.h"
#include "console/Display.h"
#include "conversion/Ending.h"
#include "platform/Keyboard.h"

namespace vantrel {

// The screen, the keyboard and the state of the terminal (or console) behind them, as this host
// provides them; the terminal is given back when the object goes.
class DialogueHost {
public:
    // For standard input and output: the terminal's when they are one, line mode otherwise.
    // A display that sends bytes sends them to `output`.
    static std::unique_ptr<DialogueHost> open(const Display::Output& output);
    virtual ~DialogueHost() = default;

    virtual Display& display() = 0;
    virtual Keyboard& keyboard() = 0;
    // The screen position of the display's cursor at the start.
    virtual int startRow() const = 0;
    virtual int startColumn() const = 0;
    // Keys come from the terminal that shows the screen, so a key can be awaited at the end.
    virtual bool interactive() const = 0;
    // Standard error is the very terminal that shows the screen, where a line of text would
    // break into it.
    virtual bool errorsShowOnTheScreen() const = 0;
};

// Runs the dialogue to its end.
Ending runDialogue(const Command& command);

}  // namespace vantrel
