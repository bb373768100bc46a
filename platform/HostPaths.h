#pragma once
// How the host spells paths, for turning a typed name into one of its paths.

#include <cstddef>
#include <string>
#include <string_view>

namespace vantrel::paths {

// What joins the components of a path: '/' on POSIX, '\' on Windows (which takes '/' too).
extern const char separator;
// The longest path the host takes, in bytes of UTF-8.
extern const std::size_t maxLength;

// The length of the drive that begins the path ("C:"), where the host has drives; 0 otherwise.
std::size_t driveLength(std::string_view path);

// The host's own name for the printer LPT1 to LPT3 or the serial port COM1 and COM2, as the
// PC's device word names it ("LPT2"); empty for any other word.
std::string devicePath(std::string_view word);

}  // namespace vantrel::paths
