#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <utility>

#include "platform/ConsoleCells.h"

namespace vantrel {

// Where the console's rows and columns lie in its screen buffer: on the window as it was when
// the drawing began or last followed it, so that a user who scrolls the window back moves no
// drawing. The window is followed when its size changes and after printed bytes moved it.
class ConsoleArea {
public:
    void anchor(const SMALL_RECT& window) { area_ = window; }
    void follow(const SMALL_RECT& window) {
        if (window.Right - window.Left != area_.Right - area_.Left ||
            window.Bottom - window.Top != area_.Bottom - area_.Top) {
            anchor(window);
        }
    }

    int rows() const { return area_.Bottom - area_.Top + 1; }
    int columns() const { return area_.Right - area_.Left + 1; }
    COORD cell(int row, int column) const {
        return {static_cast<SHORT>(area_.Left + column - 1),
                static_cast<SHORT>(area_.Top + row - 1)};
    }
    // The row and column of a cell of the buffer.
    std::pair<int, int> position(COORD at) const {
        return {at.Y - area_.Top + 1, at.X - area_.Left + 1};
    }

private:
    SMALL_RECT area_{};
};

// The process's console for the object's life: keys arrive one by one without echo, line
// editing or Ctrl+C processing, and the screen is drawn through the console API. The
// destructor gives back the modes, the cursor and the colours it found.
class WindowsConsole final : public ConsoleCells {
public:
    static bool isConsole(int fd);

    // Fails with DeviceIoError when standard output is no console.
    WindowsConsole();
    ~WindowsConsole() override;
    WindowsConsole(const WindowsConsole&) = delete;
    WindowsConsole& operator=(const WindowsConsole&) = delete;

    HANDLE input() const { return input_; }

    int rows() const override;
    int columns() const override;
    void write(int row, int column, std::u16string_view text) override;
    void scrollUp(int top, int bottom, int lines) override;
    void placeCursor(int row, int column, Cursor cursor) override;
    void bell() override;
    void print(std::string_view bytes) override;
    std::pair<int, int> cursorPosition() const override;

private:
    CONSOLE_SCREEN_BUFFER_INFO info() const;
    // The area, having followed the window where it is to.
    const ConsoleArea& area() const;

    HANDLE input_;
    HANDLE output_;
    std::optional<DWORD> inputMode_;
    DWORD outputMode_ = 0;
    CONSOLE_CURSOR_INFO cursorInfo_{};
    WORD attributes_ = 0;
    std::wstring printed_;  // the characters of the bytes print() passes on
    mutable ConsoleArea area_;
};

}  // namespace vantrel
