#pragma once

#include <memory>

#include "dialogue/ConsoleDevices.h"
#include "platform/ByteChannel.h"
#include "platform/HostFile.h"

namespace vantrel {

class FileName;

// The channel that a name of the dialogue opens for reading or writing: a device of the
// console, or a host file. A device that goes only the other way fails with BadFileMode; a
// missing host file to be written is created empty.
std::unique_ptr<ByteChannel> openNamedChannel(const FileName& name, HostFile::Access access,
                                              const ConsoleDevices& devices);

}  // namespace vantrel
