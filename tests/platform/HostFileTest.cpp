#include "platform/HostFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace vantrel {
namespace {

// The descriptors this process holds below `limit`, the only ones that take a number the limit
// allows; counted apart from the code under test.
std::size_t openDescriptorsBelow(std::size_t limit) {
    const std::filesystem::path listed = std::filesystem::canonical("/proc/self/fd");
    std::size_t open = 0;
    for (const auto& entry : std::filesystem::directory_iterator(listed)) {
        std::error_code ignored;
        if (std::filesystem::read_symlink(entry.path(), ignored) == listed) continue;  // its own
        if (std::stoul(entry.path().filename().string()) < limit) ++open;
    }
    return open;
}

// Sets the soft limit of open files for the test's life, and puts back the one it found.
class FileLimit {
public:
    explicit FileLimit(rlim_t soft) {
        ::getrlimit(RLIMIT_NOFILE, &found_);
        rlimit lowered = found_;
        lowered.rlim_cur = soft;
        ok_ = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~FileLimit() { ::setrlimit(RLIMIT_NOFILE, &found_); }
    FileLimit(const FileLimit&) = delete;
    FileLimit& operator=(const FileLimit&) = delete;
    bool ok() const { return ok_; }

private:
    rlimit found_{};
    bool ok_ = false;
};

// Pipes held open by the test, two descriptors each, closed at its end.
class HeldPipes {
public:
    explicit HeldPipes(int count) {
        for (int i = 0; i < count; ++i) {
            int ends[2];
            if (::pipe(ends) != 0) break;
            fds_.insert(fds_.end(), {ends[0], ends[1]});
        }
    }
    ~HeldPipes() {
        for (const int fd : fds_) ::close(fd);
    }
    HeldPipes(const HeldPipes&) = delete;
    HeldPipes& operator=(const HeldPipes&) = delete;

private:
    std::vector<int> fds_;
};

TEST(HostFile, DescriptorsLeftAreTheLimitLessThoseOpenUpToWhatIsWanted) {
    struct Case {
        std::size_t room;  // the numbers free below the soft limit at the start
        int pipes;         // held open after the limit is set
        std::size_t wanted;
        std::size_t left;
    };
    const Case cases[] = {
        {1000, 0, 10, 10},  // far from the limit: what is wanted
        {20, 0, 100, 20},   // near it: what it leaves
        {20, 5, 100, 10},   // each descriptor opened since counts
        {20, 0, 15, 15},    // near it, but wanting less than it leaves
        {20, 10, 100, 0},   // at it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "room " << c.room << ", pipes " << c.pipes);
        // The soft limit where `room` numbers are free below it.
        std::size_t soft = c.room;
        while (soft - openDescriptorsBelow(soft) < c.room) ++soft;
        const FileLimit limit(static_cast<rlim_t>(soft));
        ASSERT_TRUE(limit.ok());
        const HeldPipes held(c.pipes);
        EXPECT_EQ(c.left, HostFile::descriptorsLeft(c.wanted));
    }
}

}  // namespace
}  // namespace vantrel
