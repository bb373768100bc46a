#include "platform/StandardStreams.h"

#include <fcntl.h>
#include <io.h>

#include <initializer_list>

namespace vantrel {

void prepareStandardStreams() {
    for (int fd : {0, 1, 2}) {
        if (_get_osfhandle(fd) < 0) {
            // The lowest free number is the one that is missing; NUL opened the other way round
            // fails every use, as a closed descriptor would.
            const int held = _open("NUL", (fd == 0 ? _O_WRONLY : _O_RDONLY) | _O_BINARY);
            if (held >= 0 && held != fd) _close(held);
        }
        _setmode(fd, _O_BINARY);
    }
}

}  // namespace vantrel
