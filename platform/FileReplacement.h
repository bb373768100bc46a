#pragma once
// A target that is never left half-written: a regular file is written as a new file in the same
// folder, without a name where the host can make one, and takes the target's name only once it
// is complete and closed, so until then an existing target is exactly as it was. Anything else
// (a terminal, a FIFO, /dev/null) is written directly, since it cannot be replaced.

#include <optional>
#include <string>

#include "platform/HostFile.h"

namespace vantrel {

// How a FileReplacement puts the new file in place.
struct ReplacementRules {
    // A file that exists at the target is never replaced: failing with FileAlreadyExists when
    // it is there at the start, or when another program makes it before the commit.
    bool keepExisting = false;
    // The new file is written to the disk before it takes the target's name, and its folder
    // after, so that it survives a power loss (fsync).
    bool sync = false;
};

class FileReplacement {
public:
    // Symbolic links are followed to the file they name, which is the one replaced; the links
    // stay, and hard links to the old file keep the old contents. A replaced file keeps its
    // owner, group and mode bits where the host lets the new file have them (POSIX: only root
    // may give it to another owner; where it may not, the new file is the user's and loses
    // setuid and setgid); a new one gets 0666 less the umask. Fails when the target is a
    // directory or may not be written, and with FileAlreadyOpen, making nothing, when it is the
    // regular file `source`.
    explicit FileReplacement(const std::string& path,
                             std::optional<HostFile::Identity> source = std::nullopt,
                             ReplacementRules rules = {});
    // Removes the new file when commit() has not completed.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Where the bytes go.
    HostFile& file() { return file_; }
    // The bytes are all written: the new file takes the old one's owner and mode, goes to the
    // disk where the rules sync, and is closed, failing if the host lost some, unless it has no
    // name yet, which commit() gives it first. Once; commit() calls it when it has not been.
    void finishWriting();
    // Closes the file and puts it in the target's place. Failing with FileAlreadyExists where
    // existing files are kept, it may be called again once replaceExisting() is.
    void commit();
    // From now on a file at the target is replaced: the user has let it be.
    void replaceExisting() { rules_.keepExisting = false; }

    // Where a temporary name is given for the target `path` names once links are followed: it
    // begins with this, in the target's folder.
    static constexpr std::string_view temporaryPrefix = ".vantrel-";

private:
    HostFile file_;
    HostFile claim_;         // holds the lock on the new file while it has a name (POSIX)
    std::string target_;     // links followed
    std::string temporary_;  // the new file's name beside the target, while it has one
    ReplacementRules rules_;
    // The state only POSIX's replacement keeps.
    [[maybe_unused]] bool direct_ = false;     // the target itself is written
    [[maybe_unused]] bool replacing_ = false;  // a file is there, whose owner and mode it takes
    [[maybe_unused]] bool finished_ = false;   // finishWriting() is done
    [[maybe_unused]] bool unnamed_ = false;    // the new file has no name yet
};

}  // namespace vantrel
