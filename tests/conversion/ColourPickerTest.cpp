#include "conversion/ColourPicker.h"

#include <gtest/gtest.h>

#include <vector>

namespace vantrel {
namespace {

// The draws give the candidates 5, 4, 5, 3, 3, 6, 1, 6, ...: the fifth, a repeat of the colour
// before, is drawn again. Of the first 40 lines, lines 5, 8, 15, 25, 26, 27, 29 and 40 take two
// draws (48 in all), so the series below holds only if each repeat is drawn away exactly once.
TEST(ColourPicker, FortyLinesFollowTheSeriesAndTheFortyFirstColourIsRed) {
    const std::vector<int> expected = {5, 4, 5, 3, 6, 1, 6, 5, 1, 3, 7, 6, 3, 7, 1, 7, 3, 4, 6, 1,
                                       5, 4, 3, 5, 2, 6, 5, 7, 2, 5, 7, 2, 4, 1, 7, 5, 1, 5, 1, 6};
    ColourPicker picker;
    for (std::size_t line = 1; line <= expected.size(); ++line) {
        EXPECT_EQ(picker.nextColour(), expected[line - 1]) << "line " << line;
    }
    EXPECT_EQ(picker.nextColour(), 2);
}

TEST(ColourPicker, NeverRepeatsThePreviousColourAndNeverLeavesOneToSeven) {
    ColourPicker picker;
    int previous = 0;
    for (int i = 0; i < 200000; ++i) {
        int colour = picker.nextColour();
        ASSERT_GE(colour, 1);
        ASSERT_LE(colour, 7);
        ASSERT_NE(colour, previous);
        previous = colour;
    }
}

}  // namespace
}  // namespace vantrel
