#pragma once
// Every line the program tells on standard error starts with its name, and shows the names in
// it so that none of their bytes can act on the terminal.

#include <cstddef>
#include <string>
#include <string_view>

namespace vantrel {

inline constexpr std::string_view messagePrefix = "vantrel: ";

// A name quoted as a shell reads it back: printable characters between single quotes, every
// other byte (of a control code, DEL, a C1 control, U+2028 or U+2029, which end a line, or a
// byte that is not valid UTF-8) as an escape of $'...', so that 'a'$'\n''b' is the name of "a",
// LF, "b". An empty name is ''.
std::string quotedName(std::string_view name);
// The name as it is when it is not empty and holds only printable characters, else quoted:
// the name a message shows.
std::string shownName(std::string_view name);

// "vantrel: NAME: text" and a line end, NAME as shownName gives it.
std::string messageLine(std::string_view name, std::string_view text);
// "vantrel: text" and a line end: a message that concerns no file.
std::string messageLine(std::string_view text);
// messageLine({}, text) would name a file with an empty name: it does not compile.
std::string messageLine(std::nullptr_t, std::string_view) = delete;

}  // namespace vantrel
