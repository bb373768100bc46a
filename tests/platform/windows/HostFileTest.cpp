// The Windows host's files: identities, bytes, UTF-8 names, refusals and the replacement of a
// target, on the disk wine gives.

#include "platform/HostFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/CommandArguments.h"
#include "platform/Failure.h"
#include "platform/FileReplacement.h"
#include "platform/windows/WindowsHost.h"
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

// A handle that may only write (as a redirection may be) tells the identity of its file too.
TEST(WindowsHostFile, AWriteOnlyHandleTellsItsFile) {
    test::ScratchDirectory scratch;
    writeBytes("a.txt", "bytes");
    writeBytes("b.txt", "bytes");
    HANDLE handle = CreateFileW(L"a.txt", FILE_WRITE_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY);
    const auto status = HostFile::statusOf(fd);
    _close(fd);
    const auto a = HostFile::identityOf("a.txt");
    const auto b = HostFile::identityOf("b.txt");
    if (!status || !a || !b) GTEST_FAIL() << "an identity not told";
    EXPECT_EQ(status->kind, HostFile::Kind::Regular);
    EXPECT_EQ(status->identity, *a);
    EXPECT_NE(status->identity, *b);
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

// Long names reach the file system whole, beyond MAX_PATH.
TEST(WindowsHostFile, LongPaths) {
    test::ScratchDirectory scratch;
    std::string folder = scratch.path().string();
    while (folder.size() < 300) {
        folder += "\\" + std::string(50, 'f');
        ASSERT_TRUE(CreateDirectoryW(windows::widePath(folder).c_str(), nullptr)) << folder;
    }
    const std::string path = folder + "\\a.txt";
    HostFile::create(path);
    HostFile written = HostFile::open(path, HostFile::Access::Write);
    written.write("long");
    written.close();
    const auto sizeOf = [&] { return HostFile::statusOf(path).value_or(HostFile::Status{}).size; };
    EXPECT_EQ(sizeOf(), 4u);
    {
        FileReplacement replacement(path);
        replacement.file().write("longer");
        replacement.commit();
    }
    EXPECT_EQ(sizeOf(), 6u);
}

TEST(WindowsHostFile, WildcardsMatchTheLastComponentInOrder) {
    test::ScratchDirectory scratch;
    std::filesystem::create_directory("in");
    std::filesystem::create_directory("in\\sub.txt");
    for (const char* name : {"in\\b.txt", "in\\C.txt", "in\\a.txt", "in\\a.doc"})
        writeBytes(name, "");
    const struct {
        const char* operand;
        std::vector<std::string> names;
    } cases[] = {
        {"in\\*.txt", {"in\\a.txt", "in\\b.txt", "in\\C.txt", "in\\sub.txt"}},
        {"in/?.txt", {"in/a.txt", "in/b.txt", "in/C.txt"}},
        {"in\\a.*", {"in\\a.doc", "in\\a.txt"}},
        {"in\\*.none", {"in\\*.none"}},  // kept, to fail as a missing file
        {"i*\\a.txt", {"i*\\a.txt"}},    // wildcards in a folder are not expanded
        {"in\\a.txt", {"in\\a.txt"}},
    };
    for (const auto& [operand, names] : cases) EXPECT_EQ(namesMatching(operand), names) << operand;
    EXPECT_EQ(failureCode([] { HostFile::open("in\\*.none", HostFile::Access::Read); }),
              FileNotFound);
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

// A target that another program has open: replaced once it lets go within about a second, or
// where it shares deleting; otherwise kept, and the failure says why.
TEST(WindowsFileReplacement, TargetHeldByAnotherProgram) {
    test::ScratchDirectory scratch;
    const auto hold = [](DWORD sharing) {
        return CreateFileW(L"held.ans", GENERIC_READ, sharing, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    const auto replace = [](const std::string& bytes) {
        FileReplacement replacement("held.ans");
        replacement.file().write(bytes);
        replacement.commit();
    };
    writeBytes("held.ans", "old");
    HANDLE held = hold(FILE_SHARE_READ);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    try {
        replace("refused");
        ADD_FAILURE() << "a held target was replaced";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.code(), PermissionDenied);
        EXPECT_EQ(reasonOf(failure), "in use by another program");
    }
    EXPECT_EQ(readBytes("held.ans"), "old");
    std::thread letGo([held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        CloseHandle(held);
    });
    replace("after a moment");
    letGo.join();
    EXPECT_EQ(readBytes("held.ans"), "after a moment");
    held = hold(FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    replace("shared");
    CloseHandle(held);
    EXPECT_EQ(readBytes("held.ans"), "shared");
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(".")) ++files;
    EXPECT_EQ(files, 1u);
}

// A source that another program holds without sharing reading is told as a held target is.
TEST(WindowsHostFile, SourceHeldByAnotherProgram) {
    test::ScratchDirectory scratch;
    writeBytes("held.txt", "text");
    HANDLE held = CreateFileW(L"held.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    try {
        HostFile::open("held.txt", HostFile::Access::Read);
        ADD_FAILURE() << "a held source was opened";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.code(), PermissionDenied);
        EXPECT_EQ(reasonOf(failure), "in use by another program");
    }
    CloseHandle(held);
    EXPECT_NO_THROW(HostFile::open("held.txt", HostFile::Access::Read));
}

}  // namespace
}  // namespace vantrel
