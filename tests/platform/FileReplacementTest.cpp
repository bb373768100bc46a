#include "platform/FileReplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/Failure.h"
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

// Where the folder's file system makes files without a name, a new target takes no other entry
// in the folder at any time; elsewhere a named temporary file stands in.
TEST_F(FileReplacementTest, ANewTargetIsWrittenWithoutANameWhereTheHostCan) {
    const int probe = ::open(dir_.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (probe >= 0) ::close(probe);
    FileReplacement target(path("new.ans"));
    target.file().write("bytes");
    target.finishWriting();
    EXPECT_EQ(listing().empty(), probe >= 0) << listing();
    target.commit();
    EXPECT_EQ(listing(), "new.ans ");
    EXPECT_EQ(bytesOf(path("new.ans")), "bytes");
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

TEST_F(FileReplacementTest, WithoutACommitNothingChangesAndNothingIsLeft) {
    put(path("old.ans"), "old");
    {
        FileReplacement existing(path("old.ans"));
        existing.file().write("new");
        FileReplacement fresh(path("new.ans"));
        fresh.file().write("new");
        EXPECT_EQ(listing().find(".vantrel-"), 0U);  // the temporary files lie beside the targets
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

    fs::create_symlink("made.ans", dir_ / "dangling");
    {
        FileReplacement target(path("dangling"));
        target.file().write("made");
        target.commit();
    }
    EXPECT_TRUE(fs::is_symlink(dir_ / "dangling"));
    EXPECT_EQ(bytesOf(path("made.ans")), "made");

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
