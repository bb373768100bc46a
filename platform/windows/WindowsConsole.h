#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "platform/ConsoleCells.h"

namespace vantrel {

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
    COORD cell(int row, int column) const;

    HANDLE input_;
    HANDLE output_;
    std::optional<DWORD> inputMode_;
    DWORD outputMode_ = 0;
    CONSOLE_CURSOR_INFO cursorInfo_{};
    WORD attributes_ = 0;
    std::wstring printed_;  // the characters of the bytes print() passes on
};

}  // namespace vantrel
