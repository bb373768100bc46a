#include "conversion/FileName.h"
#include "platform/HostFile.h"

#include "tests/conversion/ScratchDirectory.h"
#include "tests/platform/TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

namespace vantrel {
namespace {

using test::failureCode;
using test::readBytes;
using test::writeBytes;
using Device = FileName::Device;

class FileNameTest : public ::testing::Test {
protected:
    test::ScratchDirectory scratch;
    std::string here = scratch.path().string();
};

// Separators become slashes and the current directory goes in front; `.` and `..` stay for the
// host to resolve.
TEST_F(FileNameTest, OrdinaryNamesAreCompletedFromTheCurrentDirectory) {
    struct Case {
        std::string typed;
        std::string path;
    };
    for (const auto& [typed, path] : {
             Case{"a.txt", here + "/a.txt"},
             Case{"./a.txt", here + "/./a.txt"},
             Case{"sub/../a.txt", here + "/sub/../a.txt"},
             Case{"sub\\..\\a.txt", here + "/sub/../a.txt"},
             Case{"sub//deeper\\a.txt", here + "/sub/deeper/a.txt"},
             Case{"/abs/x.txt", "/abs/x.txt"},
             Case{"\\abs\\x.txt", "/abs/x.txt"},
             Case{"/abs/../x.txt", "/abs/../x.txt"},
             Case{"/abs//.\\x.txt", "/abs/./x.txt"},
             Case{"a b .txt", here + "/a b .txt"},
             Case{"Mixed.TXT", here + "/Mixed.TXT"},
             Case{".hidden", here + "/.hidden"},
             Case{"a..b", here + "/a..b"},
             Case{"..x", here + "/..x"},
             Case{"wild*/a", here + "/wild*/a"},
             Case{"KYBD", here + "/KYBD"},
             Case{"scrn.txt", here + "/scrn.txt"},
             Case{"r\x82sum\x82", here + "/r\u00E9sum\u00E9"},
             Case{"\xB0\xE1", here + "/\u2591\u00DF"},
             Case{".", here + "/."},
             Case{"a/.", here + "/a/."},
             Case{"a*/../b", here + "/a*/../b"},
         }) {
        EXPECT_EQ(FileName(typed).hostPath(), path) << typed;
        EXPECT_EQ(FileName(typed).device(), Device::None) << typed;
    }
}

TEST_F(FileNameTest, MalformedNamesFail) {
    struct Case {
        std::string typed;
        int code;
    };
    for (const auto& [typed, code] : {
             Case{"", BadFileName},
             Case{"a\x01.txt", BadFileName},
             Case{std::string("a\0b", 3), BadFileName},
             Case{"a\x1F", BadFileName},
             Case{"a\"b", BadFileName},
             Case{"a+b", BadFileName},
             Case{"a,b", BadFileName},
             Case{"a;b", BadFileName},
             Case{"a<b", BadFileName},
             Case{"a=b", BadFileName},
             Case{"a>b", BadFileName},
             Case{"a[b", BadFileName},
             Case{"a]b", BadFileName},
             Case{"a|b", BadFileName},
             Case{"dir/a|b", BadFileName},
             Case{"ab:c", BadFileName},
             Case{"1:x", BadFileName},
             Case{"CON:", BadFileName},
             Case{"COM3:", BadFileName},
             Case{"*.txt", BadFileName},
             Case{"a?.txt", BadFileName},
             Case{"dir/a*", BadFileName},
             Case{"dir\\?", BadFileName},
             Case{"wild*/.", BadFileName},
             Case{"wild?/x/..", BadFileName},
             Case{"...", BadFileName},
             Case{"a/..../b", BadFileName},
             Case{"dir/", BadFileName},
             Case{"dir\\", BadFileName},
             Case{"/", BadFileName},
             Case{"/..", BadFileName},
             Case{"\\..\\x", BadFileName},
             Case{"/a/../../x", BadFileName},
             Case{"C:x.txt", DeviceUnavailable},
             Case{"c:\\x.txt", DeviceUnavailable},
             Case{"C:", DeviceUnavailable},
         }) {
        EXPECT_EQ(failureCode([&] { FileName{typed}; }), code) << typed;
    }
}

TEST_F(FileNameTest, TwoDotsClimbToTheRootButNotAbove) {
    std::string up;
    for (const auto& component : scratch.path().relative_path()) {
        (void)component;
        up += "../";
    }
    EXPECT_EQ(FileName(up + "x").hostPath(), here + "/" + up + "x");
    EXPECT_EQ(failureCode([&] { FileName{"../" + up + "x"}; }), BadFileName);
    EXPECT_EQ(failureCode([&] { FileName{"a/../../" + up + "x"}; }), BadFileName);
    EXPECT_EQ(FileName("a/../" + up + "x").hostPath(), here + "/a/../" + up + "x");
}

// After a symbolic link, `..` is the parent of where the link leads: the name opens what any
// other program opens for it, not the file the text alone would suggest.
TEST_F(FileNameTest, TwoDotsAfterALinkLeadWhereTheLinkLeads) {
    std::filesystem::create_directories("real/sub");
    std::filesystem::create_directory_symlink("real/sub", "lnk");
    writeBytes("real/data.txt", "meant");
    writeBytes("data.txt", "decoy");
    const std::string path = FileName("lnk/../data.txt").hostPath();
    EXPECT_EQ(readBytes(path), "meant") << path;
    EXPECT_EQ(HostFile::identityOf(path), HostFile::identityOf("real/data.txt"));
}

TEST_F(FileNameTest, CompletedNameMustFitTheHostPathLimit) {
    std::string longest = "/" + std::string(PATH_MAX - 2, 'a');  // PATH_MAX counts the NUL
    EXPECT_EQ(FileName(longest).hostPath(), longest);
    EXPECT_EQ(failureCode([&] { FileName{longest + "a"}; }), BadFileName);
    // The limit is on the completed name: a short typed name can exceed it from a deep folder.
    std::string relative(PATH_MAX - here.size() - 1, 'b');
    EXPECT_EQ(failureCode([&] { FileName{relative}; }), BadFileName);
    EXPECT_EQ(FileName(relative.substr(1)).hostPath().size(), PATH_MAX - 1u);
}

TEST_F(FileNameTest, DeviceFormsInAnyCaseWithTheColonFifth) {
    struct Case {
        std::string typed;
        Device device;
        std::string path;
    };
    for (const auto& [typed, device, path] : {
             Case{"KYBD:", Device::Keyboard, ""},
             Case{"kybd:", Device::Keyboard, ""},
             Case{"Scrn:", Device::Screen, ""},
             Case{"cOnS:", Device::Console, ""},
             Case{"LPT1:", Device::Printer, "/dev/lp0"},
             Case{"lpt2:", Device::Printer, "/dev/lp1"},
             Case{"LpT3:", Device::Printer, "/dev/lp2"},
             Case{"COM1:", Device::SerialPort, "/dev/ttyS0"},
             Case{"com2:", Device::SerialPort, "/dev/ttyS1"},
             Case{"com1:9600,n,8,1", Device::SerialPort, "/dev/ttyS0"},
         }) {
        FileName name(typed);
        EXPECT_EQ(name.device(), device) << typed;
        EXPECT_EQ(name.hostPath(), path) << typed;
    }
    EXPECT_EQ(failureCode([] { FileName{"PIPE:"}; }), DeviceUnavailable);
    EXPECT_EQ(failureCode([] { FileName{"pipe:x"}; }), DeviceUnavailable);
}

}  // namespace
}  // namespace vantrel
