#include "console/Placement.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

TEST(Placement, KeepsTheCursorOnTheScreenWithTheStatusRowLow) {
    struct Case {
        int terminalRows, cursorRow;
        int offset, startRow;
    };
    for (Case c : {Case{25, 25, 0, 25}, Case{25, 10, 0, 10}, Case{50, 50, 25, 25},
                   Case{50, 40, 25, 15}, Case{50, 3, 2, 1}, Case{30, 1, 0, 1}, Case{24, 24, -1, 25},
                   Case{24, 1, -1, 2}, Case{10, 10, -15, 25}, Case{25, 99, 0, 25}}) {
        Placement expected{c.terminalRows, c.offset, c.startRow};
        EXPECT_EQ(placeScreen(c.terminalRows, c.cursorRow), expected)
            << c.terminalRows << " rows, cursor on " << c.cursorRow;
    }
}

}  // namespace
}  // namespace vantrel
