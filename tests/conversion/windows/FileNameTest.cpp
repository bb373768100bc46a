// Typed names as the Windows host takes them: its separator, its drives and its devices.

#include "conversion/FileName.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Failure.h"
#include "platform/HostFile.h"
#include "tests/platform/FailureCode.h"

namespace vantrel {
namespace {

TEST(WindowsFileName, NamesBecomeWindowsPaths) {
    const std::string here = HostFile::currentDirectory();
    struct Case {
        std::string typed;
        std::string hostPath;
    };
    for (const Case& c : {
             Case{"in.txt", here + "\\in.txt"},
             Case{"a/b\\c.txt", here + "\\a\\b\\c.txt"},
             Case{"C:\\ANSI\\out.ans", "C:\\ANSI\\out.ans"},
             Case{"d:/art//x.ans", "d:\\art\\x.ans"},
             Case{"\\root.txt", "\\root.txt"},
             Case{"C:here.txt", "C:here.txt"},  // the drive's own current folder
             Case{"C:\\a\\..\\b.txt", "C:\\a\\..\\b.txt"},
             Case{"caf\x82.txt", here + "\\caf\xc3\xa9.txt"},  // code page 437 to UTF-8
             Case{"LPT2:", "\\\\.\\LPT2"},
             Case{"com1:", "\\\\.\\COM1"},
         }) {
        EXPECT_EQ(FileName(c.typed).hostPath(), c.hostPath) << c.typed;
    }
}

TEST(WindowsFileName, MalformedNamesAndClimbsAboveTheDriveFail) {
    // Long paths are taken, up to 32762 UTF-16 units with the drive.
    const std::string tooLong = "C:\\" + std::string(32760, 'n');
    for (const std::string& typed :
         {std::string("C:"), std::string("C:\\"), std::string("C:\\..\\x.txt"),
          std::string("C:\\a\\..\\..\\x.txt"), std::string("ab:c.txt"), std::string("C:\\x\\*.txt"),
          tooLong}) {
        EXPECT_EQ(test::failureCode([&] { FileName{typed}; }), BadFileName) << typed;
    }
    EXPECT_EQ(test::failureCode([] { FileName{"PIPE:"}; }), DeviceUnavailable);
    EXPECT_EQ(FileName("C:\\" + std::string(32759, 'n')).hostPath().size(), 32762u);
    // A character of two UTF-8 bytes is one unit.
    EXPECT_EQ(FileName("C:\\" + std::string(20000, '\x82')).hostPath().size(), 40003u);
}

// Windows' own device names, without the colon that the PC's devices are typed with, would be
// written as the device while the run says a file was: refused, with the reason.
TEST(WindowsFileName, HostDeviceNamesAreNoFiles) {
    for (const char* typed : {"aux.ans", "com1", "sub\\NUL.txt", "CONOUT$", "conin$"}) {
        try {
            const FileName name{typed};
            ADD_FAILURE() << typed << " was taken as " << name.hostPath();
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.code(), BadFileName) << typed;
            EXPECT_EQ(reasonOf(failure), "names a Windows device") << typed;
        }
    }
    EXPECT_EQ(FileName("COM1:").hostPath(), "\\\\.\\COM1");
}

}  // namespace
}  // namespace vantrel
