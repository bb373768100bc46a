#include "conversion/MessageLine.h"

namespace vantrel {

std::string messageLine(std::string_view name, std::string_view text) {
    std::string line(messagePrefix);
    if (!name.empty()) line.append(name).append(": ");
    return line.append(text).append("\n");
}

}  // namespace vantrel
