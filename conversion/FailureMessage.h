#pragma once
// The line that tells on standard error why a file failed: "vantrel: NAME: reason".

#include <cstdint>
#include <string>
#include <string_view>

namespace vantrel {

class Failure;

// `name` as the user gave it, or empty when the failure concerns no file; `line` the number of
// the source line being read when it failed. The reason is the host's (strerror) where the host
// gave one, else a sentence of the program.
std::string failureMessage(std::string_view name, const Failure& failure, std::uint64_t line);

}  // namespace vantrel
