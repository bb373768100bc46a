#pragma once
// Windows' error codes in the terms the rest of the program knows: errno values, so that a
// failure is classed and told as on POSIX.

#include <windows.h>

#include <string>

namespace vantrel::windows {

int errnoFor(DWORD error);

// Raises the failure that fits GetLastError(), or `otherwise`.
[[noreturn]] void failForLastError(int otherwise);

// UTF-16 for the wide calls; a name that is not valid UTF-8 fails with BadFileName.
std::wstring wide(const std::string& utf8);
std::string narrow(const std::wstring& utf16);

}  // namespace vantrel::windows
