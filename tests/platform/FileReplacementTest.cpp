#include "platform/FileReplacement.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/Failure.h"
#include "platform/posix/FileDescriptor.h"
#include "tests/conversion/ScratchDirectory.h"
#include "tests/platform/TestSupport.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

class FileReplacementTest : public ::testing::Test {
protected:
    std::string path(const char* name) const { return (dir_ / name).string(); }
    static void put(const std::string& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    static std::string bytesOf(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static mode_t modeOf(const std::string& file) {
        struct stat info {};
        EXPECT_EQ(::stat(file.c_str(), &info), 0);
        return info.st_mode & 07777;
    }
    // The names in the folder, sorted, so that a temporary file left behind shows.
    std::string listing() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        std::string text;
        for (const auto& name : names) text += name + " ";
        return text;
    }

    // Whether the folder's file system makes files without a name, which a replacement uses.
    bool unnamedFilesHere() const {
        const int probe = ::open(dir_.c_str(), O_TMPFILE | O_WRONLY, 0600);
        if (probe >= 0) ::close(probe);
        return probe >= 0;
    }

    test::ScratchDirectory scratch_;
    const fs::path& dir_ = scratch_.path();
};

TEST_F(FileReplacementTest, ANewTargetAppearsOnlyWhenCommittedWithTheUsualMode) {
    const mode_t mask = ::umask(027);
    {
        FileReplacement target(path("new.ans"));
        target.file().write("bytes");
        EXPECT_FALSE(fs::exists(path("new.ans")));
        target.commit();
    }
    ::umask(mask);
    EXPECT_EQ(bytesOf(path("new.ans")), "bytes");
    EXPECT_EQ(modeOf(path("new.ans")), 0640U);
    EXPECT_EQ(listing(), "new.ans ");
}

// Where the folder's file system makes files without a name, a target, new or replaced, takes no
// other entry in the folder while it is written, so that nothing is left there whatever ends
// the run; elsewhere a named temporary file stands in.
TEST_F(FileReplacementTest, ATargetIsWrittenWithoutANameWhereTheHostCan) {
    put(path("old.ans"), "old");
    for (const char* name : {"new.ans", "old.ans"}) {
        SCOPED_TRACE(name);
        const std::string before = listing();
        FileReplacement target(path(name));
        target.file().write("bytes");
        target.finishWriting();
        EXPECT_EQ(listing() == before, unnamedFilesHere()) << listing();
        target.commit();
        EXPECT_EQ(bytesOf(path(name)), "bytes");
    }
    EXPECT_EQ(listing(), "new.ans old.ans ");
}

// A target that another program makes while the new one is written is replaced, as one that
// was there from the start would be.
TEST_F(FileReplacementTest, ATargetMadeMeanwhileIsReplaced) {
    FileReplacement target(path("new.ans"));
    target.file().write("ours");
    target.finishWriting();
    put(path("new.ans"), "theirs");
    target.commit();
    EXPECT_EQ(bytesOf(path("new.ans")), "ours");
    EXPECT_EQ(listing(), "new.ans ");
}

TEST_F(FileReplacementTest, AnExistingTargetStaysAsItWasUntilCommittedAndKeepsItsMode) {
    put(path("old.ans"), "old contents, longer than the new");
    ::chmod(path("old.ans").c_str(), 0604);
    FileReplacement target(path("old.ans"));
    target.file().write("new");
    EXPECT_EQ(bytesOf(path("old.ans")), "old contents, longer than the new");
    target.commit();
    EXPECT_EQ(bytesOf(path("old.ans")), "new");
    EXPECT_EQ(modeOf(path("old.ans")), 0604U);
    EXPECT_EQ(listing(), "old.ans ");
}

// Every mode bit and the owner and group stay. Run as root, the old files belong to nobody, as
// a system's files do to their users; run as a user, to the user.
TEST_F(FileReplacementTest, AReplacedFileKeepsItsOwnerGroupAndEveryModeBit) {
    const bool root = ::geteuid() == 0;
    const uid_t owner = root ? 65534 : ::geteuid();
    const gid_t group = root ? 65534 : ::getegid();
    for (const mode_t mode : {0600U, 04755U, 02775U, 01644U, 07777U}) {
        SCOPED_TRACE(std::to_string(mode));
        put(path("old.ans"), "old");
        ASSERT_EQ(::chown(path("old.ans").c_str(), owner, group), 0);
        ASSERT_EQ(::chmod(path("old.ans").c_str(), mode), 0);
        FileReplacement target(path("old.ans"));
        target.file().write("new");
        target.commit();
        struct stat info {};
        ASSERT_EQ(::stat(path("old.ans").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode);
        EXPECT_EQ(info.st_uid, owner);
        EXPECT_EQ(info.st_gid, group);
        EXPECT_EQ(bytesOf(path("old.ans")), "new");
    }
}

// Only root may give a file to another owner: a user who replaces someone else's file gets a
// file of their own, without the setuid and setgid bits, which would run it with the user's
// rights under the old owner's name; the other bits stay.
TEST_F(FileReplacementTest, WhereTheOwnerCannotBeKeptSetuidAndSetgidGo) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to make a file that another user owns";
    fs::permissions(dir_, fs::perms::all);  // nobody may make files here
    put(path("old.ans"), "old");
    ASSERT_EQ(::chmod(path("old.ans").c_str(), 07777), 0);  // and write this one
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
            ::_exit(2);
        }
        try {
            FileReplacement target(path("old.ans"));
            target.file().write("new");
            target.commit();
        } catch (...) {
            ::_exit(3);
        }
        ::_exit(0);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    struct stat info {};
    ASSERT_EQ(::stat(path("old.ans").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 01777U);
    EXPECT_EQ(info.st_uid, 65534U);
    EXPECT_EQ(bytesOf(path("old.ans")), "new");
}

// A hard link to the replaced file keeps the old contents: the name gets a new file.
TEST_F(FileReplacementTest, AHardLinkToTheTargetIsSplit) {
    put(path("old.ans"), "old");
    fs::create_hard_link(path("old.ans"), path("other.ans"));
    FileReplacement target(path("old.ans"));
    target.file().write("new");
    target.commit();
    EXPECT_EQ(bytesOf(path("old.ans")), "new");
    EXPECT_EQ(bytesOf(path("other.ans")), "old");
}

// Where existing files are kept, one there at the start is refused before anything is made, and
// one that another program makes meanwhile is left as it is, with nothing of ours beside it.
TEST_F(FileReplacementTest, KeepingExistingFilesReplacesNone) {
    const ReplacementRules keep{.keepExisting = true};
    put(path("old.ans"), "old");
    EXPECT_EQ(
        test::failureCode([&] { FileReplacement target(path("old.ans"), std::nullopt, keep); }),
        FileAlreadyExists);
    EXPECT_EQ(listing(), "old.ans ");

    EXPECT_EQ(test::failureCode([&] {
                  FileReplacement target(path("new.ans"), std::nullopt, keep);
                  target.file().write("ours");
                  target.finishWriting();
                  put(path("new.ans"), "theirs");
                  target.commit();
              }),
              FileAlreadyExists);
    EXPECT_EQ(bytesOf(path("new.ans")), "theirs");
    EXPECT_EQ(listing(), "new.ans old.ans ");

    FileReplacement fresh(path("fresh.ans"), std::nullopt, keep);
    fresh.file().write("made");
    fresh.commit();
    EXPECT_EQ(bytesOf(path("fresh.ans")), "made");
}

// Synced, a target is put in place as without: new, replaced, or written directly.
TEST_F(FileReplacementTest, ASyncedTargetIsPutInPlaceAlike) {
    put(path("old.ans"), "old");
    for (const std::string& name : {path("new.ans"), path("old.ans"), std::string("/dev/null")}) {
        SCOPED_TRACE(name);
        FileReplacement target(name, std::nullopt, {.sync = true});
        target.file().write("synced");
        target.finishWriting();
        target.commit();
    }
    EXPECT_EQ(bytesOf(path("new.ans")), "synced");
    EXPECT_EQ(bytesOf(path("old.ans")), "synced");
    EXPECT_EQ(listing(), "new.ans old.ans ");
}

// What a run killed by SIGKILL left under a hidden name goes with the next target in the folder;
// a file that a running replacement holds, or an empty one just made, which another run may be
// about to take, stays, as does a name that is not one of the temporary names.
TEST_F(FileReplacementTest, WhatAKilledRunLeftGoesWithTheNextTargetInTheFolder) {
    put(path(".vantrel-abandon1"), "complete");
    put(path(".vantrel-heldfile"), "being written");
    put(path(".vantrel-madejust"), "");
    put(path(".vantrel-other"), "not ours");
    {
        const FileDescriptor held(::open(path(".vantrel-heldfile").c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(held);
        ASSERT_EQ(::flock(held.get(), LOCK_EX), 0);
        FileReplacement target(path("t.ans"));
        target.file().write("new");
        target.commit();
    }
    EXPECT_EQ(listing(), ".vantrel-heldfile .vantrel-madejust .vantrel-other t.ans ");
    EXPECT_EQ(bytesOf(path(".vantrel-heldfile")), "being written");
}

TEST_F(FileReplacementTest, WithoutACommitNothingChangesAndNothingIsLeft) {
    put(path("old.ans"), "old");
    {
        FileReplacement existing(path("old.ans"));
        existing.file().write("new");
        FileReplacement fresh(path("new.ans"));
        fresh.file().write("new");
    }
    EXPECT_EQ(bytesOf(path("old.ans")), "old");
    EXPECT_EQ(listing(), "old.ans ");
}

TEST_F(FileReplacementTest, ALinkedTargetReplacesTheFileItNamesAndTheLinkStays) {
    fs::create_directory(dir_ / "real");
    put(path("real/file.ans"), "old");
    fs::create_symlink("real/file.ans", dir_ / "link.ans");       // relative to the link's folder
    fs::create_symlink(dir_ / "link.ans", dir_ / "real/second");  // a chain, absolute
    {
        FileReplacement target(path("real/second"));
        target.file().write("new");
        target.commit();
    }
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.ans"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "real/second"));
    EXPECT_EQ(bytesOf(path("real/file.ans")), "new");

    // A link that names no file is not written through; where existing files are kept, it
    // is one.
    fs::create_symlink("made.ans", dir_ / "dangling");
    for (const bool keepExisting : {false, true}) {
        int code = 0;
        std::string reason;
        try {
            FileReplacement target(path("dangling"), std::nullopt, {.keepExisting = keepExisting});
        } catch (const Failure& failure) {
            code = failure.code();
            reason = failure.reason();
        }
        EXPECT_EQ(code, keepExisting ? FileAlreadyExists : PathNotFound);
        EXPECT_EQ(reason, keepExisting ? "" : "not writing through dangling symlink");
        EXPECT_FALSE(fs::exists(dir_ / "made.ans"));
    }

    // A relative link in a subfolder, named from the current folder: its target is the
    // subfolder's file, not the current folder's.
    put(path("real/near.ans"), "old");
    put(path("near.ans"), "other");
    fs::create_symlink("near.ans", dir_ / "real/link");
    {
        FileReplacement target("real/link");
        target.file().write("near");
        target.commit();
    }
    EXPECT_TRUE(fs::is_symlink(dir_ / "real/link"));
    EXPECT_EQ(bytesOf(path("real/near.ans")), "near");
    EXPECT_EQ(bytesOf(path("near.ans")), "other");
}

TEST_F(FileReplacementTest, TheSourceItselfIsRefusedThroughAnyNameAndNothingIsMade) {
    put(path("source.txt"), "text");
    fs::create_symlink("source.txt", dir_ / "link.ans");
    const auto source = HostFile::statusOf(path("source.txt"));
    ASSERT_TRUE(source);
    for (const std::string& target : {path("source.txt"), path("link.ans"), path("./source.txt")}) {
        int code = 0;
        try {
            FileReplacement replacement(target, source->identity);
        } catch (const Failure& failure) {
            code = failure.code();
        }
        EXPECT_EQ(code, FileAlreadyOpen) << target;
    }
    EXPECT_EQ(listing(), "link.ans source.txt ");
    EXPECT_EQ(bytesOf(path("source.txt")), "text");
    FileReplacement other(path("other.ans"), source->identity);  // any other target is taken
    other.commit();
    EXPECT_EQ(listing(), "link.ans other.ans source.txt ");
}

TEST_F(FileReplacementTest, WhatCannotBeReplacedIsWrittenDirectly) {
    {
        FileReplacement target("/dev/null");
        target.file().write("gone");
        target.commit();
    }
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = bytesOf(path("fifo")); });
    {
        FileReplacement target(path("fifo"));
        target.file().write("through");
        EXPECT_EQ(listing(), "fifo ");
        target.commit();
    }
    reader.join();
    EXPECT_EQ(received, "through");
    EXPECT_TRUE(fs::is_fifo(dir_ / "fifo"));
}

TEST_F(FileReplacementTest, RefusalsCarryTheHostsReason) {
    fs::create_directory(dir_ / "folder");
    put(path("locked.ans"), "kept");
    ::chmod(path("locked.ans").c_str(), 0444);
    const struct {
        std::string target;
        int error;
    } cases[] = {
        {path("folder"), EISDIR},
        {path("missing/x.ans"), ENOENT},
        {path("locked.ans"), ::geteuid() == 0 ? 0 : EACCES},  // root may write anything
    };
    for (const auto& [target, error] : cases) {
        int got = 0;
        try {
            FileReplacement replacement(target);
            replacement.commit();
        } catch (const Failure& failure) {
            got = failure.systemError();
        }
        EXPECT_EQ(got, error) << target;
    }
    if (::geteuid() != 0) {
        EXPECT_EQ(bytesOf(path("locked.ans")), "kept");
    }
}

}  // namespace
}  // namespace vantrel
