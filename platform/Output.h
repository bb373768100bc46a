#pragma once

#include <string_view>

namespace vantrel {

// Writes all the bytes, however many writes it takes. Fails as a failed write, with the failure
// that the host's error maps to (DiskFull for a full device or a file-size limit); a terminating
// signal during the write throws Terminated; so does a broken pipe on standard output or
// standard error, as SIGPIPE, while on any other descriptor it is a DeviceIoError.
void writeAll(int fd, std::string_view bytes);

// What the bytes written to a console through a descriptor are: text in UTF-8 (unless told
// otherwise: the program's messages) or in code page 437. A Windows console is given the
// characters they stand for; a POSIX terminal takes the bytes as they are.
enum class ConsoleText { Utf8, Cp437 };
void setConsoleText(int fd, ConsoleText text);

}  // namespace vantrel
