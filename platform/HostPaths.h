#pragma once
// How the host spells paths, for turning a typed name into one of its paths.

#include <cstddef>
#include <string>
#include <string_view>

namespace vantrel::paths {

// What joins the components of a path: '/' on POSIX, '\' on Windows (which takes '/' too).
extern const char separator;
// The longest path the host takes, in the units of length().
extern const std::size_t maxLength;

// Whether the character ends a folder in a path: '/' on POSIX, '\' and '/' on Windows.
bool isSeparator(char c);

// The length of the drive that begins the path ("C:"), where the host has drives; 0 otherwise.
std::size_t driveLength(std::string_view path);

// The length of a UTF-8 path in the units the host's limit counts: bytes on POSIX, UTF-16 units
// on Windows.
std::size_t length(std::string_view path);

// Whether the path's last component is a name the host takes for a device in any folder and
// with any extension (Windows' CON, NUL, COM1, CONOUT$ and the like); never on POSIX.
bool namesDevice(std::string_view path);
// Why such a name is not taken for a file.
inline constexpr std::string_view namesDeviceReason = "names a Windows device";

// The host's own name for the printer LPT1 to LPT3 or the serial port COM1 and COM2, as the
// PC's device word names it ("LPT2"); empty for any other word.
std::string devicePath(std::string_view word);

}  // namespace vantrel::paths
