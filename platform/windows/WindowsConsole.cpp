#include "platform/windows/WindowsConsole.h"

#include "platform/Failure.h"
#include "platform/windows/ConsoleText.h"
#include "platform/windows/WindowsHost.h"

namespace vantrel {
namespace {

constexpr WORD lightGreyOnBlack = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;

}  // namespace

bool WindowsConsole::isConsole(int fd) {
    DWORD mode = 0;
    return GetConsoleMode(windows::handleOf(fd), &mode) != 0;
}

WindowsConsole::WindowsConsole()
    : input_(GetStdHandle(STD_INPUT_HANDLE)), output_(GetStdHandle(STD_OUTPUT_HANDLE)) {
    if (!GetConsoleMode(output_, &outputMode_) || !GetConsoleCursorInfo(output_, &cursorInfo_)) {
        fail(DeviceIoError);
    }
    attributes_ = info().wAttributes;
    DWORD mode = 0;
    if (GetConsoleMode(input_, &mode)) {
        inputMode_ = mode;
        // Ctrl+C as a key, no echo, no line editing; ENABLE_EXTENDED_FLAGS with quick edit off,
        // so that a click does not stop the program while text is selected.
        SetConsoleMode(input_, ENABLE_EXTENDED_FLAGS | ENABLE_WINDOW_INPUT);
    }
}

WindowsConsole::~WindowsConsole() {
    if (inputMode_) SetConsoleMode(input_, *inputMode_);
    SetConsoleMode(output_, outputMode_);
    SetConsoleCursorInfo(output_, &cursorInfo_);
    SetConsoleTextAttribute(output_, attributes_);
}

CONSOLE_SCREEN_BUFFER_INFO WindowsConsole::info() const {
    CONSOLE_SCREEN_BUFFER_INFO buffer{};
    if (!GetConsoleScreenBufferInfo(output_, &buffer)) fail(DeviceIoError);
    return buffer;
}

std::pair<int, int> WindowsConsole::cursorPosition() const {
    const CONSOLE_SCREEN_BUFFER_INFO buffer = info();
    return {buffer.dwCursorPosition.Y - buffer.srWindow.Top + 1,
            buffer.dwCursorPosition.X - buffer.srWindow.Left + 1};
}

int WindowsConsole::rows() const {
    const SMALL_RECT window = info().srWindow;
    return window.Bottom - window.Top + 1;
}

int WindowsConsole::columns() const {
    const SMALL_RECT window = info().srWindow;
    return window.Right - window.Left + 1;
}

COORD WindowsConsole::cell(int row, int column) const {
    const SMALL_RECT window = info().srWindow;
    return {static_cast<SHORT>(window.Left + column - 1), static_cast<SHORT>(window.Top + row - 1)};
}

void WindowsConsole::write(int row, int column, std::u16string_view text) {
    const COORD at = cell(row, column);
    DWORD done = 0;
    const auto length = static_cast<DWORD>(text.size());
    WriteConsoleOutputCharacterW(output_, reinterpret_cast<const wchar_t*>(text.data()), length, at,
                                 &done);
    FillConsoleOutputAttribute(output_, lightGreyOnBlack, length, at, &done);
}

void WindowsConsole::scrollUp(int top, int bottom, int lines) {
    const SMALL_RECT window = info().srWindow;
    const auto bufferRow = [&](int row) { return static_cast<SHORT>(window.Top + row - 1); };
    const SMALL_RECT region{window.Left, bufferRow(top), window.Right, bufferRow(bottom)};
    CHAR_INFO blank{};
    blank.Char.UnicodeChar = L' ';
    blank.Attributes = lightGreyOnBlack;
    // The rows that stay are moved to the region's top, rather than the whole region above
    // it: a destination outside the buffer is refused by some consoles. Clipped to the region,
    // the rows above and below it stay as they are; the rows left behind are blanked.
    if (lines <= bottom - top) {
        const SMALL_RECT moved{window.Left, bufferRow(top + lines), window.Right,
                               bufferRow(bottom)};
        ScrollConsoleScreenBufferW(output_, &moved, &region, {window.Left, region.Top}, &blank);
        return;
    }
    const int columns = window.Right - window.Left + 1;
    const auto width = static_cast<DWORD>(columns);
    for (int row = top; row <= bottom; ++row) {
        DWORD done = 0;
        FillConsoleOutputCharacterW(output_, L' ', width, {window.Left, bufferRow(row)}, &done);
        FillConsoleOutputAttribute(output_, lightGreyOnBlack, width, {window.Left, bufferRow(row)},
                                   &done);
    }
}

void WindowsConsole::placeCursor(int row, int column, Cursor cursor) {
    // A blinking block while inserting, an underline while overtyping, as on a PC.
    const CONSOLE_CURSOR_INFO shape{cursor == Cursor::Block ? 100u : 25u, cursor != Cursor::Hidden};
    SetConsoleCursorInfo(output_, &shape);
    SetConsoleCursorPosition(output_, cell(row, column));
}

// BEL written to the console sounds it, whatever else the modes say.
void WindowsConsole::bell() {
    DWORD done = 0;
    WriteConsoleW(output_, L"\a", 1, &done, nullptr);
}

// The bytes are a file's, in code page 437 with its escape sequences: the console is given their
// characters and, where it can (Windows 10 and later), acts on the sequences.
void WindowsConsole::print(std::string_view bytes) {
    windows::ConsoleTextDecoder decoder(ConsoleText::Cp437);
    decoder.decode(bytes, printed_);
    windows::writeConsole(output_, printed_);
    SetConsoleTextAttribute(output_, lightGreyOnBlack);
}

}  // namespace vantrel
