#include "platform/HostChannel.h"

#include <cerrno>
#include <memory>
#include <utility>

#include "platform/Failure.h"
#include "platform/Output.h"

namespace vantrel {

std::unique_ptr<HostChannel> HostChannel::open(const std::string& path, HostFile::Access access) {
    HostFile file = HostFile::open(path, access);
    const HostFile::Status status = file.status();
    if (status.kind == HostFile::Kind::Directory) failSystem(PermissionDenied, EISDIR);
    return std::unique_ptr<HostChannel>(new HostChannel(std::move(file), status, access, path));
}

HostChannel::HostChannel(HostFile file, const HostFile::Status& status, HostFile::Access access,
                         std::string path)
    : ByteChannel({.blocked = status.kind != HostFile::Kind::CharacterDevice,
                   .endsAtCtrlZ = status.kind != HostFile::Kind::CharacterDevice,
                   .mayWait = status.kind != HostFile::Kind::Regular}),
      file_(std::move(file)),
      identity_(status.identity),
      path_(std::move(path)),
      byteAtATime_(status.kind == HostFile::Kind::CharacterDevice),
      cutDue_(access == HostFile::Access::Write && status.kind == HostFile::Kind::Regular) {}

std::size_t HostChannel::read(char* into, std::size_t size) {
    return file_.read(into, byteAtATime_ ? 1 : size);
}

void HostChannel::write(std::string_view bytes) {
    cutIfDue();
    file_.write(bytes);
}

void HostChannel::close() {
    cutIfDue();
    file_.close();
}

void HostChannel::cutIfDue() {
    if (!cutDue_) return;
    file_.truncate();
    cutDue_ = false;
}

bool HostChannel::denotes(const std::string& hostPath) const {
    if (hostPath.empty()) return false;
    const std::optional<HostFile::Identity> identity = HostFile::identityOf(hostPath);
    return identity ? identity == identity_
                    : HostFile::resolvedPath(hostPath) == HostFile::resolvedPath(path_);
}

DescriptorChannel::DescriptorChannel(int fd, bool blocked)
    : ByteChannel({.blocked = blocked, .endsAtCtrlZ = false, .mayWait = true}), fd_(fd) {}

void DescriptorChannel::write(std::string_view bytes) { writeAll(fd_, bytes); }

}  // namespace vantrel
