#pragma once
// The host's file calls. A refusal of the host becomes the failure that fits it; nothing here
// returns an error value.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/ByteChannel.h"
#include "platform/Output.h"

namespace vantrel {

// One open descriptor of the host, closed when the object goes.
class HostFile {
public:
    enum class Access { Read, Write };
    enum class Kind { Regular, Directory, CharacterDevice, Other };

    // Two names denote the same file when they lead to the same identity.
    // The device and inode on POSIX; the volume's serial number and the file's 128-bit ID on
    // Windows, whose upper half is `fileHigh`. A device of 0 is one the host could not tell
    // (Windows, for some redirections): the file's own number alone decides then.
    struct Identity {
        std::uint64_t device = 0;
        std::uint64_t file = 0;
        std::uint64_t fileHigh = 0;
        bool operator==(const Identity& other) const {
            return file == other.file && fileHigh == other.fileHigh &&
                   (device == other.device || device == 0 || other.device == 0);
        }
    };

    struct Status {
        Kind kind = Kind::Other;
        Identity identity;
        std::uint64_t size = 0;  // of a regular file
    };

    HostFile() = default;
    HostFile(HostFile&& other) noexcept;
    HostFile& operator=(HostFile&& other) noexcept;
    HostFile(const HostFile&) = delete;
    HostFile& operator=(const HostFile&) = delete;
    ~HostFile();

    // Opens an existing file; a writer starts at offset 0 and shortens nothing.
    static HostFile open(const std::string& path, Access access);
    // Creates an empty file with normal permissions when none exists, and closes it again.
    static void create(const std::string& path);
    // The identity of what the path leads to, links followed; nothing when it cannot be found.
    static std::optional<Identity> identityOf(const std::string& path);
    // What a path names: whether it is itself a symbolic link (a reparse point on Windows),
    // which may lead to the file another path names, and the identity of what it leads to.
    struct Entry {
        bool link = false;
        std::optional<Identity> identity;
    };
    static Entry entryOf(const std::string& path);
    // The status of what the path, links followed, or the descriptor leads to; nothing, with
    // errno telling why, when it cannot be found.
    static std::optional<Status> statusOf(const std::string& path);
    static std::optional<Status> statusOf(int fd);
    // The absolute path with its folder as the host resolves it (links followed, `.` and `..`
    // gone) and its last component as it stands, so that names of a file that does not exist
    // can be compared; the path unchanged when its folder cannot be resolved.
    static std::string resolvedPath(const std::string& path);
    static std::string currentDirectory();
    // How many more descriptors the process may open, up to `wanted`: what the host's limit
    // leaves beside those open now. `wanted` where the host sets no limit that near.
    static std::size_t descriptorsLeft(std::size_t wanted);
    // A descriptor of its own for what `fd` (a standard stream) leads to, sharing its offset.
    static HostFile duplicate(int fd);

    bool isOpen() const { return fd_ >= 0; }
    Status status() const;
    // Up to `size` bytes; 0 at the end of the data; ByteChannel::terminalChanged when a
    // terminal signal cut a wait short. A terminating signal recorded before or during the
    // read throws Terminated.
    std::size_t read(char* into, std::size_t size);
    // A file on a disk's bytes from where its reading stands to its end, given to `each` a
    // piece at a time until it returns false; the reading then stands where it stood. Mapped
    // where the host can, else read into `buffer`.
    void readAhead(std::span<char> buffer, const std::function<bool(std::string_view)>& each);
    // Hands over every byte, retrying partial writes; fails when the host stores no more.
    void write(std::string_view bytes) { writeAll(fd_, bytes); }
    // Cuts the file to length 0. An empty file is left as it is: ext4 takes a cut to 0 for a
    // file being replaced and writes the whole file out when it is closed, which a file that
    // held nothing does not need.
    void truncate();
    // Releases the descriptor, then fails if the host reports that data was lost.
    void close();

private:
    friend class FileReplacement;  // adopts the descriptor of the temporary file it makes
    explicit HostFile(int fd) : fd_(fd) {}

    int fd_ = -1;
};

}  // namespace vantrel
