// Files through the wide Win32 calls: names in UTF-16 from the UTF-8 ones, long ones with the
// long-path prefix, always binary (the C library's descriptor only carries the handle), and the
// identity of a disk file from its volume serial number and its 128-bit file ID.

#include "platform/HostFile.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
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
using windows::widePath;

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

// The identity the handle itself tells, if it may: the 128-bit file ID (ReFS has no other), or
// else the 64-bit file index. A file system that gives every file the ID 0, as some network
// servers do, tells none.
std::optional<HostFile::Identity> toldIdentity(HANDLE handle) {
    FILE_ID_INFO id{};
    if (GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id)) {
        if (const auto identity = windows::identityFrom(id)) return identity;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) return std::nullopt;
    FILE_ID_128 index{};
    const ULONGLONG low = static_cast<ULONGLONG>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    std::memcpy(index.Identifier, &low, sizeof low);
    return windows::identityFrom({info.dwVolumeSerialNumber, index});
}

// The identity of a disk file. A handle that may not read its attributes (a redirection opened
// for writing only) is opened again with that right; where even that is refused, or the file
// system tells no ID, the file is known by its final path, which names one file only.
std::optional<HostFile::Identity> identityOfDiskFile(HANDLE handle) {
    if (const auto identity = toldIdentity(handle)) return identity;
    const auto finalPath = windows::finalPath(handle);
    HANDLE again = ReOpenFile(handle, FILE_READ_ATTRIBUTES, shareAll, 0);
    if (again == INVALID_HANDLE_VALUE && finalPath) {
        again = CreateFileW(finalPath->c_str(), FILE_READ_ATTRIBUTES, shareAll, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    }
    if (again != INVALID_HANDLE_VALUE) {
        const auto identity = toldIdentity(again);
        CloseHandle(again);
        if (identity) return identity;
    }
    if (!finalPath) return std::nullopt;
    return windows::identityFromPath(*finalPath);
}

std::optional<HostFile::Status> statusOfHandle(HANDLE handle) {
    switch (GetFileType(handle)) {
    case FILE_TYPE_CHAR: return HostFile::Status{HostFile::Kind::CharacterDevice, {0, 0}, 0};
    case FILE_TYPE_PIPE: return HostFile::Status{HostFile::Kind::Other, {0, 0}, 0};
    case FILE_TYPE_DISK: break;
    default: return std::nullopt;
    }
    const std::optional<HostFile::Identity> identity = identityOfDiskFile(handle);
    // Without an identity no check of the same file could be trusted.
    if (!identity) return std::nullopt;
    FILE_STANDARD_INFO standard{};
    LARGE_INTEGER size{};
    bool directory = false;
    if (GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard)) {
        directory = standard.Directory != FALSE;
        size = standard.EndOfFile;
    } else if (!GetFileSizeEx(handle, &size)) {
        size.QuadPart = 0;
    }
    return HostFile::Status{directory ? HostFile::Kind::Directory : HostFile::Kind::Regular,
                            *identity, static_cast<std::uint64_t>(size.QuadPart)};
}

// Opens what the path names only to look at it, a folder included; links are followed.
HANDLE openToLook(const std::string& path) {
    return CreateFileW(widePath(path).c_str(), FILE_READ_ATTRIBUTES, shareAll, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool isFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(widePath(path).c_str());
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
        CreateFileW(widePath(path).c_str(), access == Access::Read ? GENERIC_READ : GENERIC_WRITE,
                    shareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // Windows refuses to open a folder as a file; POSIX opens it and says what it is.
        if (GetLastError() == ERROR_ACCESS_DENIED && isFolder(path)) {
            failSystem(PermissionDenied, EISDIR);
        }
        // A wildcard that matched nothing stays in the name (as the command line leaves it):
        // no file has that name.
        const DWORD error = GetLastError();
        if (error == ERROR_INVALID_NAME && path.find_first_of("*?") != std::string::npos) {
            failSystem(FileNotFound, ENOENT);
        }
        if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) {
            windows::failInUse();
        }
        windows::refuseUnholdableName(path);
        SetLastError(error);
        failForLastError(PathFileAccessError);
    }
    return HostFile(descriptorFor(handle, access));
}

void HostFile::create(const std::string& path) {
    HANDLE handle = CreateFileW(widePath(path).c_str(), GENERIC_WRITE, shareAll, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // Creating is only asked for a missing file, so what is missing here is its folder.
        const DWORD error = GetLastError();
        windows::refuseUnholdableName(path);
        if (error == ERROR_PATH_NOT_FOUND || error == ERROR_FILE_NOT_FOUND) {
            failSystem(PathNotFound, ENOENT);
        }
        SetLastError(error);
        failForLastError(PathFileAccessError);
    }
    HostFile(descriptorFor(handle, Access::Write)).close();
}

// Handles have no limit of the kind POSIX's descriptors have.
std::size_t HostFile::descriptorsLeft(std::size_t wanted) { return wanted; }

std::optional<HostFile::Identity> HostFile::identityOf(const std::string& path) {
    const std::optional<Status> status = statusOf(path);
    if (!status) return std::nullopt;
    return status->identity;
}

HostFile::Entry HostFile::entryOf(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(windows::wide(path).c_str());
    return {.link = attributes != INVALID_FILE_ATTRIBUTES &&
                    (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0,
            .identity = identityOf(path)};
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
        failForLastError(DeviceIoError, HostCall::Read);
    }
    throwIfSignalled();
    return got;
}

void HostFile::readAhead(std::span<char> buffer,
                         const std::function<bool(std::string_view)>& each) {
    HANDLE handle = handleOf(fd_);
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(handle, LARGE_INTEGER{}, &start, FILE_CURRENT)) {
        failForLastError(DeviceIoError);
    }
    for (std::size_t got = 0; (got = read(buffer.data(), buffer.size())) != 0;) {
        if (!each({buffer.data(), got})) break;
    }
    if (!SetFilePointerEx(handle, start, nullptr, FILE_BEGIN)) failForLastError(DeviceIoError);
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
