#include "platform/Output.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>

#include "platform/Failure.h"
#include "platform/Signals.h"
#include "platform/windows/WindowsHost.h"

namespace vantrel {

// WriteFile on the descriptor's handle: the C library's text mode never sees the bytes.
void writeAll(int fd, std::string_view bytes) {
    HANDLE handle = windows::handleOf(fd);
    if (handle == INVALID_HANDLE_VALUE) failSystem(DeviceIoError, EBADF);
    while (!bytes.empty()) {
        throwIfSignalled();
        // A console takes at most about 64 KiB in one call.
        const auto piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 32768));
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data(), piece, &written, nullptr) || written == 0) {
            throwIfSignalled();  // a control event cut the wait short
            const int error = windows::errnoFor(GetLastError());
            failSystem(error == ENOSPC || error == EFBIG ? DiskFull : DeviceIoError, error);
        }
        bytes.remove_prefix(written);
    }
}

}  // namespace vantrel
