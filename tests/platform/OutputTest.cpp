#include "platform/Output.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <string>
#include <thread>

#include "tests/platform/TestSupport.h"

namespace vantrel {
namespace {

TEST(WriteAll, FinishesAfterPartialWrites) {
    // A non-blocking pipe takes only what fits, so a large write comes back short many times.
    test::Pipe pipe = test::makePipe(O_NONBLOCK);
    std::string data(1 << 20, '\0');
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 % 251);
    std::string received;
    std::thread reader([&] {
        pollfd ready{pipe.read.get(), POLLIN, 0};
        char block[1000];
        for (;;) {
            ASSERT_GT(::poll(&ready, 1, 10000), 0);
            const ssize_t count = ::read(pipe.read.get(), block, sizeof block);
            if (count == 0) return;
            if (count > 0) received.append(block, static_cast<std::size_t>(count));
        }
    });
    writeAll(pipe.write.get(), data);
    pipe.write = FileDescriptor();
    reader.join();
    EXPECT_TRUE(received == data) << received.size() << " of " << data.size() << " bytes";
}

TEST(WriteAll, ErrorsFail) {
    test::Pipe pipe = test::makePipe();
    EXPECT_EQ(test::failureCode([&] { writeAll(pipe.read.get(), "x"); }), DeviceIoError);
    FileDescriptor full(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    if (full) {
        EXPECT_EQ(test::failureCode([&] { writeAll(full.get(), "x"); }), DiskFull);
    }
}

}  // namespace
}  // namespace vantrel
