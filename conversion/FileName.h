#pragma once
// A typed name, checked and turned into what it denotes on the host: one of the program's own
// devices, or a completed absolute path.

#include <string>
#include <string_view>

namespace vantrel {

class FileName {
public:
    enum class Device { None, Keyboard, Screen, Console, Printer, SerialPort };

    // Fails with BadFileName when the name is empty or malformed, DeviceUnavailable for PIPE:
    // and for a drive letter on a host without drives.
    explicit FileName(std::string_view typed);

    Device device() const { return device_; }
    // The host path (UTF-8) of a file, printer or serial port; empty for the keyboard, the
    // screen and the console, which the program reaches itself.
    const std::string& hostPath() const { return hostPath_; }

private:
    Device device_ = Device::None;
    std::string hostPath_;
};

// Typed text, in code page 437, as the host's UTF-8: names are typed in the one and host names
// are the other.
std::string hostText(std::string_view typed);

}  // namespace vantrel
