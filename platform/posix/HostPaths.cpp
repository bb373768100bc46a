#include "platform/HostPaths.h"

#include <climits>

namespace vantrel::paths {

const char separator = '/';
const std::size_t maxLength = PATH_MAX - 1;  // PATH_MAX counts the NUL

bool isSeparator(char c) { return c == '/'; }

// POSIX has no drives.
std::size_t driveLength(std::string_view /*path*/) { return 0; }

std::size_t length(std::string_view path) { return path.size(); }

// Devices live in /dev, under names of their own.
bool namesDevice(std::string_view /*path*/) { return false; }

// The PC's printers and serial ports are Linux's first ones.
std::string devicePath(std::string_view word) {
    if (word.size() != 4 || word[3] < '1' || word[3] > '3') return {};
    const int index = word[3] - '1';
    if (word.starts_with("LPT")) return "/dev/lp" + std::to_string(index);
    if (word.starts_with("COM") && index < 2) return "/dev/ttyS" + std::to_string(index);
    return {};
}

}  // namespace vantrel::paths
