#pragma once
// A target that is never left half-written: a regular file is written as a new temporary file in
// the same folder and renamed over the target once it is complete and closed, so until then an
// existing target is exactly as it was; a name not yet taken is given to a file written without
// a name, where the host can make one, and otherwise made in the same way. Anything else (a
// terminal, a FIFO, /dev/null) is written directly, since it cannot be replaced.

#include <optional>
#include <string>

#include "platform/HostFile.h"

namespace vantrel {

class FileReplacement {
public:
    // Symbolic links are followed to the file they name, which is the one replaced; the links
    // stay. A replaced file keeps its permissions; a new one gets 0666 less the umask. Fails
    // when the target is a directory or may not be written, and with FileAlreadyOpen, making
    // nothing, when it is the regular file `source`.
    explicit FileReplacement(const std::string& path,
                             std::optional<HostFile::Identity> source = std::nullopt);
    // Removes the temporary file when commit() has not completed.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Where the bytes go.
    HostFile& file() { return file_; }
    // The bytes are all written: closes the file, failing if the host lost some, unless it has
    // no name yet, which commit() gives it first.
    void finishWriting();
    // Closes the file and puts it in the target's place.
    void commit();

    // Where a temporary file is made for the target `path` names once links are followed: its
    // name begins with this, in the target's folder.
    static constexpr std::string_view temporaryPrefix = ".vantrel-";

private:
    HostFile file_;
    std::string target_;     // links followed
    std::string temporary_;  // empty when writing the target directly, or once committed
    // The file has no name yet: the target is new. Never on a host without such files.
    [[maybe_unused]] bool unnamed_ = false;
};

}  // namespace vantrel
