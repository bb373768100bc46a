#pragma once
// Host files opened by their paths for the tests of the conversion's two files.

#include <memory>
#include <string>

#include "platform/HostChannel.h"

namespace vantrel::test {

inline std::unique_ptr<ByteChannel> readChannel(const std::string& path) {
    return HostChannel::open(path, HostFile::Access::Read);
}

// A missing file is made empty first; an existing one keeps its contents until written.
inline std::unique_ptr<ByteChannel> writeChannel(const std::string& path) {
    if (!HostFile::identityOf(path)) HostFile::create(path);
    return HostChannel::open(path, HostFile::Access::Write);
}

}  // namespace vantrel::test
