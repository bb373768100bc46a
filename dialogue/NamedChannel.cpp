#include "dialogue/NamedChannel.h"

#include "conversion/FileName.h"
#include "dialogue/ConsoleChannels.h"
#include "platform/Failure.h"
#include "platform/HostChannel.h"

namespace vantrel {

std::unique_ptr<ByteChannel> openNamedChannel(const FileName& name, HostFile::Access access,
                                              const ConsoleDevices& devices) {
    using Device = FileName::Device;
    const bool reading = access == HostFile::Access::Read;
    switch (name.device()) {
    case Device::Keyboard:
        if (!reading) fail(BadFileMode);
        return std::make_unique<KeyboardChannel>(devices);
    case Device::Screen:
        if (reading) fail(BadFileMode);
        return std::make_unique<ScreenChannel>(devices);
    case Device::Console:
        if (reading) fail(BadFileMode);
        return std::make_unique<ConsoleChannel>(devices);
    case Device::Printer:
        if (reading) fail(BadFileMode);
        break;
    case Device::SerialPort: break;
    case Device::None:
        if (!reading && !HostFile::identityOf(name.hostPath())) HostFile::create(name.hostPath());
        break;
    }
    return HostChannel::open(name.hostPath(), access);
}

}  // namespace vantrel
