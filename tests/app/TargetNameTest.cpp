#include "app/TargetName.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

TEST(TargetName, ReplacesTheLastExtensionOfTheBaseName) {
    const struct {
        const char* source;
        const char* target;
    } cases[] = {
        {"notes.txt", "notes.ans"},
        {"README", "README.ans"},
        {"a.b/c", "a.b/c.ans"},
        {"a.b/c.d", "a.b/c.ans"},
        {"archive.tar.gz", "archive.tar.ans"},
        {"/srv/bbs/news.asc", "/srv/bbs/news.ans"},
        {".profile", ".profile.ans"},
        {"dir/.hidden", "dir/.hidden.ans"},
        {"notes.", "notes.ans"},
        {"notes.ans", "notes.ans"},  // the same file: refused when converting
        {"my file.txt", "my file.ans"},
        {"./notes", "./notes.ans"},
        {"../up.txt", "../up.ans"},
    };
    for (const auto& [source, target] : cases) {
        EXPECT_EQ(defaultTargetName(source), target) << source;
    }
}

// A package's naming: its extension, none at all, and its base name in DOS's capitals; the
// folders keep their case.
TEST(TargetName, TakesAPackagesNaming) {
    const struct {
        const char* source = nullptr;
        TargetNaming naming;
        const char* target = nullptr;
    } cases[] = {
        {"news.txt", {".asc"}, "news.asc"},
        {"bulletins/news.txt", {".asc", true}, "bulletins/NEWS.ASC"},
        {"bulletins/news.txt", {"", true}, "bulletins/NEWS"},
        {"Blt1", {"", true}, "BLT1"},
        {"caf\xc3\xa9.txt", {".bbs", true}, "CAF\xc3\xa9.BBS"},
    };
    for (const auto& [source, naming, target] : cases) {
        EXPECT_EQ(defaultTargetName(source, naming), target) << source;
    }
#ifndef _WIN32
    EXPECT_EQ(targetNameIn("out/pcb", "bulletins/news.txt", {"", true}), "out/pcb/NEWS");
#endif
}

// The POSIX host joins with '/'; Windows' own cases follow.
#ifndef _WIN32
TEST(TargetName, InADirectoryTakesOnlyTheBaseName) {
    const struct {
        const char* directory;
        const char* source;
        const char* target;
    } cases[] = {
        {"out", "notes.txt", "out/notes.ans"}, {"out/", "notes.txt", "out/notes.ans"},
        {"out", "a.b/c", "out/c.ans"},         {"/tmp/x", "/srv/bbs/news.asc", "/tmp/x/news.ans"},
        {"out", "sub/dir/", "out/dir.ans"},    {"out", ".profile", "out/.profile.ans"},
        {".", "../up.txt", "./up.ans"},
    };
    for (const auto& [directory, source, target] : cases) {
        EXPECT_EQ(targetNameIn(directory, source), target) << directory << " " << source;
    }
}
#else
// '\', '/' and a drive all end a folder; a target directory is joined with '\'.
TEST(TargetName, WindowsPathsEndFoldersAtBackslashesAndDrives) {
    const struct {
        const char* source;
        const char* target;
    } beside[] = {
        {"notes.old\\readme", "notes.old\\readme.ans"},
        {"sub\\a.txt", "sub\\a.ans"},
        {"Z:\\data\\a.txt", "Z:\\data\\a.ans"},
        {"C:a.txt", "C:a.ans"},
        {"C:.profile", "C:.profile.ans"},
        {"a.b\\c", "a.b\\c.ans"},
        {"a.b/c", "a.b/c.ans"},
    };
    for (const auto& [source, target] : beside) {
        EXPECT_EQ(defaultTargetName(source), target) << source;
    }
    const struct {
        const char* directory;
        const char* source;
        const char* target;
    } inFolder[] = {
        {"out", "sub\\a.txt", "out\\a.ans"}, {"out", "Z:\\data\\a.txt", "out\\a.ans"},
        {"out2\\", "a.txt", "out2\\a.ans"},  {"out2/", "a.txt", "out2/a.ans"},
        {"out", "C:a.txt", "out\\a.ans"},    {"out", "sub\\dir\\", "out\\dir.ans"},
        {"C:", "a.txt", "C:a.ans"},          {"C:\\", "x\\a.txt", "C:\\a.ans"},
    };
    for (const auto& [directory, source, target] : inFolder) {
        EXPECT_EQ(targetNameIn(directory, source), target) << directory << " " << source;
    }
}
#endif

}  // namespace
}  // namespace vantrel
