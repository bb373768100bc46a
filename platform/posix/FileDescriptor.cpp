#include "platform/posix/FileDescriptor.h"

#include <unistd.h>

#include <utility>

namespace vantrel {

FileDescriptor::~FileDescriptor() {
    // A close that fails has still released the descriptor; retrying could close another.
    if (fd_ >= 0) ::close(fd_);
}

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)) {}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    FileDescriptor old(std::exchange(fd_, std::exchange(other.fd_, -1)));
    return *this;
}

}  // namespace vantrel
