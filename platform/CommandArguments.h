#pragma once
// The program's arguments as the host gives them, and the files a SOURCE operand names.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

// The arguments after the program's name, in UTF-8, for as long as the program runs: POSIX's
// as they are; on Windows the command line's UTF-16, whatever the code page.
std::span<const char* const> commandArguments(int argc, char** argv);

// The names a SOURCE operand stands for. On Windows, whose shell passes wildcards on, the files
// that the wildcards (* and ?) of its last component match, sorted by name, or the operand
// itself when it has none or matches nothing; on POSIX, whose shell expands them, the operand.
std::vector<std::string> namesMatching(std::string_view operand);

}  // namespace vantrel
