#pragma once
// What the Windows layer shares: the handles behind the C library's descriptors, names in
// UTF-16, and Windows' error codes in the terms the rest of the program knows, errno values, so
// that a failure is classed and told as on POSIX.

#include <windows.h>

#include "platform/Failure.h"
#include "platform/HostFile.h"

#include <optional>
#include <string>
#include <string_view>

namespace vantrel::windows {

// The handle a descriptor (a standard stream, or a file opened here) stands for;
// INVALID_HANDLE_VALUE when it stands for none.
HANDLE handleOf(int fd);

int errnoFor(DWORD error);

// Raises the failure that fits GetLastError(), or `otherwise`.
[[noreturn]] void failForLastError(int otherwise, HostCall call = HostCall::Other);

// Fails where no file could have the path's name: a component longer than the 255 UTF-16 units
// a name may have, or a character that Windows keeps out of names (a wildcard among them).
void refuseUnholdableName(std::string_view path);

// What a file that another program holds without sharing is told as.
[[noreturn]] void failInUse();

// UTF-16 for the wide calls; a name that is not valid UTF-8 fails with BadFileName.
std::wstring wide(const std::string& utf8);
std::string narrow(std::wstring_view utf16);

// The path in full for the wide file calls (ReplaceFileW wants no other), with the long-path
// prefix (\\?\) where it is longer than the 247 units Windows takes for a folder: then up to
// 32767 units are taken whatever
// Windows' settings.
std::wstring widePath(const std::string& utf8);

// A file's identity from its volume's serial number and its file ID; nothing for an ID of 0,
// which a file system that keeps none gives every file.
std::optional<HostFile::Identity> identityFrom(const FILE_ID_INFO& id);
// The identity of the file a final path (GetFinalPathNameByHandleW) names: what stands for a
// file whose file system tells no ID. Two final paths are one file when they are equal.
HostFile::Identity identityFromPath(std::wstring_view finalPath);
// The path the handle's file has now, links followed, with its volume's drive; nothing when
// Windows cannot tell.
std::optional<std::wstring> finalPath(HANDLE handle);

}  // namespace vantrel::windows
