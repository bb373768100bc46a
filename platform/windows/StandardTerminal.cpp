#include "platform/StandardTerminal.h"

#include <io.h>
#include <windows.h>

namespace vantrel::terminal {
namespace {

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

}  // namespace

// Windows 10 and later act on escape sequences in a console once the mode says so; a console
// that refuses the mode shows them as text.
bool takesEscapes(int fd) {
    DWORD mode = 0;
    if (!GetConsoleMode(handleOf(fd), &mode)) return false;
    if (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) return true;
    return SetConsoleMode(handleOf(fd), mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) &&
           GetConsoleMode(handleOf(fd), &mode) && (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

std::optional<int> columns(int fd) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(handleOf(fd), &info)) return std::nullopt;
    return info.srWindow.Right - info.srWindow.Left + 1;
}

}  // namespace vantrel::terminal
