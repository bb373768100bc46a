#include "platform/Output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Failure.h"
#include "platform/Signals.h"

namespace vantrel {

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        const int error = written < 0 ? errno : 0;
        throwIfSignalled();  // EPIPE comes with SIGPIPE, EINTR with the signal that caused it
        if (error == EINTR) continue;
        if (error == EAGAIN || error == EWOULDBLOCK) {
            // Another program may have left the shared terminal or pipe non-blocking.
            pollfd ready{fd, POLLOUT, 0};
            ::poll(&ready, 1, -1);
            continue;
        }
        failSystem(error == ENOSPC || error == EDQUOT || error == EFBIG ? DiskFull : DeviceIoError,
                   error);
    }
}

}  // namespace vantrel
