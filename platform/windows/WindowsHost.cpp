#include "platform/windows/WindowsHost.h"

#include <io.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/Failure.h"
#include "platform/HostPaths.h"
#include "platform/SystemError.h"

namespace vantrel::windows {

HANDLE handleOf(int fd) {
    // The C library keeps the handle as a number.
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));  // NOLINT(performance-no-int-to-ptr)
}

int errnoFor(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_DRIVE: return ENOENT;
    case ERROR_DIRECTORY: return ENOTDIR;
    case ERROR_ACCESS_DENIED:
    case ERROR_CURRENT_DIRECTORY: return EACCES;
    case ERROR_WRITE_PROTECT: return EROFS;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EBUSY;
    case ERROR_TOO_MANY_OPEN_FILES: return EMFILE;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME: return EINVAL;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_FILE_TOO_LARGE: return EFBIG;
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_BAD_UNIT: return ENXIO;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA: return EPIPE;
    default: return EIO;
    }
}

void failForLastError(int otherwise, HostCall call) {
    const DWORD error = GetLastError();
    // Windows says what the PC would have: no question to the user, a failure of its own.
    if (error == ERROR_NOT_READY) failSystem(DiskNotReady, ENXIO);
    if (error == ERROR_INVALID_NAME || error == ERROR_BAD_PATHNAME) failSystem(BadFileName, EINVAL);
    failForError(errnoFor(error), otherwise, call);
}

void refuseUnholdableName(std::string_view path) {
    constexpr std::size_t longestName = 255;
    constexpr std::string_view keptOut = "<>:\"|?*";
    if (path.starts_with("\\\\?\\") || path.starts_with("\\\\.\\")) path.remove_prefix(4);
    path.remove_prefix(paths::driveLength(path));
    while (!path.empty()) {
        const std::size_t end = std::min(path.find_first_of("\\/"), path.size());
        const std::string_view name = path.substr(0, end);
        if (paths::length(name) > longestName) failSystem(BadFileName, ENAMETOOLONG);
        const bool control = std::any_of(
            name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
        if (control || name.find_first_of(keptOut) != std::string_view::npos) {
            fail(BadFileName, "is not a name Windows can hold");
        }
        path.remove_prefix(std::min(end + 1, path.size()));
    }
}

void failInUse() { fail(PermissionDenied, "in use by another program"); }

std::wstring wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    const int units =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (units <= 0) failSystem(BadFileName, EILSEQ);
    std::wstring text(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, text.data(), units);
    return text;
}

std::string narrow(std::wstring_view utf16) {
    if (utf16.empty()) return {};
    const int size = static_cast<int>(utf16.size());
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(std::max(bytes, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, text.data(), bytes, nullptr, nullptr);
    return text;
}

std::wstring widePath(const std::string& utf8) {
    std::wstring path = wide(utf8);
    if (path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\")) return path;
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return path;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) return path;
    full.resize(length);
    if (length < MAX_PATH - 12) return full;  // folders are made up to 248 units with the NUL
    if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);  // \\server\share
    return L"\\\\?\\" + full;
}

std::optional<HostFile::Identity> identityFrom(const FILE_ID_INFO& id) {
    std::uint64_t halves[2] = {};
    static_assert(sizeof halves == sizeof id.FileId.Identifier);
    std::memcpy(halves, id.FileId.Identifier, sizeof halves);
    if (halves[0] == 0 && halves[1] == 0) return std::nullopt;
    return HostFile::Identity{id.VolumeSerialNumber, halves[0], halves[1]};
}

// Two 64-bit FNV-1a hashes of the units, of different offsets, and a last half that no file ID
// of the volumes the serial number would stand for has: all ones.
HostFile::Identity identityFromPath(std::wstring_view finalPath) {
    const auto hash = [&](std::uint64_t value) {
        for (const wchar_t unit : finalPath) {
            value = (value ^ static_cast<std::uint16_t>(unit)) * 0x100000001b3u;
        }
        return value;
    };
    return {hash(0xcbf29ce484222325u), hash(0x84222325cbf29ce4u), ~std::uint64_t{0}};
}

std::optional<std::wstring> finalPath(HANDLE handle) {
    constexpr DWORD flags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
    const DWORD size = GetFinalPathNameByHandleW(handle, nullptr, 0, flags);
    if (size == 0) return std::nullopt;
    std::wstring path(size, L'\0');
    const DWORD length = GetFinalPathNameByHandleW(handle, path.data(), size, flags);
    if (length == 0 || length >= size) return std::nullopt;
    path.resize(length);
    return path;
}

}  // namespace vantrel::windows
