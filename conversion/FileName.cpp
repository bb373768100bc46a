#include "conversion/FileName.h"

#include "platform/Failure.h"
#include "platform/HostFile.h"
#include "platform/HostPaths.h"
#include "text/CodePage437.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace vantrel {
namespace {

struct DeviceForm {
    std::string_view word;
    FileName::Device device;
};

constexpr std::array deviceForms{
    DeviceForm{"KYBD", FileName::Device::Keyboard},
    DeviceForm{"SCRN", FileName::Device::Screen},
    DeviceForm{"CONS", FileName::Device::Console},
    DeviceForm{"LPT1", FileName::Device::Printer},
    DeviceForm{"LPT2", FileName::Device::Printer},
    DeviceForm{"LPT3", FileName::Device::Printer},
    DeviceForm{"COM1", FileName::Device::SerialPort},
    DeviceForm{"COM2", FileName::Device::SerialPort},
};

// Besides these, bytes below 20h are refused; a colon is taken apart, as a drive letter's.
constexpr std::string_view forbidden = "\"+,;<=>[]|";
constexpr std::string_view separators = "/\\";
constexpr std::string_view wildcards = "*?";

bool hasWildcard(std::string_view component) {
    return component.find_first_of(wildcards) != std::string_view::npos;
}

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool sameLetters(std::string_view typed, std::string_view word) {
    for (std::size_t i = 0; i < word.size(); ++i) {
        char c = typed[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != word[i]) return false;
    }
    return true;
}

// The non-empty parts between separators: doubled separators count as one.
std::vector<std::string> split(std::string_view path, std::string_view at) {
    std::vector<std::string> parts;
    while (!path.empty()) {
        std::size_t end = std::min(path.find_first_of(at), path.size());
        if (end > 0) parts.emplace_back(path.substr(0, end));
        path.remove_prefix(std::min(end + 1, path.size()));
    }
    return parts;
}

}  // namespace

std::string hostText(std::string_view typed) {
    std::string text;
    for (char c : typed) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            text += c;
        } else {
            text += cp437::glyph(byte);
        }
    }
    return text;
}

FileName::FileName(std::string_view typed) {
    if (typed.empty()) fail(BadFileName);
    if (typed.size() >= 5 && typed[4] == ':') {
        if (sameLetters(typed, "PIPE")) fail(DeviceUnavailable);
        for (const DeviceForm& form : deviceForms) {
            if (sameLetters(typed, form.word)) {
                device_ = form.device;
                hostPath_ = paths::devicePath(form.word);
                return;
            }
        }
    }
    // A drive letter names one of the host's drives where it has them (Windows); a PC's drive
    // does not exist on a host without them, which names no drive here.
    const std::size_t drive = paths::driveLength(typed);
    for (std::size_t i = drive; i < typed.size(); ++i) {
        char c = typed[i];
        if (c == ':') fail(i == 1 && isAsciiLetter(typed[0]) ? DeviceUnavailable : BadFileName);
        if (static_cast<unsigned char>(c) < 0x20 || forbidden.find(c) != std::string_view::npos) {
            fail(BadFileName);
        }
    }
    const std::string_view path = typed.substr(drive);
    std::size_t lastStart = path.find_last_of(separators) + 1;  // 0 when there is none
    // A name ending in a separator names a folder, never a file; so does a drive alone.
    if (path.substr(lastStart).empty()) fail(BadFileName);

    // The components go to the host as they are, `.` and `..` included: after a symbolic link
    // `..` leads elsewhere than the text says, and the file opened must be the one any other
    // program opens for the name. The text only tells whether a `..` climbs above the root and
    // whether the component named last holds a wildcard.
    std::vector<bool> named;
    const bool fromRoot = separators.find(path.front()) != std::string_view::npos;
    hostPath_ = typed.substr(0, drive);
    if (drive == 0 && !fromRoot) {
        hostPath_ = HostFile::currentDirectory();
        const std::string_view folders =
            std::string_view(hostPath_).substr(paths::driveLength(hostPath_));
        for (const std::string& part : split(folders, {&paths::separator, 1})) {
            named.push_back(hasWildcard(part));
        }
    }
    // "C:name" names a file in the drive's own current folder, which the host knows.
    bool onDrive = drive > 0 && !fromRoot;
    for (const std::string& part : split(path, separators)) {
        if (part == "..") {
            if (named.empty()) fail(BadFileName);
            named.pop_back();
        } else if (part != ".") {
            if (part.find_first_not_of('.') == std::string::npos) fail(BadFileName);
            named.push_back(hasWildcard(part));
        }
        if (!std::exchange(onDrive, false) &&
            (hostPath_.empty() || hostPath_.back() != paths::separator)) {
            hostPath_.push_back(paths::separator);
        }
        hostPath_.append(hostText(part));
    }
    // "wild*/." names wild* itself.
    if (!named.empty() && named.back()) fail(BadFileName);
    if (paths::length(hostPath_) > paths::maxLength) fail(BadFileName);
    // The PC's devices are named with their colon (above); a host's device under a name that
    // looks like a file's would be written while the run says a file was.
    if (paths::namesDevice(hostPath_)) fail(BadFileName, std::string(paths::namesDeviceReason));
}

}  // namespace vantrel
