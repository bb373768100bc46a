#pragma once

namespace vantrel {

// Raises the failure that fits the host's error number (an errno value), carrying it; an error
// that fits none raises `otherwise`.
[[noreturn]] void failForError(int error, int otherwise);

}  // namespace vantrel
