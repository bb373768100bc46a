#include "conversion/ColourPicker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace vantrel {
namespace {

TEST(ColourPicker, FirstDrawsFollowTheSeries) {
    ColourPicker picker;
    const std::vector<std::uint32_t> states = {11837123, 8949370, 9722709, 4858052,
                                               5065847,  12997982, 235177, 12762824};
    const std::vector<int> candidates = {5, 4, 5, 3, 3, 6, 1, 6};
    for (std::size_t i = 0; i < states.size(); ++i) {
        EXPECT_EQ(picker.draw(), candidates[i]) << "draw " << i + 1;
        EXPECT_EQ(picker.state(), states[i]) << "draw " << i + 1;
    }
}

TEST(ColourPicker, DrawValueIsTheStateAsAFractionOfTwoToThe24) {
    ColourPicker picker;
    picker.draw();
    EXPECT_EQ(static_cast<float>(picker.state()) / 16777216.0f, 0.7055475115776062f);
    picker.draw();
    EXPECT_EQ(static_cast<float>(picker.state()) / 16777216.0f, 0.5334240198135376f);
}

TEST(ColourPicker, FortyLinesTakeFortyEightDrawsAndTheFortyFirstColourIsRed) {
    const std::vector<int> expected = {5, 4, 5, 3, 6, 1, 6, 5, 1, 3, 7, 6, 3, 7, 1, 7, 3, 4, 6, 1,
                                       5, 4, 3, 5, 2, 6, 5, 7, 2, 5, 7, 2, 4, 1, 7, 5, 1, 5, 1, 6};
    const std::vector<int> twoDrawLines = {5, 8, 15, 25, 26, 27, 29, 40};

    ColourPicker picker;
    ColourPicker counter;  // replays the draws one by one to count them per line
    int draws = 0;
    for (std::size_t line = 1; line <= expected.size(); ++line) {
        int colour = picker.nextColour();
        EXPECT_EQ(colour, expected[line - 1]) << "line " << line;
        int drawsForLine = 0;
        while (counter.state() != picker.state()) {
            counter.draw();
            ++drawsForLine;
        }
        bool twice = std::find(twoDrawLines.begin(), twoDrawLines.end(), line) != twoDrawLines.end();
        EXPECT_EQ(drawsForLine, twice ? 2 : 1) << "line " << line;
        draws += drawsForLine;
    }
    EXPECT_EQ(draws, 48);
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
