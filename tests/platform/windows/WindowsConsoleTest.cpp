// Where the console's drawing lies in its screen buffer.

#include "platform/windows/WindowsConsole.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

bool operator==(COORD a, COORD b) { return a.X == b.X && a.Y == b.Y; }

// The window scrolled back by the user leaves the drawing where it was; a window of another
// size, or one that printed bytes moved, is followed.
TEST(WindowsConsoleArea, DrawingStaysInTheBufferWhereverTheWindowScrolls) {
    ConsoleArea area;
    area.anchor({0, 100, 79, 124});
    area.follow({0, 40, 79, 64});  // scrolled back
    EXPECT_TRUE(area.cell(1, 1) == (COORD{0, 100}));
    EXPECT_TRUE(area.cell(25, 80) == (COORD{79, 124}));
    EXPECT_EQ(area.position({5, 110}), std::make_pair(11, 6));
    EXPECT_EQ(area.rows(), 25);
    EXPECT_EQ(area.columns(), 80);
    area.follow({0, 90, 79, 129});  // made taller
    EXPECT_EQ(area.rows(), 40);
    EXPECT_TRUE(area.cell(1, 1) == (COORD{0, 90}));
    area.anchor({0, 120, 79, 159});  // moved by printed bytes
    EXPECT_TRUE(area.cell(40, 1) == (COORD{0, 159}));
}

}  // namespace
}  // namespace vantrel
