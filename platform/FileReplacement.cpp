#include "platform/FileReplacement.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>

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

// The path that the chain of symbolic links starting at `path` ends in; it need not exist.
std::string followLinks(std::string path) {
    for (int links = 0;; ++links) {
        struct stat info{};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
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

mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

FileReplacement::FileReplacement(const std::string& path) : target_(followLinks(path)) {
    struct stat info{};
    const bool exists = ::stat(target_.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) failSystem(PermissionDenied, EISDIR);
    if (exists && !S_ISREG(info.st_mode)) {
        file_ = HostFile::open(target_, HostFile::Access::Write);
        return;
    }
    // A target the user may not write is not replaced either, as a redirection would refuse.
    if (exists && ::access(target_.c_str(), W_OK) != 0) failSystem(PermissionDenied, errno);

    std::string temporary = folderOf(target_) + "/" + std::string(temporaryPrefix) + "XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        failSystem(errno == ENOSPC ? DiskFull : PathFileAccessError, errno);
    }
    file_ = HostFile(fd);
    temporary_ = std::move(temporary);
    if (::fchmod(fd, exists ? info.st_mode & 0777 : newFileMode()) != 0) {
        failSystem(PermissionDenied, errno);
    }
}

FileReplacement::~FileReplacement() {
    if (temporary_.empty()) return;
    file_ = HostFile();
    ::unlink(temporary_.c_str());
}

void FileReplacement::commit() {
    file_.close();
    if (temporary_.empty()) return;
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) failSystem(PathFileAccessError, errno);
    temporary_.clear();
}

}  // namespace vantrel
