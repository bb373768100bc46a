#include "platform/FileReplacement.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <random>
#include <string_view>
#include <tuple>
#include <utility>

#include "platform/Failure.h"

namespace vantrel {
namespace {

// The host gives up on a chain of links at this length too (ELOOP).
constexpr int maxLinks = 40;

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The path that the chain of symbolic links starting at `path` ends in, which need not exist,
// and whether it does; `info` is then its status.
std::pair<std::string, bool> followLinks(std::string path, struct stat& info) {
    for (int links = 0;; ++links) {
        if (::lstat(path.c_str(), &info) != 0) return {path, false};
        if (!S_ISLNK(info.st_mode)) return {path, true};
        if (links == maxLinks) failSystem(PathFileAccessError, ELOOP);
        char link[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), link, sizeof link);
        if (length < 0 || static_cast<std::size_t>(length) == sizeof link) {
            failSystem(PathFileAccessError, length < 0 ? errno : ENAMETOOLONG);
        }
        const std::string_view next(link, static_cast<std::size_t>(length));
        path = next.starts_with('/') ? std::string(next) : folderOf(path).append("/").append(next);
    }
}

// Gives a name beside `target` that begins with the prefix and ends in a random part to
// `make`, which returns false when the name is taken (EEXIST), until it takes one. Returns what
// `make` last returned: false with errno telling why when it failed otherwise.
template <typename Make>
bool nameTemporary(const std::string& target, std::string& name, Make&& make) {
    // Seeded once, so that a folder of targets costs no call for randomness per file.
    static std::mt19937_64 random(std::random_device{}() ^ static_cast<std::uint64_t>(::getpid()));
    constexpr std::string_view letters =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    constexpr int attempts = 100;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        name = folderOf(target) + "/" + std::string(FileReplacement::temporaryPrefix);
        for (std::uint64_t bits = random(), i = 0; i < 8; ++i, bits /= letters.size()) {
            name += letters[bits % letters.size()];
        }
        if (make(name)) return true;
        if (errno != EEXIST) return false;
    }
    return false;  // errno is EEXIST
}

// An open file can be given a name through its entry under /proc/self/fd. Looked at once.
bool filesCanBeNamedLater() {
#ifdef O_TMPFILE
    static const bool procMounted = ::access("/proc/self/fd", X_OK) == 0;
    return procMounted;
#else
    return false;
#endif
}

std::string procEntry(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

bool link(int fd, const std::string& name) {
    return ::linkat(AT_FDCWD, procEntry(fd).c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) ==
           0;
}

}  // namespace

FileReplacement::FileReplacement(const std::string& path,
                                 std::optional<HostFile::Identity> source) {
    struct stat info {};
    bool exists = false;
    std::tie(target_, exists) = followLinks(path, info);
    if (exists && S_ISDIR(info.st_mode)) failSystem(PermissionDenied, EISDIR);
    if (exists && S_ISREG(info.st_mode) && source &&
        *source == HostFile::Identity{info.st_dev, info.st_ino}) {
        fail(FileAlreadyOpen);
    }
    if (exists && !S_ISREG(info.st_mode)) {
        file_ = HostFile::open(target_, HostFile::Access::Write);
        return;
    }
    // A target the user may not write is not replaced either, as a redirection would refuse.
    if (exists && ::access(target_.c_str(), W_OK) != 0) failSystem(PermissionDenied, errno);

#ifdef O_TMPFILE
    // A new target is written as a file without a name, which it gets once complete: no other
    // entry is made in the folder, and nothing is left there whatever ends the run. Where the
    // file system cannot, a named temporary file serves.
    if (!exists && filesCanBeNamedLater()) {
        const int fd = ::open(folderOf(target_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            file_ = HostFile(fd);
            unnamed_ = true;
            return;
        }
    }
#endif
    int fd = -1;
    std::string temporary;
    if (!nameTemporary(target_, temporary, [&fd](const std::string& name) {
            fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            return fd >= 0;
        })) {
        failSystem(errno == ENOSPC ? DiskFull : PathFileAccessError, errno);
    }
    file_ = HostFile(fd);
    temporary_ = std::move(temporary);
    if (exists && ::fchmod(fd, info.st_mode & 0777) != 0) failSystem(PermissionDenied, errno);
}

FileReplacement::~FileReplacement() {
    if (temporary_.empty()) return;
    file_ = HostFile();
    ::unlink(temporary_.c_str());
}

void FileReplacement::finishWriting() {
    if (!unnamed_) file_.close();
}

void FileReplacement::commit() {
    if (unnamed_) {
        unnamed_ = false;
        if (link(file_.fd_, target_)) {
            try {
                file_.close();
            } catch (...) {
                ::unlink(target_.c_str());  // it was not there before
                throw;
            }
            return;
        }
        if (errno != EEXIST) failSystem(errno == ENOSPC ? DiskFull : PathFileAccessError, errno);
        // The target was made meanwhile: it is replaced as one that was there would be.
        std::string temporary;
        if (!nameTemporary(target_, temporary,
                           [this](const std::string& name) { return link(file_.fd_, name); })) {
            failSystem(PathFileAccessError, errno);
        }
        temporary_ = std::move(temporary);
    }
    file_.close();
    if (temporary_.empty()) return;
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) failSystem(PathFileAccessError, errno);
    temporary_.clear();
}

}  // namespace vantrel
