#pragma once
// What the Windows layer shares: the handles behind the C library's descriptors, names in
// UTF-16, and Windows' error codes in the terms the rest of the program knows, errno values, so
// that a failure is classed and told as on POSIX.

#include <windows.h>

#include <string>

namespace vantrel::windows {

// The handle a descriptor (a standard stream, or a file opened here) stands for;
// INVALID_HANDLE_VALUE when it stands for none.
HANDLE handleOf(int fd);

int errnoFor(DWORD error);

// Raises the failure that fits GetLastError(), or `otherwise`.
[[noreturn]] void failForLastError(int otherwise);

// UTF-16 for the wide calls; a name that is not valid UTF-8 fails with BadFileName.
std::wstring wide(const std::string& utf8);
std::string narrow(const std::wstring& utf16);

}  // namespace vantrel::windows
