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
    const CONSOLE_SCREEN_BUFFER_INFO buffer = info();
    attributes_ = buffer.wAttributes;
    area_.anchor(buffer.srWindow);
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

const ConsoleArea& WindowsConsole::area() const {
    area_.follow(info().srWindow);
    return area_;
}

std::pair<int, int> WindowsConsole::cursorPosition() const {
    return area().position(info().dwCursorPosition);
}

int WindowsConsole::rows() const { return area().rows(); }

int WindowsConsole::columns() const { return area().columns(); }

void WindowsConsole::write(int row, int column, std::u16string_view text) {
    const COORD at = area().cell(row, column);
    DWORD done = 0;
    const auto length = static_cast<DWORD>(text.size());
    WriteConsoleOutputCharacterW(output_, reinterpret_cast<const wchar_t*>(text.data()), length, at,
                                 &done);
    FillConsoleOutputAttribute(output_, lightGreyOnBlack, length, at, &done);
}

void WindowsConsole::scrollUp(int top, int bottom, int lines) {
    const ConsoleArea& cells = area();
    const SHORT left = cells.cell(1, 1).X;
    const SHORT right = cells.cell(1, cells.columns()).X;
    const auto bufferRow = [&](int row) { return cells.cell(row, 1).Y; };
    const SMALL_RECT region{left, bufferRow(top), right, bufferRow(bottom)};
    CHAR_INFO blank{};
    blank.Char.UnicodeChar = L' ';
    blank.Attributes = lightGreyOnBlack;
    // The rows that stay are moved to the region's top, rather than the whole region above
    // it: a destination outside the buffer is refused by some consoles. Clipped to the region,
    // the rows above and below it stay as they are; the rows left behind are blanked.
    if (lines <= bottom - top) {
        const SMALL_RECT moved{left, bufferRow(top + lines), right, bufferRow(bottom)};
        ScrollConsoleScreenBufferW(output_, &moved, &region, {left, region.Top}, &blank);
        return;
    }
    const auto width = static_cast<DWORD>(cells.columns());
    for (int row = top; row <= bottom; ++row) {
        DWORD done = 0;
        FillConsoleOutputCharacterW(output_, L' ', width, {left, bufferRow(row)}, &done);
        FillConsoleOutputAttribute(output_, lightGreyOnBlack, width, {left, bufferRow(row)}, &done);
    }
}

void WindowsConsole::placeCursor(int row, int column, Cursor cursor) {
    // A blinking block while inserting, an underline while overtyping, as on a PC.
    const CONSOLE_CURSOR_INFO shape{cursor == Cursor::Block ? 100u : 25u, cursor != Cursor::Hidden};
    SetConsoleCursorInfo(output_, &shape);
    SetConsoleCursorPosition(output_, area().cell(row, column));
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
    area_.anchor(info().srWindow);  // the window has followed the bytes
    SetConsoleTextAttribute(output_, lightGreyOnBlack);
}

}  // namespace vantrel
