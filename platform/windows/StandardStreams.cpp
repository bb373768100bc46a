#include <fcntl.h>
#include <io.h>

#include "platform/StreamChannels.h"

namespace vantrel {
namespace {

// The standard streams carry bytes, as on POSIX: no CR put before an LF written, none taken
// away from a CR LF read, and a Ctrl+Z read is a byte like any other.
const bool binaryStreams = [] {
    for (int fd : {0, 1, 2}) _setmode(fd, _O_BINARY);
    return true;
}();

}  // namespace

void holdClosedStandardStreams() {
    for (int fd : {0, 1, 2}) {
        if (_get_osfhandle(fd) >= 0) continue;
        // The lowest free number is the one that is missing; NUL opened the other way round
        // fails every use, as a closed descriptor would.
        const int held = _open("NUL", (fd == 0 ? _O_WRONLY : _O_RDONLY) | _O_BINARY);
        if (held >= 0 && held != fd) _close(held);
    }
}

}  // namespace vantrel
