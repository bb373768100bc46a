#include "platform/Output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Failure.h"
#include "platform/Signals.h"
#include "platform/SystemError.h"
#include "platform/posix/PosixSignals.h"

namespace vantrel {

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            // A write cut short by a signal into a full pipe or FIFO returns what it wrote:
            // the signal ends the run here rather than once the reader takes the rest.
            if (!bytes.empty()) throwIfSignalled();
            continue;
        }
        const int error = written < 0 ? errno : 0;
        // EPIPE comes with SIGPIPE. A broken pipe ends the program, as it ends any filter, only
        // where the program's own output goes; on any other descriptor, such as a FIFO target
        // whose reader has gone, it is a write failure like any other.
        if (error == EPIPE && fd != STDOUT_FILENO && fd != STDERR_FILENO) forgetBrokenPipe();
        throwIfSignalled();  // EINTR comes with the signal that caused it
        if (error == EINTR) continue;
        if (error == EAGAIN || error == EWOULDBLOCK) {
            // Another program may have left the shared terminal or pipe non-blocking.
            pollfd ready{fd, POLLOUT, 0};
            ::poll(&ready, 1, -1);
            continue;
        }
        failForError(error, DeviceIoError, HostCall::Write);
    }
}

// The terminal reads the bytes by its own locale.
void setConsoleText(int /*fd*/, ConsoleText /*text*/) {}

}  // namespace vantrel
