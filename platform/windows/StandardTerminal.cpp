#include "platform/StandardTerminal.h"

#include <windows.h>

#include "platform/windows/WindowsHost.h"

namespace vantrel::terminal {

const std::string_view userInput = "CONIN$";
const std::string_view userOutput = "CONOUT$";

using windows::handleOf;

// A console acts on escape sequences when its mode says so, as Windows Terminal sets it. The
// mode is only looked at: it belongs to the console, which other programs share.
bool takesEscapes(int fd) {
    DWORD mode = 0;
    return GetConsoleMode(handleOf(fd), &mode) && (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

std::optional<int> columns(int fd) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(handleOf(fd), &info)) return std::nullopt;
    return info.srWindow.Right - info.srWindow.Left + 1;
}

}  // namespace vantrel::terminal
