#include "conversion/ColourPicker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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

std::vector<int> firstColours(ColourPicker picker, std::size_t count) {
    std::vector<int> colours;
    for (std::size_t i = 0; i < count; ++i) colours.push_back(picker.nextColour());
    return colours;
}

// A seed is a state of the series to start from: its own start gives the series above, another
// state its own fixed colours, which still never repeat the line above nor leave 1 to 7.
TEST(ColourPicker, ASeedStartsTheSeriesAtThatState) {
    EXPECT_EQ(firstColours(ColourPicker(ColourPicker::initialState), 41),
              firstColours(ColourPicker(), 41));
    // The state after the first draw from 0 is the constant of the series, C39EC3h.
    EXPECT_EQ(firstColours(ColourPicker(0), 1), std::vector<int>{int((7u * 0xC39EC3u) >> 24) + 1});
    std::vector<std::vector<int>> seen;
    for (const std::uint32_t seed : {0u, 1u, 12345u, 0x050001u, ColourPicker::largestState}) {
        const std::vector<int> colours = firstColours(ColourPicker(seed), 2000);
        EXPECT_EQ(colours, firstColours(ColourPicker(seed), 2000)) << seed;
        EXPECT_NE(colours, firstColours(ColourPicker(), 2000)) << seed;
        EXPECT_EQ(std::ranges::find(seen, colours), seen.end()) << seed;
        seen.push_back(colours);
        for (std::size_t i = 0; i < colours.size(); ++i) {
            ASSERT_GE(colours[i], 1) << seed;
            ASSERT_LE(colours[i], 7) << seed;
            if (i > 0) {
                ASSERT_NE(colours[i], colours[i - 1]) << seed << ", line " << i + 1;
            }
        }
    }
}

// No colour comes before the first line's, so the first draw stands whatever it is: over a
// thousand starts, each of the seven colours opens a file.
TEST(ColourPicker, TheFirstLineMayTakeAnyColour) {
    std::vector<bool> opened(8, false);
    for (std::uint32_t seed = 0; seed < 1000; ++seed) {
        opened[static_cast<std::size_t>(ColourPicker(seed).nextColour())] = true;
    }
    for (int colour = 1; colour <= 7; ++colour) EXPECT_TRUE(opened[colour]) << colour;
}

}  // namespace
}  // namespace vantrel
