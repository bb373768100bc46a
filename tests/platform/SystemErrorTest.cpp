#include "platform/SystemError.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/HostFile.h"
#include "platform/Output.h"
#include "tests/platform/TestSupport.h"

namespace vantrel {
namespace {

// What a failure shows of itself: its code and the reason a message line gives.
struct Told {
    int code = 0;
    std::string reason;
};

Told toldBy(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const Failure& failure) {
        return {failure.code(), reasonOf(failure)};
    }
    return {0, "no failure"};
}

// Every error number goes through the one map; the message says what was being done.
TEST(SystemError, EachErrorBecomesTheFailureThatFitsItToldWithTheCall) {
    const struct {
        int error;
        HostCall call;
        int code;
        const char* reason;
    } cases[] = {
        {ENOSPC, HostCall::Write, DiskFull, "write error: No space left on device"},
        {EIO, HostCall::Read, DeviceIoError, "read error: Input/output error"},
        {EIO, HostCall::Write, DeviceIoError, "write error: Input/output error"},
        {EACCES, HostCall::Other, PermissionDenied, "Permission denied"},
        {EACCES, HostCall::Write, PermissionDenied, "write error: Permission denied"},
        {EISDIR, HostCall::Read, PermissionDenied, "read error: Is a directory"},
        {EFBIG, HostCall::Write, DiskFull, "write error: File too large"},
        {EDQUOT, HostCall::Write, DiskFull, "write error: Disk quota exceeded"},
        // An error the map does not know is the caller's failure, still with the host's words.
        {EPIPE, HostCall::Write, DeviceIoError, "write error: Broken pipe"},
        {ELOOP, HostCall::Other, PathFileAccessError, "Too many levels of symbolic links"},
    };
    for (const auto& [error, call, code, reason] : cases) {
        const int otherwise = call == HostCall::Other ? PathFileAccessError : DeviceIoError;
        const Told told = toldBy([&] { failForError(error, otherwise, call); });
        EXPECT_EQ(told.code, code) << reason;
        EXPECT_EQ(told.reason, reason);
    }
}

// The host's own refusals, each from the call that the host refused: a full device, a
// file-size limit, a directory read, a terminal whose other side has gone.
TEST(SystemError, RefusedReadsAndWritesOfTheHostTellTheCall) {
    const FileDescriptor full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(full);
    EXPECT_EQ(toldBy([&] { writeAll(full.get(), "x"); }).reason,
              "write error: No space left on device");

    HostFile folder = HostFile::open(".", HostFile::Access::Read);
    char byte = 0;
    EXPECT_EQ(toldBy([&] { folder.read(&byte, 1); }).reason, "read error: Is a directory");

    test::PseudoTerminal terminal = test::makePseudoTerminal();
    terminal.slave = FileDescriptor();
    HostFile master = HostFile::duplicate(terminal.master.get());
    EXPECT_EQ(toldBy([&] { master.read(&byte, 1); }).reason, "read error: Input/output error");

    char name[] = "/tmp/vantrel-limit-XXXXXX";
    const FileDescriptor file(::mkstemp(name));
    ASSERT_TRUE(file);
    ::unlink(name);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const Told overLimit = toldBy([&] { writeAll(file.get(), "12345678"); });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(overLimit.code, DiskFull);
    EXPECT_EQ(overLimit.reason, "write error: File too large");
}

}  // namespace
}  // namespace vantrel
