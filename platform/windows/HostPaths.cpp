#include "platform/HostPaths.h"

#include <array>

namespace vantrel::paths {

const char separator = '\\';
// Paths are long paths (\\?\) where they need to be: 32767 UTF-16 units with the NUL and the
// prefix.
const std::size_t maxLength = 32767 - 1 - 4;

bool isSeparator(char c) { return c == '\\' || c == '/'; }

std::size_t driveLength(std::string_view path) {
    const bool letter =
        !path.empty() && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    return letter && path.size() >= 2 && path[1] == ':' ? 2 : 0;
}

// Every byte but a continuation byte begins a character, one unit long or, from a four-byte
// sequence on (beyond the BMP), two.
std::size_t length(std::string_view path) {
    std::size_t units = 0;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80) ++units;
        if (byte >= 0xF0) ++units;
    }
    return units;
}

// Windows opens the device for such a name in any folder: the part before the first dot or
// colon, trailing blanks ignored, in any case.
bool namesDevice(std::string_view path) {
    std::size_t start = driveLength(path);
    for (std::size_t i = start; i < path.size(); ++i) {
        if (isSeparator(path[i])) start = i + 1;
    }
    std::string_view name = path.substr(start);
    name = name.substr(0, name.find_first_of(".:"));
    while (name.ends_with(' ')) name.remove_suffix(1);
    std::string upper(name);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    constexpr std::array<std::string_view, 6> plain{"CON", "PRN",    "AUX",
                                                    "NUL", "CONIN$", "CONOUT$"};
    for (const std::string_view device : plain) {
        if (upper == device) return true;
    }
    return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
           upper[3] >= '1' && upper[3] <= '9';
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
