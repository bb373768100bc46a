#include "platform/CommandArguments.h"

#include <algorithm>

namespace vantrel {

std::span<const char* const> commandArguments(int argc, char** argv) {
    return {argv + std::min(argc, 1), argv + argc};
}

// The shell has expanded the wildcards already: what is left is a name.
std::vector<std::string> namesMatching(std::string_view operand) { return {std::string(operand)}; }

}  // namespace vantrel
