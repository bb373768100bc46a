#include "platform/FileReplacement.h"

#include <dirent.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <random>
#include <string_view>
#include <tuple>
#include <unordered_set>
#include <utility>

#include "platform/Failure.h"
#include "platform/SystemError.h"

namespace vantrel {
namespace {

// The host gives up on a chain of links at this length too (ELOOP).
constexpr int maxLinks = 40;

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The name of the user `owner`, or its number where it has none.
std::string userName(uid_t owner) {
    passwd entry{};
    passwd* found = nullptr;
    char buffer[1024];
    if (::getpwuid_r(owner, &entry, buffer, sizeof buffer, &found) == 0 && found) {
        return found->pw_name;
    }
    return std::to_string(owner);
}

// A link in a sticky folder that anyone may write is followed only when its owner is the
// user or the folder's owner, as the kernel follows one under fs.protected_symlinks: anyone
// could have planted it there, to have the user's file written in place of the target.
void refuseAPlantedLink(const std::string& link, const struct stat& info) {
    struct stat folder {};
    if (::stat(folderOf(link).c_str(), &folder) != 0) failForError(errno, PathFileAccessError);
    constexpr mode_t shared = S_ISVTX | S_IWOTH;
    if ((folder.st_mode & shared) != shared || info.st_uid == ::geteuid() ||
        info.st_uid == folder.st_uid) {
        return;
    }
    fail(PermissionDenied,
         "not following a link that " + userName(info.st_uid) + " owns in a shared folder");
}

// The path of the existing file that the chain of symbolic links starting at `path` ends in,
// and whether there is one; `info` is then its status. A link that names no file is not written
// through, as cp does not write through one (the user can name the file to make), and where
// existing files are kept it is one.
std::pair<std::string, bool> followLinks(std::string path, struct stat& info, bool keepExisting) {
    for (int links = 0;; ++links) {
        if (::lstat(path.c_str(), &info) != 0) {
            if (links == 0 || errno != ENOENT) return {path, false};
            if (keepExisting) failSystem(FileAlreadyExists, EEXIST);
            fail(PathNotFound, "not writing through dangling symlink");
        }
        if (!S_ISLNK(info.st_mode)) return {path, true};
        if (links == maxLinks) failSystem(PathFileAccessError, ELOOP);
        refuseAPlantedLink(path, info);
        char link[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), link, sizeof link);
        if (length < 0 || static_cast<std::size_t>(length) == sizeof link) {
            failForError(length < 0 ? errno : ENAMETOOLONG, PathFileAccessError);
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
    // Seeded once in each thread that converts, so that a folder of targets costs no call for
    // randomness per file.
    thread_local std::mt19937_64 random(std::random_device{}() ^
                                        static_cast<std::uint64_t>(::getpid()));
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

// While the new file has a name of its own beside the target, a lock on it tells other runs
// that it is being written. Taken on a descriptor of its own, so that closing the file to learn
// whether its bytes were stored keeps it; where the file system has no locks, none is held, and
// no run removes such a file.
int claim(int fd) {
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) return -1;
    }
    return ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

// Whether a file is older than the moment between its creation and its lock, so that an empty
// one made just now is taken to be another run's that is not claimed yet.
bool madeBefore(const struct stat& info, int seconds) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec - info.st_ctim.tv_sec > seconds;
}

// Removes the file `name` of the folder when no run holds its lock: a run ended by SIGKILL
// left it while it had that name. The name must still be that file's when it goes.
void removeIfAbandoned(int folder, const char* name) {
    constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    int fd = ::openat(folder, name, O_RDONLY | flags);
    if (fd < 0) fd = ::openat(folder, name, O_WRONLY | flags);
    if (fd < 0) return;
    struct stat info {};
    struct stat named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        (info.st_size > 0 || madeBefore(info, 2)) &&
        ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == info.st_dev &&
        named.st_ino == info.st_ino) {
        ::unlinkat(folder, name, 0);
    }
    ::close(fd);
}

// What runs ended by SIGKILL left in the folder, removed once in each run, before its first
// target there: a later run to the same target cleans up after an earlier one.
void sweepFolder(const std::string& folder) {
    static std::mutex mutex;
    static std::unordered_set<std::string> swept;
    {
        const std::scoped_lock lock(mutex);
        if (!swept.insert(folder).second) return;
    }
    DIR* const entries = ::opendir(folder.c_str());
    if (entries == nullptr) return;
    constexpr std::string_view prefix = FileReplacement::temporaryPrefix;
    // One thread reads the stream; readdir_r, which cppcheck would have, is deprecated.
    // cppcheck-suppress readdirCalled
    while (const dirent* entry = ::readdir(entries)) {
        const std::string_view name = entry->d_name;
        if (name.size() == prefix.size() + 8 && name.starts_with(prefix)) {
            removeIfAbandoned(::dirfd(entries), entry->d_name);
        }
    }
    ::closedir(entries);
}

[[noreturn]] void failToName(int error) { failForError(error, PathFileAccessError); }

// The new file takes the old one's owner, group and mode bits. Only root may give a file to
// another owner: otherwise the new file stays the user's, in the old group where the user may
// put it, and without setuid and setgid, which would lend the old owner's rights to a file
// that is now the user's. A file system that has no owners or modes (FAT, some SMB shares)
// refuses to set them as it refuses a call it lacks: the new file then has the mode it gives
// every file.
void takeOwnerAndMode(int fd, const struct stat& old) {
    mode_t mode = old.st_mode & 07777;
    if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
        mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
        static_cast<void>(::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0);
    }
    // The user owns the new file, so only the file system can refuse its mode with EPERM.
    if (::fchmod(fd, mode) != 0 && errno != ENOSYS && errno != EOPNOTSUPP && errno != EPERM) {
        failForError(errno, PermissionDenied);
    }
}

// Whether a file system answered that it lacks a call, or a flag of it, rather than why the
// call failed.
bool lacksTheCall(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

// Gives the file `temporary` the name `target` where no file has it, without renameat2's
// RENAME_NOREPLACE, which some file systems lack (FAT through FUSE, NFS, SMB): by a second name,
// which link makes only where none is, where hard links are kept; otherwise the name is taken by
// an empty file made only where none is, which the new one replaces at once. Only that instant
// can leave an empty file under the target's name.
void nameWithoutReplacing(const std::string& temporary, const std::string& target) {
    if (::link(temporary.c_str(), target.c_str()) == 0) {
        ::unlink(temporary.c_str());
        return;
    }
    if (errno == EEXIST) failSystem(FileAlreadyExists, EEXIST);
    // FAT answers that it keeps no hard links with EPERM.
    if (errno != EPERM && !lacksTheCall(errno)) failToName(errno);
    const int placeholder =
        ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (placeholder < 0) {
        if (errno == EEXIST) failSystem(FileAlreadyExists, EEXIST);
        failToName(errno);
    }
    ::close(placeholder);
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(target.c_str());
        failToName(error);
    }
}

void syncFile(int fd) {
    // What fsync reports is a write of the file's data that the disk did not take.
    if (::fsync(fd) != 0) failForError(errno, DeviceIoError, HostCall::Write);
}

// The folder's entries on the disk, with the name just given.
void syncFolderOf(const std::string& path) {
    const int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) failForError(errno, DeviceIoError);
    const int synced = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    if (synced != 0) failForError(error, DeviceIoError);
}

}  // namespace

FileReplacement::FileReplacement(const std::string& path, std::optional<HostFile::Identity> source,
                                 ReplacementRules rules)
    : rules_(rules) {
    struct stat info {};
    bool exists = false;
    std::tie(target_, exists) = followLinks(path, info, rules_.keepExisting);
    if (exists && S_ISDIR(info.st_mode)) failSystem(PermissionDenied, EISDIR);
    if (exists && S_ISREG(info.st_mode) && source &&
        *source == HostFile::Identity{info.st_dev, info.st_ino}) {
        fail(FileAlreadyOpen);
    }
    if (exists && rules_.keepExisting) failSystem(FileAlreadyExists, EEXIST);
    if (exists && !S_ISREG(info.st_mode)) {
        file_ = HostFile::open(target_, HostFile::Access::Write);
        direct_ = true;
        return;
    }
    // A target the user may not write is not replaced either, as a redirection would refuse.
    if (exists && ::access(target_.c_str(), W_OK) != 0) failForError(errno, PermissionDenied);

    sweepFolder(folderOf(target_));
#ifdef O_TMPFILE
    // The new file has no name until it is complete: whatever ends the run before, nothing is
    // left in the folder. Where the file system cannot make such a file, a named one serves.
    if (filesCanBeNamedLater()) {
        const int fd = ::open(folderOf(target_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            file_ = HostFile(fd);
            unnamed_ = true;
        }
    }
#endif
    if (!unnamed_) {
        int fd = -1;
        std::string temporary;
        if (!nameTemporary(target_, temporary, [&fd](const std::string& name) {
                fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                return fd >= 0;
            })) {
            failToName(errno);
        }
        file_ = HostFile(fd);
        temporary_ = std::move(temporary);
    }
    claim_ = HostFile(claim(file_.fd_));
    replacing_ = exists;
}

FileReplacement::~FileReplacement() {
    if (temporary_.empty()) return;
    file_ = HostFile();
    ::unlink(temporary_.c_str());
}

void FileReplacement::finishWriting() {
    if (direct_ || finished_) return;
    finished_ = true;
    // Once the bytes are written, since a write by a user takes setuid and setgid away. The file
    // is taken as it is now, in case another program has replaced it meanwhile.
    struct stat old {};
    if (replacing_ && ::stat(target_.c_str(), &old) == 0) takeOwnerAndMode(file_.fd_, old);
    if (rules_.sync) syncFile(file_.fd_);
    if (!unnamed_) file_.close();
}

void FileReplacement::commit() {
    if (direct_) {
        file_.close();
        return;
    }
    finishWriting();
    if (unnamed_) {
        // A new target takes the file's name at once.
        if (link(file_.fd_, target_)) {
            unnamed_ = false;
            try {
                file_.close();
            } catch (...) {
                ::unlink(target_.c_str());  // it was not there before
                throw;
            }
            if (rules_.sync) syncFolderOf(target_);
            return;
        }
        if (errno != EEXIST) failToName(errno);
        if (rules_.keepExisting) failSystem(FileAlreadyExists, EEXIST);
        // A target that exists, or that another program has made meanwhile, is replaced by a
        // name given to the file beside it and renamed over it at once: only that instant
        // can leave the name behind.
        std::string temporary;
        if (!nameTemporary(target_, temporary,
                           [this](const std::string& name) { return link(file_.fd_, name); })) {
            failToName(errno);
        }
        temporary_ = std::move(temporary);
        unnamed_ = false;
        file_.close();
    }
    // Where existing files are kept, so is one that another program has made meanwhile.
    const unsigned flags = rules_.keepExisting ? RENAME_NOREPLACE : 0;
    if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), flags) != 0) {
        if (errno == EEXIST) failSystem(FileAlreadyExists, EEXIST);
        if (!rules_.keepExisting || !lacksTheCall(errno)) failToName(errno);
        nameWithoutReplacing(temporary_, target_);
    }
    temporary_.clear();
    claim_ = HostFile();
    if (rules_.sync) syncFolderOf(target_);
}

}  // namespace vantrel
