#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

// Reads a typed reply as one item: leading blanks, tabs and line feeds skipped; a quoted item
// keeps its commas and blanks; otherwise the item ends at a comma and loses its trailing blanks.
// A reply that holds more than the one item is refused: nothing is returned.
std::optional<std::string> readItem(std::string_view reply);

}  // namespace vantrel
