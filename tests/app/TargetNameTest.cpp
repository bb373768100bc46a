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

}  // namespace
}  // namespace vantrel
