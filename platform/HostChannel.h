#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ByteChannel.h"
#include "platform/HostFile.h"

namespace vantrel {

// A file of the host opened by its path. A disk file or a pipe is read in whole blocks; a
// character device (a terminal, a serial port, /dev/null) a byte at a time, so that nothing is
// taken from it beyond the bytes used, and a Ctrl+Z on it is just a byte. An existing disk file
// opened for writing keeps its contents until the first bytes are written or it is closed.
class HostChannel final : public ByteChannel {
public:
    // Fails with PermissionDenied for a directory, as the host's open fails otherwise.
    static std::unique_ptr<HostChannel> open(const std::string& path, HostFile::Access access);

    std::size_t read(char* into, std::size_t size) override;
    void write(std::string_view bytes) override;
    void close() override;
    bool denotes(const std::string& hostPath) const override;

private:
    HostChannel(HostFile file, const HostFile::Status& status, HostFile::Access access,
                std::string path);
    void cutIfDue();

    HostFile file_;
    HostFile::Identity identity_;
    std::string path_;
    bool byteAtATime_;
    bool cutDue_;  // the earlier contents are still to be cut away
};

// A descriptor the program was given (standard output), never closed: written unbuffered, or
// in blocks where it carries the ANSI file of the command line.
class DescriptorChannel final : public ByteChannel {
public:
    explicit DescriptorChannel(int fd, bool blocked = false);

    void write(std::string_view bytes) override;

private:
    int fd_;
};

}  // namespace vantrel
