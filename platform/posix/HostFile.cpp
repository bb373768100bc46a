#include "platform/HostFile.h"

#include "platform/Failure.h"
#include "platform/Signals.h"
#include "platform/SystemError.h"
#include "platform/posix/PosixSignals.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

namespace vantrel {
namespace {

[[noreturn]] void failForErrno(int otherwise, HostCall call = HostCall::Other) {
    failForError(errno, otherwise, call);
}

// No descriptor leaks into programs started later, and opening a terminal never makes it ours.
constexpr int commonFlags = O_CLOEXEC | O_NOCTTY;

}  // namespace

HostFile::HostFile(HostFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

HostFile& HostFile::operator=(HostFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

HostFile::~HostFile() {
    if (fd_ >= 0) ::close(fd_);
}

HostFile HostFile::open(const std::string& path, Access access) {
    int flags = commonFlags | (access == Access::Read ? O_RDONLY : O_WRONLY);
    int fd = -1;
    // Opening a pipe waits for its writer; a terminating signal ends the wait.
    while ((fd = ::open(path.c_str(), flags)) < 0) {
        if (errno != EINTR) failForErrno(PathFileAccessError);
        throwIfSignalled();
    }
    return HostFile(fd);
}

void HostFile::create(const std::string& path) {
    int fd = -1;
    while ((fd = ::open(path.c_str(), commonFlags | O_WRONLY | O_CREAT, 0666)) < 0) {
        // Creating is only asked for a missing file, so what is missing here is its folder.
        if (errno == ENOENT) failSystem(PathNotFound, ENOENT);
        if (errno != EINTR) failForErrno(PathFileAccessError);
    }
    HostFile(fd).close();
}

std::optional<HostFile::Identity> HostFile::identityOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return Identity{info.st_dev, info.st_ino};
}

HostFile::Entry HostFile::entryOf(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return {};
    if (S_ISLNK(info.st_mode)) return {.link = true, .identity = identityOf(path)};
    return {.identity = Identity{info.st_dev, info.st_ino}};
}

std::size_t HostFile::descriptorsLeft(std::size_t wanted) {
    struct rlimit limit {};
    // Far from the limit, the descriptors open now (the standard streams, a few inherited) do
    // not matter, and counting them would cost a call for each possible one.
    constexpr std::size_t spare = 64;
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        limit.rlim_cur >= wanted + spare) {
        return wanted;
    }
    std::size_t open = 0;
    for (rlim_t fd = 0; fd < limit.rlim_cur; ++fd) {
        if (::fcntl(static_cast<int>(fd), F_GETFD) >= 0) ++open;
    }
    return std::min<std::size_t>(wanted, limit.rlim_cur - open);
}

std::string HostFile::resolvedPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return path;
    char folder[PATH_MAX];
    if (::realpath(slash == 0 ? "/" : path.substr(0, slash).c_str(), folder) == nullptr) {
        return path;
    }
    std::string resolved(folder);
    if (resolved.back() != '/') resolved.push_back('/');
    return resolved.append(path, slash + 1);
}

std::string HostFile::currentDirectory() {
    char buffer[PATH_MAX];
    if (::getcwd(buffer, sizeof buffer) == nullptr) failForErrno(PathNotFound);
    return buffer;
}

HostFile HostFile::duplicate(int fd) {
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) failForErrno(DeviceIoError);
    return HostFile(copy);
}

namespace {

HostFile::Status statusFrom(const struct stat& info) {
    const HostFile::Kind kind = S_ISREG(info.st_mode)   ? HostFile::Kind::Regular
                                : S_ISDIR(info.st_mode) ? HostFile::Kind::Directory
                                : S_ISCHR(info.st_mode) ? HostFile::Kind::CharacterDevice
                                                        : HostFile::Kind::Other;
    return {kind, {info.st_dev, info.st_ino}, static_cast<std::uint64_t>(info.st_size)};
}

}  // namespace

HostFile::Status HostFile::status() const {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) failForErrno(DeviceIoError);
    return statusFrom(info);
}

std::optional<HostFile::Status> HostFile::statusOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return statusFrom(info);
}

std::optional<HostFile::Status> HostFile::statusOf(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return std::nullopt;
    return statusFrom(info);
}

std::size_t HostFile::read(char* into, std::size_t size) {
    // Before every read, not only after one that was interrupted: a source whose bytes are all
    // skipped (NULs from /dev/zero, a sparse file) never ends a line, and one that never waits
    // is never interrupted.
    throwIfSignalled();
    ssize_t got = 0;
    while ((got = ::read(fd_, into, size)) < 0) {
        if (errno != EINTR) failForErrno(DeviceIoError, HostCall::Read);
        throwIfSignalled();  // a pipe or a device can keep a read waiting
        if (terminalSignalPending()) return ByteChannel::terminalChanged;
    }
    return static_cast<std::size_t>(got);
}

void HostFile::readAhead(std::span<char> buffer,
                         const std::function<bool(std::string_view)>& each) {
    // At offsets of its own, so the reading's stays where it stands. Not mapped: a file cut
    // short meanwhile would end the program with SIGBUS.
    off_t at = ::lseek(fd_, 0, SEEK_CUR);
    if (at < 0) failForErrno(DeviceIoError);
    while (true) {
        const ssize_t got = ::pread(fd_, buffer.data(), buffer.size(), at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) failForErrno(DeviceIoError, HostCall::Read);
        if (got == 0 || !each({buffer.data(), static_cast<std::size_t>(got)})) return;
        at += got;
    }
}

void HostFile::truncate() {
    struct stat info {};
    if (::fstat(fd_, &info) != 0) failForErrno(DeviceIoError);
    if (info.st_size == 0) return;
    while (::ftruncate(fd_, 0) != 0) {
        if (errno != EINTR) failForErrno(DeviceIoError);
    }
}

void HostFile::close() {
    int fd = std::exchange(fd_, -1);
    // Linux releases the descriptor even when close reports EINTR; closing again could hit one
    // that has been handed out anew.
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR) failForErrno(DeviceIoError);
}

}  // namespace vantrel
