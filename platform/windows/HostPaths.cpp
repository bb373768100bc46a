#include "platform/HostPaths.h"

namespace vantrel::paths {

const char separator = '\\';
// Long paths (\\?\ and the long path setting) are not used: 260 UTF-16 units with the NUL is
// what every Windows program takes, and a UTF-8 byte never stands for less than one unit.
const std::size_t maxLength = 259;

std::size_t driveLength(std::string_view path) {
    const bool letter =
        !path.empty() && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    return letter && path.size() >= 2 && path[1] == ':' ? 2 : 0;
}

// Windows has the PC's device names itself; \\.\ opens the device, whatever the folder.
std::string devicePath(std::string_view word) {
    if (word.size() != 4 || word[3] < '1' || word[3] > '3') return {};
    if (word.starts_with("LPT") || (word.starts_with("COM") && word[3] < '3')) {
        return "\\\\.\\" + std::string(word);
    }
    return {};
}

}  // namespace vantrel::paths
