#pragma once
// What the command line asks of the terminal behind a standard stream.

#include <optional>
#include <string_view>

namespace vantrel::terminal {

// What opens the user's own terminal, for reading and for writing, whatever the standard streams
// lead to: where a question to the user is asked.
extern const std::string_view userInput;
extern const std::string_view userOutput;

// The stream is a terminal that acts on escape sequences (on Windows, a console whose mode
// says so).
bool takesEscapes(int fd);

// Its width; nothing when it does not tell.
std::optional<int> columns(int fd);

}  // namespace vantrel::terminal
