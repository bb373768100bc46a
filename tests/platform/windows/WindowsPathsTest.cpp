// How the Windows host spells and counts paths: device names, UTF-16 lengths, long paths, and
// the identities a file is known by where its file system tells none.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/Failure.h"
#include "platform/HostPaths.h"
#include "platform/windows/WindowsHost.h"

namespace vantrel {
namespace {

TEST(WindowsPaths, DeviceNamesInAnyFolderWithAnyExtension) {
    for (const char* device : {"nul", "NUL.ans", "aux.txt", "CON", "prn.tar.gz", "COM1", "com9.x",
                               "LPT1", "lpt9.txt", "sub\\nul.txt", "C:\\x\\AUX", "C:con",
                               "a/b/Com3", "NUL .txt", "COM1:", "CONOUT$", "conin$.txt"}) {
        EXPECT_TRUE(paths::namesDevice(device)) << device;
    }
    for (const char* file : {"null", "nul\\a.txt", "aux1.txt", "COM0", "COM10", "LPT", "con-1.txt",
                             "xnul.txt", "a.nul", "", "C:", "console.log", "CONOUT"}) {
        EXPECT_FALSE(paths::namesDevice(file)) << file;
    }
}

// What no file on Windows could be called is told before anything is made: a character Windows
// keeps out of names, or a name longer than 255 units, in any component; a drive and the
// long-path prefix are not part of a name.
TEST(WindowsPaths, NamesNoFileCouldHave) {
    const std::string longest(255, 'a');
    const std::string longestWide = [] {
        std::string name;
        for (int i = 0; i < 255; ++i) name += "\xc3\xa9";  // é: two bytes, one unit
        return name;
    }();
    for (const std::string& name :
         {std::string("a.ans"), std::string("C:\\x\\a.ans"), std::string("\\\\?\\C:\\a.ans"),
          std::string("sub/a b.ans"), longest, "C:\\" + longestWide}) {
        EXPECT_NO_THROW(windows::refuseUnholdableName(name)) << name;
    }
    for (const char* name : {"a<b.ans", "a|b.ans", "*.ans", "a?.ans", "a\"b", "sub\\a>b\\c.ans",
                             "C:\\x:y.ans", "tab\there"}) {
        try {
            windows::refuseUnholdableName(name);
            ADD_FAILURE() << name << " was taken";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.code(), BadFileName) << name;
            EXPECT_EQ(reasonOf(failure), "is not a name Windows can hold") << name;
        }
    }
    for (const std::string& name : {longest + "b", "x\\" + longest + "b\\a.ans"}) {
        try {
            windows::refuseUnholdableName(name);
            ADD_FAILURE() << "a name of 256 units was taken";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.systemError(), ENAMETOOLONG);
        }
    }
}

TEST(WindowsPaths, LengthsAreUtf16Units) {
    const struct {
        const char* utf8;
        std::size_t units;
    } cases[] = {
        {"", 0},
        {"a.txt", 5},
        {"caf\xc3\xa9", 4},               // é: two bytes, one unit
        {"\xe6\xbc\xa2\xe5\xad\x97", 2},  // 漢字: three bytes each, one unit each
        {"\xf0\x9f\x98\x80.txt", 6},      // beyond the BMP: a surrogate pair
    };
    for (const auto& [utf8, units] : cases) EXPECT_EQ(paths::length(utf8), units) << utf8;
}

TEST(WindowsPaths, LongPathsGetThePrefixInFull) {
    const std::wstring here = windows::widePath(".");
    ASSERT_FALSE(here.starts_with(L"\\\\?\\"));
    EXPECT_EQ(windows::widePath("a.txt"), here + L"\\a.txt");
    EXPECT_EQ(windows::widePath("C:\\x\\..\\y.txt"), L"C:\\y.txt");
    const std::string folder = "C:\\" + std::string(120, 'f') + "\\" + std::string(120, 'g');
    EXPECT_EQ(windows::widePath(folder + "\\a"), windows::wide(folder + "\\a"));
    EXPECT_EQ(windows::widePath(folder + "/" + std::string(20, 'n') + "/../x.ans"),
              L"\\\\?\\" + windows::wide(folder + "\\x.ans"));
    EXPECT_EQ(windows::widePath("\\\\server\\share\\" + std::string(250, 'n')),
              L"\\\\?\\UNC\\server\\share\\" + std::wstring(250, L'n'));
    // Devices and paths already long stay as they are.
    EXPECT_EQ(windows::widePath("\\\\.\\COM1"), L"\\\\.\\COM1");
    EXPECT_EQ(windows::widePath("\\\\?\\C:\\a/b"), L"\\\\?\\C:\\a/b");
}

// A file ID of 0 tells nothing; the upper half of a 128-bit one tells files apart (ReFS).
TEST(WindowsIdentity, FileIdsOfAllBits) {
    FILE_ID_INFO id{};
    id.VolumeSerialNumber = 0x5a;
    EXPECT_FALSE(windows::identityFrom(id));
    id.FileId.Identifier[0] = 1;
    FILE_ID_INFO upper = id;
    upper.FileId.Identifier[15] = 1;
    FILE_ID_INFO other = id;
    other.VolumeSerialNumber = 0x5b;
    // A volume that a handle could not tell: the ID alone decides.
    FILE_ID_INFO unknownVolume = id;
    unknownVolume.VolumeSerialNumber = 0;
    const auto low = windows::identityFrom(id);
    const auto high = windows::identityFrom(upper);
    const auto elsewhere = windows::identityFrom(other);
    const auto unknown = windows::identityFrom(unknownVolume);
    if (!low || !high || !elsewhere || !unknown) GTEST_FAIL() << "an ID not taken";
    EXPECT_NE(*low, *high);
    EXPECT_EQ(*low, windows::identityFrom(id));
    EXPECT_NE(*elsewhere, *low);
    EXPECT_EQ(*unknown, *low);
    EXPECT_NE(*unknown, *high);
}

TEST(WindowsIdentity, FinalPathsAreOneFileWhenEqual) {
    const std::wstring path = L"\\\\?\\C:\\bbs\\news.asc";
    EXPECT_EQ(windows::identityFromPath(path), windows::identityFromPath(path));
    for (const std::wstring& other :
         {std::wstring(L"\\\\?\\C:\\bbs\\news.asd"), std::wstring(L"\\\\?\\D:\\bbs\\news.asc"),
          std::wstring(L"\\\\?\\C:\\bbs\\news.asc\\")}) {
        EXPECT_NE(windows::identityFromPath(other), windows::identityFromPath(path));
    }
    // None stands for a file whose file system tells an ID.
    FILE_ID_INFO id{};
    id.FileId.Identifier[0] = 7;
    EXPECT_NE(std::optional(windows::identityFromPath(path)), windows::identityFrom(id));
}

}  // namespace
}  // namespace vantrel
