#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "console/Display.h"
#include "console/LineEditor.h"
#include "console/Screen.h"
#include "platform/Keyboard.h"
#include "platform/Signals.h"

namespace vantrel {

// Thrown by readReply when a reply prepared in advance (piped, not typed by a person) holds a
// key that the editor refuses: nobody hears the bell, and the reply as the editor left it was
// never given.
struct RefusedReply {
    std::string reason;
};

// The screen and keyboard as the program uses them: output at the cursor and prompted replies.
// Not copyable, as the screen's hook holds `this`; it owns nothing a destructor would release.
// NOLINTNEXTLINE(cppcoreguidelines-special-member-functions)
class TextConsole {
public:
    // The cursor starts at that screen position, which is where the display's cursor stands.
    TextConsole(Display& display, Keyboard& keyboard, int startRow, int startColumn);
    TextConsole(const TextConsole&) = delete;
    TextConsole& operator=(const TextConsole&) = delete;

    // Writes one item at the cursor after the fit rule.
    void print(std::string_view text) {
        screen_.print(text);
        display_.itemWritten(screen_);
    }
    // As `cells` times the items cursor-left, blank, cursor-left: blanks the cells behind the
    // cursor and goes back onto the first of them, across a row's edge as those items would.
    void blankBack(int cells);
    void printLine(std::string_view text);
    void lineEnd();
    // Fails with IllegalFunctionCall outside the screen; the cursor then stays.
    void locate(int row, int column);
    int cursorRow() const { return screen_.cursorRow(); }

    // Writes the prompt, lets the user type and edit a reply and returns its one item. A reply
    // that is refused is asked for again after "Redo from start". Throws BreakRequested on a
    // break while typing and RefusedReply as told above; fails with InputPastEnd when the
    // keyboard's input ends.
    std::string readReply(std::string_view prompt);

    // Writes bytes at the cursor by the byte rules alone, without the fit rule.
    void writeBytes(std::string_view bytes);

    // Sends bytes to the console's output as they are, after what the screen holds so far.
    void writeThrough(std::string_view bytes) { display_.writeThrough(screen_, bytes); }

    // The keyboard read as a file: its next raw byte, the screen shown with the cursor while it
    // is awaited (and shown anew whenever the terminal changes meanwhile); nothing when the
    // input has ended.
    std::optional<unsigned char> readRawByte();

    // Shows the screen with the cursor and waits for one key of any kind, without echo.
    void awaitAnyKey();

    void flush();
    void finish();

    const Screen& screen() const { return screen_; }

private:
    static constexpr int maxEchoRows = 5;  // 255 characters from column 80, and the cursor

    std::string typeReply(std::string_view prompt);
    void startEcho();
    void showEcho(const LineEditor& editor);
    void addEchoRow();
    void moveToEcho(std::size_t index);

    Display& display_;
    Keyboard& keyboard_;
    Screen screen_;
    // Where the reply being typed stands: its first character's column and the row of each
    // 80 columns of it, which need not follow each other when the window scrolls.
    int echoColumn_ = 1;
    std::array<int, maxEchoRows> echoRows_{};
    int echoRowCount_ = 0;
    std::string echoShown_;
};

}  // namespace vantrel
