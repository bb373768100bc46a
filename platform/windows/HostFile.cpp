// Files through the wide Win32 calls: names in UTF-16 from the UTF-8 ones, always binary (the C
// library's descriptor only carries the handle), and the identity of a disk file from its
// volume serial number and file index.

#include "platform/HostFile.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <utility>

#include "platform/Failure.h"
#include "platform/Signals.h"
#include "platform/SystemError.h"
#include "platform/windows/WindowsHost.h"

namespace vantrel {
namespace {

using windows::failForLastError;
using windows::handleOf;
using windows::wide;

// Other programs may read, write, rename or delete the file meanwhile, as on POSIX.
constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The handle as a descriptor of the C library, which owns it from then on.
int descriptorFor(HANDLE handle, HostFile::Access access) {
    const int fd =
        _open_osfhandle(reinterpret_cast<intptr_t>(handle),
                        (access == HostFile::Access::Read ? _O_RDONLY : _O_WRONLY) | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        failSystem(TooManyFiles, EMFILE);
    }
    return fd;
}

std::optional<HostFile::Status> statusOfHandle(HANDLE handle) {
    switch (GetFileType(handle)) {
    case FILE_TYPE_CHAR: return HostFile::Status{HostFile::Kind::CharacterDevice, {0, 0}, 0};
    case FILE_TYPE_PIPE: return HostFile::Status{HostFile::Kind::Other, {0, 0}, 0};
    case FILE_TYPE_DISK: break;
    default: return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) {
        // A standard stream redirected to a file may be a handle that can only write (as wine
        // gives it): a regular file, whose identity is not known.
        LARGE_INTEGER size{};
        if (!GetFileSizeEx(handle, &size)) size.QuadPart = 0;
        return HostFile::Status{
            HostFile::Kind::Regular, {0, 0}, static_cast<std::uint64_t>(size.QuadPart)};
    }
    const bool directory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const auto high = [](DWORD upper, DWORD lower) {
        return static_cast<std::uint64_t>(upper) << 32 | lower;
    };
    return HostFile::Status{
        directory ? HostFile::Kind::Directory : HostFile::Kind::Regular,
        {info.dwVolumeSerialNumber, high(info.nFileIndexHigh, info.nFileIndexLow)},
        high(info.nFileSizeHigh, info.nFileSizeLow)};
}

// Opens what the path names only to look at it, a folder included; links are followed.
HANDLE openToLook(const std::string& path) {
    return CreateFileW(wide(path).c_str(), FILE_READ_ATTRIBUTES, shareAll, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool isFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

HostFile::HostFile(HostFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

HostFile& HostFile::operator=(HostFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::_close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

HostFile::~HostFile() {
    if (fd_ >= 0) ::_close(fd_);
}

HostFile HostFile::open(const std::string& path, Access access) {
    HANDLE handle =
        CreateFileW(wide(path).c_str(), access == Access::Read ? GENERIC_READ : GENERIC_WRITE,
                    shareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // Windows refuses to open a folder as a file; POSIX opens it and says what it is.
        if (GetLastError() == ERROR_ACCESS_DENIED && isFolder(path)) {
            failSystem(PermissionDenied, EISDIR);
        }
        failForLastError(PathFileAccessError);
    }
    return HostFile(descriptorFor(handle, access));
}

void HostFile::create(const std::string& path) {
    HANDLE handle = CreateFileW(wide(path).c_str(), GENERIC_WRITE, shareAll, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // Creating is only asked for a missing file, so what is missing here is its folder.
        const DWORD error = GetLastError();
        if (error == ERROR_PATH_NOT_FOUND || error == ERROR_FILE_NOT_FOUND) {
            failSystem(PathNotFound, ENOENT);
        }
        failForLastError(PathFileAccessError);
    }
    HostFile(descriptorFor(handle, Access::Write)).close();
}

std::optional<HostFile::Identity> HostFile::identityOf(const std::string& path) {
    const std::optional<Status> status = statusOf(path);
    if (!status) return std::nullopt;
    return status->identity;
}

std::optional<HostFile::Status> HostFile::statusOf(const std::string& path) {
    HANDLE handle = openToLook(path);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = windows::errnoFor(GetLastError());
        return std::nullopt;
    }
    std::optional<Status> status = statusOfHandle(handle);
    CloseHandle(handle);
    if (!status) errno = EIO;
    return status;
}

std::optional<HostFile::Status> HostFile::statusOf(int fd) {
    HANDLE handle = handleOf(fd);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return std::nullopt;
    }
    std::optional<Status> status = statusOfHandle(handle);
    if (!status) errno = EIO;
    return status;
}

std::string HostFile::resolvedPath(const std::string& path) {
    const std::wstring name = wide(path);
    const DWORD size = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    if (size == 0) return path;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(name.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) return path;
    full.resize(length);
    return windows::narrow(full);
}

std::string HostFile::currentDirectory() {
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    std::wstring folder(size, L'\0');
    const DWORD length = size == 0 ? 0 : GetCurrentDirectoryW(size, folder.data());
    if (length == 0 || length >= size) failForLastError(PathNotFound);
    folder.resize(length);
    return windows::narrow(folder);
}

HostFile HostFile::duplicate(int fd) {
    HANDLE copy = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), handleOf(fd), GetCurrentProcess(), &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS)) {
        failForLastError(DeviceIoError);
    }
    return HostFile(descriptorFor(copy, fd == 0 ? Access::Read : Access::Write));
}

HostFile::Status HostFile::status() const {
    const std::optional<Status> status = statusOfHandle(handleOf(fd_));
    if (!status) failForLastError(DeviceIoError);
    return *status;
}

std::size_t HostFile::read(char* into, std::size_t size) {
    throwIfSignalled();
    DWORD got = 0;
    if (!ReadFile(handleOf(fd_), into, static_cast<DWORD>(size), &got, nullptr)) {
        throwIfSignalled();  // a control event cut the wait short
        // The writer of a pipe has closed it: the end of the data.
        if (GetLastError() == ERROR_BROKEN_PIPE || GetLastError() == ERROR_HANDLE_EOF) return 0;
        failForLastError(DeviceIoError);
    }
    throwIfSignalled();
    return got;
}

void HostFile::truncate() {
    HANDLE handle = handleOf(fd_);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle, &size)) failForLastError(DeviceIoError);
    if (size.QuadPart == 0) return;
    FILE_END_OF_FILE_INFO end{};
    if (!SetFileInformationByHandle(handle, FileEndOfFileInfo, &end, sizeof end)) {
        failForLastError(DeviceIoError);
    }
}

void HostFile::close() {
    const int fd = std::exchange(fd_, -1);
    if (fd >= 0 && ::_close(fd) != 0) failForError(EIO, DeviceIoError);
}

}  // namespace vantrel
