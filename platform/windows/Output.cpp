#include "platform/Output.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <mutex>

#include "platform/Failure.h"
#include "platform/Signals.h"
#include "platform/SystemError.h"
#include "platform/windows/ConsoleText.h"
#include "platform/windows/WindowsHost.h"

namespace vantrel {
namespace {

// The standard streams' text, for when they are a console; a character cut by the end of one
// write is finished by the next.
struct ConsoleStreams {
    std::mutex mutex;
    std::array<windows::ConsoleTextDecoder, 3> decoders;
    std::wstring units;
};

ConsoleStreams& consoleStreams() {
    static ConsoleStreams streams;
    return streams;
}

bool isConsole(HANDLE handle) {
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

// WriteFile on the descriptor's handle, so the C library's text mode never sees the bytes; a
// console is written its characters.
void writeAll(int fd, std::string_view bytes) {
    HANDLE handle = windows::handleOf(fd);
    if (handle == INVALID_HANDLE_VALUE) failSystem(DeviceIoError, EBADF);
    if (fd >= 0 && fd <= 2 && isConsole(handle)) {
        throwIfSignalled();
        ConsoleStreams& streams = consoleStreams();
        const std::lock_guard lock(streams.mutex);
        streams.decoders[static_cast<std::size_t>(fd)].decode(bytes, streams.units);
        windows::writeConsole(handle, streams.units);
        return;
    }
    while (!bytes.empty()) {
        throwIfSignalled();
        // A console takes at most about 64 KiB in one call.
        const auto piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 32768));
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data(), piece, &written, nullptr) || written == 0) {
            throwIfSignalled();  // a control event cut the wait short
            const int error = windows::errnoFor(GetLastError());
            failForError(error, DeviceIoError, HostCall::Write);
        }
        bytes.remove_prefix(written);
    }
}

void setConsoleText(int fd, ConsoleText text) {
    if (fd < 0 || fd > 2) return;
    ConsoleStreams& streams = consoleStreams();
    const std::lock_guard lock(streams.mutex);
    streams.decoders[static_cast<std::size_t>(fd)].setText(text);
}

}  // namespace vantrel
