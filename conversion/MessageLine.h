#pragma once
// Every line the program tells on standard error starts with its name.

#include <string>
#include <string_view>

namespace vantrel {

inline constexpr std::string_view messagePrefix = "vantrel: ";

// "vantrel: NAME: text" and a line end; "vantrel: text" when `name` is empty, the message
// concerning no file.
std::string messageLine(std::string_view name, std::string_view text);

}  // namespace vantrel
