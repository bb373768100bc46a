#pragma once

#include <source_location>

#include "platform/Failure.h"

namespace vantrel {

// The one map from the host's error numbers (errno values) to failures: raises the failure that
// fits `error`, carrying it and the call that the host refused; an error that fits none raises
// `otherwise`.
[[noreturn]] void failForError(int error, int otherwise, HostCall call = HostCall::Other,
                               std::source_location where = std::source_location::current());

}  // namespace vantrel
