#include "platform/CommandLineChannels.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/Failure.h"

namespace vantrel {

std::unique_ptr<SourceChannel> SourceChannel::open(const std::string& path) {
    HostFile file = HostFile::open(path, HostFile::Access::Read);
    const HostFile::Status status = file.status();
    if (status.kind == HostFile::Kind::Directory) failSystem(PermissionDenied, EISDIR);
    return std::unique_ptr<SourceChannel>(new SourceChannel(std::move(file), status));
}

std::unique_ptr<SourceChannel> SourceChannel::standardInput() {
    HostFile file = HostFile::duplicate(STDIN_FILENO);
    const HostFile::Status status = file.status();
    if (status.kind == HostFile::Kind::Directory) failSystem(PermissionDenied, EISDIR);
    return std::unique_ptr<SourceChannel>(new SourceChannel(std::move(file), status));
}

// Read in blocks whatever it is, since nothing else shares it; on a character device a Ctrl+Z
// is a byte, as it is in the dialogue.
SourceChannel::SourceChannel(HostFile file, const HostFile::Status& status)
    : ByteChannel({.blocked = true,
                   .endsAtCtrlZ = status.kind != HostFile::Kind::CharacterDevice,
                   .mayWait = status.kind != HostFile::Kind::Regular}),
      file_(std::move(file)),
      status_(status) {}

void SourceChannel::lookAhead(std::span<char> buffer,
                              const std::function<bool(std::string_view)>& each) {
    file_.readAhead(buffer, each);
}

std::string_view SourceChannel::readFirst(std::size_t size) {
    std::vector<char> first(size);
    std::size_t got = terminalChanged;
    while (got == terminalChanged) got = readFile(first.data(), size);
    first.resize(got);
    first_ = std::move(first);
    firstTaken_ = 0;
    return {first_.data(), first_.size()};
}

std::size_t SourceChannel::read(char* into, std::size_t size) {
    if (firstTaken_ == first_.size()) return readFile(into, size);
    const std::size_t taken = std::min(size, first_.size() - firstTaken_);
    std::memcpy(into, first_.data() + firstTaken_, taken);
    firstTaken_ += taken;
    return taken;
}

std::size_t SourceChannel::readFile(char* into, std::size_t size) {
    if (atEnd_) return 0;
    const std::size_t got = file_.read(into, size);
    if (got == terminalChanged) return got;
    if (got == 0 && status_.kind == HostFile::Kind::Regular && bytesRead_ < status_.size) {
        fail(SourceShrank, "shrank while being read");
    }
    bytesRead_ += got;
    // Only the end of a regular file's data makes a read of it short.
    atEnd_ = got < size && status_.kind == HostFile::Kind::Regular && bytesRead_ >= status_.size;
    if (onRead_) onRead_(bytesRead_);
    return got;
}

}  // namespace vantrel
