#pragma once
// Pipes and pseudo-terminals for the tests of the platform layer, and failure codes.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <functional>
#include <utility>

#include <gtest/gtest.h>

#include "platform/Failure.h"
#include "platform/posix/FileDescriptor.h"
#include "tests/platform/FailureCode.h"

namespace vantrel::test {

struct Pipe {
    FileDescriptor read;
    FileDescriptor write;
};

inline Pipe makePipe(int flags = 0) {
    int fds[2] = {-1, -1};
    EXPECT_EQ(::pipe2(fds, O_CLOEXEC | flags), 0);
    return {FileDescriptor(fds[0]), FileDescriptor(fds[1])};
}

struct PseudoTerminal {
    FileDescriptor master;
    FileDescriptor slave;
};

inline PseudoTerminal makePseudoTerminal() {
    FileDescriptor master(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    EXPECT_TRUE(master);
    EXPECT_EQ(::grantpt(master.get()), 0);
    EXPECT_EQ(::unlockpt(master.get()), 0);
    FileDescriptor slave(::open(::ptsname(master.get()), O_RDWR | O_NOCTTY | O_CLOEXEC));
    EXPECT_TRUE(slave);
    return {std::move(master), std::move(slave)};
}

}  // namespace vantrel::test
