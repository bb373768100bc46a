#pragma once
// What the command line asks of the terminal behind a standard stream.

#include <optional>

namespace vantrel::terminal {

// The stream is a terminal that acts on escape sequences (on Windows, a console whose mode
// says so).
bool takesEscapes(int fd);

// Its width; nothing when it does not tell.
std::optional<int> columns(int fd);

}  // namespace vantrel::terminal
