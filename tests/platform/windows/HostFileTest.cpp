// The Windows host's files: identities, bytes, UTF-8 names, refusals and the replacement of a
// target, on the disk wine gives.

#include "platform/HostFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/Failure.h"
#include "platform/FileReplacement.h"
#include "tests/conversion/ScratchDirectory.h"
#include "tests/platform/FailureCode.h"

namespace vantrel {
namespace {

using test::failureCode;
using test::readBytes;
using test::writeBytes;

TEST(WindowsHostFile, OneFileHasOneIdentityUnderEveryName) {
    test::ScratchDirectory scratch;
    writeBytes("a.txt", "same bytes");
    writeBytes("b.txt", "same bytes");
    const auto a = HostFile::identityOf("a.txt");
    ASSERT_TRUE(a);
    const std::string folder = scratch.path().string();
    for (const std::string& name :
         {std::string("A.TXT"), folder + "\\a.txt", folder + "/a.txt", folder + "\\.\\a.txt"}) {
        const auto other = HostFile::identityOf(name);
        ASSERT_TRUE(other) << name;
        EXPECT_EQ(*other, *a) << name;
    }
    const auto b = HostFile::identityOf("b.txt");
    ASSERT_TRUE(b);
    EXPECT_NE(*b, *a);
    EXPECT_FALSE(HostFile::identityOf("missing.txt"));
    // An open file tells the same identity as its name.
    EXPECT_EQ(HostFile::open("a.txt", HostFile::Access::Read).status().identity, *a);
}

// LF, CR LF and Ctrl+Z go through as they are, either way.
TEST(WindowsHostFile, BytesAreNeverTranslated) {
    test::ScratchDirectory scratch;
    const std::string bytes(
        "a\nb\r\n\x1a"
        "after\r",
        11);
    HostFile::create("bytes.bin");
    HostFile written = HostFile::open("bytes.bin", HostFile::Access::Write);
    written.write(bytes);
    written.close();
    EXPECT_EQ(readBytes("bytes.bin"), bytes);
    HostFile read = HostFile::open("bytes.bin", HostFile::Access::Read);
    std::string back(64, '\0');
    back.resize(read.read(back.data(), back.size()));
    EXPECT_EQ(back, bytes);
    EXPECT_EQ(read.status().size, bytes.size());
}

TEST(WindowsHostFile, NamesAreUtf8) {
    test::ScratchDirectory scratch;
    HostFile::create("\xc3\xa9t\xc3\xa9 \xe2\x96\x91.txt");  // "été ░.txt"
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(L"\u00e9t\u00e9 \u2591.txt")));
    EXPECT_EQ(failureCode([] { HostFile::create("\xc3.txt"); }), BadFileName);
}

TEST(WindowsHostFile, RefusalsBecomeTheirFailures) {
    test::ScratchDirectory scratch;
    std::filesystem::create_directory("folder");
    struct Case {
        const char* what;
        std::function<void()> operation;
        int code;
    };
    const Case cases[] = {
        {"missing file", [] { HostFile::open("missing.txt", HostFile::Access::Read); },
         FileNotFound},
        {"missing folder", [] { HostFile::open("no\\such.txt", HostFile::Access::Read); },
         FileNotFound},
        {"folder", [] { HostFile::open("folder", HostFile::Access::Read); }, PermissionDenied},
        {"created in a missing folder", [] { HostFile::create("no\\such\\new.txt"); },
         PathNotFound},
    };
    for (const Case& c : cases) EXPECT_EQ(failureCode(c.operation), c.code) << c.what;
    try {
        HostFile::open("folder", HostFile::Access::Write);
        ADD_FAILURE() << "a folder was opened";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.systemError(), EISDIR);  // "Is a directory", as on POSIX
    }
}

// Until the commit, the target is as it was and the bytes are in a file beside it; afterwards
// only the target is there, with the new bytes. Without a commit nothing is left behind.
TEST(WindowsFileReplacement, TargetIsReplacedWholeOrNotAtAll) {
    test::ScratchDirectory scratch;
    const auto names = [&] {
        std::string all;
        for (const auto& entry : std::filesystem::directory_iterator(scratch.path())) {
            all += entry.path().filename().string() + " ";
        }
        return all;
    };
    writeBytes("target.ans", "old");
    {
        FileReplacement replacement("target.ans");
        replacement.file().write("new bytes");
        replacement.finishWriting();
        EXPECT_EQ(readBytes("target.ans"), "old");
        replacement.commit();
    }
    EXPECT_EQ(readBytes("target.ans"), "new bytes");
    EXPECT_EQ(names(), "target.ans ");
    {
        FileReplacement abandoned("target.ans");
        abandoned.file().write("lost");
    }
    EXPECT_EQ(readBytes("target.ans"), "new bytes");
    EXPECT_EQ(names(), "target.ans ");
    {
        FileReplacement made("new.ans");
        made.file().write("made");
        made.commit();
    }
    EXPECT_EQ(readBytes("new.ans"), "made");
    const auto identity = HostFile::identityOf("target.ans");
    EXPECT_EQ(failureCode([&] { FileReplacement("TARGET.ANS", identity); }), FileAlreadyOpen);
}

}  // namespace
}  // namespace vantrel
