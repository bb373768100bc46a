#include "dialogue/OpenFiles.h"

#include "tests/conversion/ScratchDirectory.h"
#include "tests/platform/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <string>

namespace vantrel {
namespace {

using test::failureCode;
using test::readBytes;
using test::writeBytes;

class OpenFilesTest : public ::testing::Test {
protected:
    test::ScratchDirectory scratch;
    ConsoleDevices devices;
    OpenFiles files{devices};
};

TEST_F(OpenFilesTest, CloseAllWritesOutTheAnsiFileAndClosesBoth) {
    writeBytes("in.txt", "A\r\n");
    files.openSource("in.txt");
    files.openTarget("out.ans");
    files.ansi().write("buffered");
    files.closeAll();
    EXPECT_FALSE(files.source().isOpen());
    EXPECT_FALSE(files.ansi().isOpen());
    EXPECT_EQ(readBytes("out.ans"), "buffered");
    files.closeAll();  // nothing left open: nothing happens
}

TEST_F(OpenFilesTest, CloseAllThatCannotWriteOutStillClosesEverything) {
    writeBytes("in.txt", "A\r\n");
    auto child = [&] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{100, 100};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(100);
        files.openSource("in.txt");
        files.openTarget("out.ans");
        files.ansi().write(std::string(300, 'x'));
        int code = failureCode([&] { files.closeAll(); });
        if (files.source().isOpen() || files.ansi().isOpen()) std::_Exit(101);
        std::_Exit(code);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(DiskFull), "");
    EXPECT_EQ(readBytes("out.ans"), std::string(100, 'x'));
}

}  // namespace
}  // namespace vantrel
