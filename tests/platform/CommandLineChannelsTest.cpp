#include "platform/CommandLineChannels.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Failure.h"
#include "tests/conversion/ScratchDirectory.h"
#include "tests/platform/TestSupport.h"

namespace vantrel {
namespace {

using test::readBytes;
using test::writeBytes;

// Reads the channel to its end, in reads of `size` bytes.
std::string readAll(ByteChannel& channel, std::size_t size) {
    std::string bytes;
    std::vector<char> block(size);
    while (const std::size_t got = channel.read(block.data(), block.size())) {
        bytes.append(block.data(), got);
    }
    return bytes;
}

TEST(SourceChannel, HowItIsReadFollowsWhatTheSourceIs) {
    const test::ScratchDirectory scratch;
    writeBytes("data.txt", "data");
    const test::Pipe pipe = test::makePipe();
    struct Case {
        std::string path;
        ByteChannel::Traits traits;
    };
    for (const auto& [path, traits] : {
             Case{"data.txt", {.blocked = true, .endsAtCtrlZ = true, .mayWait = false}},
             Case{"/proc/self/fd/" + std::to_string(pipe.read.get()),
                  {.blocked = true, .endsAtCtrlZ = true, .mayWait = true}},
             // A character device sends whatever bytes it has: Ctrl+Z among them.
             Case{"/dev/null", {.blocked = true, .endsAtCtrlZ = false, .mayWait = true}},
         }) {
        const std::unique_ptr<SourceChannel> channel = SourceChannel::open(path);
        EXPECT_EQ(channel->traits().blocked, traits.blocked) << path;
        EXPECT_EQ(channel->traits().endsAtCtrlZ, traits.endsAtCtrlZ) << path;
        EXPECT_EQ(channel->traits().mayWait, traits.mayWait) << path;
    }
}

TEST(SourceChannel, CountsTheBytesAndTellsEachRead) {
    const test::ScratchDirectory scratch;
    const std::string content(1000, 'x');
    writeBytes("data.txt", content);
    const std::unique_ptr<SourceChannel> channel = SourceChannel::open("data.txt");
    EXPECT_EQ(channel->status().kind, HostFile::Kind::Regular);
    EXPECT_EQ(channel->status().size, 1000U);
    std::vector<std::uint64_t> told;
    channel->onRead([&told](std::uint64_t bytes) { told.push_back(bytes); });
    EXPECT_EQ(readAll(*channel, 512), content);
    EXPECT_EQ(channel->bytesRead(), 1000U);
    ASSERT_GE(told.size(), 2U);
    EXPECT_EQ(told[0], 512U);
    EXPECT_EQ(told.back(), 1000U);
}

TEST(SourceChannel, ARegularFileThatShrinksWhileReadFails) {
    const test::ScratchDirectory scratch;
    writeBytes("data.txt", std::string(1000, 'x'));
    const std::unique_ptr<SourceChannel> channel = SourceChannel::open("data.txt");
    std::filesystem::resize_file("data.txt", 100);
    try {
        readAll(*channel, 512);
        ADD_FAILURE() << "the shrunk file was read to an end";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.code(), SourceShrank);
        EXPECT_EQ(failure.reason(), "shrank while being read");
    }
    EXPECT_EQ(channel->bytesRead(), 100U);
}

TEST(SourceChannel, ADirectoryIsRefusedWithTheHostsReason) {
    const test::ScratchDirectory scratch;
    std::filesystem::create_directory("folder");
    try {
        SourceChannel::open("folder");
        ADD_FAILURE() << "a directory was opened as a source";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.code(), PermissionDenied);
        EXPECT_EQ(failure.systemError(), EISDIR);
    }
}

TEST(ReplacementChannel, ClosingLeavesTheTargetAsItWasUntilTheCommit) {
    const test::ScratchDirectory scratch;
    writeBytes("out.ans", "old");
    FileReplacement replacement("out.ans");
    ReplacementChannel channel(replacement);
    EXPECT_TRUE(channel.traits().blocked);
    EXPECT_FALSE(channel.traits().endsAtCtrlZ);
    channel.write("new\x1A");
    channel.close();
    EXPECT_EQ(readBytes("out.ans"), "old");
    replacement.commit();
    EXPECT_EQ(readBytes("out.ans"), "new\x1A");
}

}  // namespace
}  // namespace vantrel
