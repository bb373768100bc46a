#include "platform/StandardTerminal.h"

#include "platform/posix/PosixTerminal.h"

namespace vantrel::terminal {

const std::string_view userInput = "/dev/tty";
const std::string_view userOutput = "/dev/tty";

bool takesEscapes(int fd) { return PosixTerminal::isTerminal(fd); }

std::optional<int> columns(int fd) {
    const auto size = PosixTerminal::sizeOf(fd);
    if (!size) return std::nullopt;
    return size->columns;
}

}  // namespace vantrel::terminal
