#include "conversion/TabExpander.h"

#include <gtest/gtest.h>

#include <string>

#include "conversion/LineSlack.h"
#include "tests/conversion/AllocationCount.h"
#include "tests/conversion/Slack.h"

namespace vantrel {
namespace {

// Columns are counted as a viewer shows them: a byte each in code page 437, so a byte above
// ASCII is one; in UTF-8 a wide character two and a mark none.
TEST(TabExpander, TabsBecomeTheBlanksToTheNextStop) {
    struct Case {
        std::size_t stops;
        Encoding encoding;
        std::string line;
        std::string expanded;
    };
    // clang-format off
    for (const auto& [stops, encoding, line, expanded] : {
             Case{8, Encoding::Cp437, "\tx", "        x"},
             Case{8, Encoding::Cp437, "1234567\t|12345678\t|", "1234567 |12345678       |"},
             Case{4, Encoding::Cp437, "a\t\tb\t", "a       b   "},
             Case{1, Encoding::Cp437, "a\tb\t\t", "a b  "},
             Case{8, Encoding::Cp437, "caf\x82\tx", "caf\x82    x"},
             Case{8, Encoding::Utf8, "caf\u00e9\tx", "caf\u00e9    x"},
             Case{8, Encoding::Utf8, "cafe\u0301\tx", "cafe\u0301    x"},
             Case{8, Encoding::Utf8, "\u65e5\u672c\tx", "\u65e5\u672c    x"},
             Case{32, Encoding::Cp437, "\t", std::string(32, ' ')},
             Case{8, Encoding::Cp437, "no tab", "no tab"},
         }) {
        // clang-format on
        TabExpander expander(stops, encoding);
        SlackBuffer held;
        const SlackText written = expander.expand(held.copy(line));
        test::readSlack(written);
        EXPECT_EQ(std::string(written), expanded) << line << " by " << stops;
    }
}

// A line without a tab is handed back as it is; the longest kind, once expanded, makes the
// lines after it cost no allocation.
TEST(TabExpander, ALineWithoutATabIsItselfAndTheBufferIsKept) {
    TabExpander expander(32, Encoding::Cp437);
    SlackBuffer held;
    const SlackText plain = held.copy("text");
    EXPECT_EQ(expander.expand(plain).data(), plain.data());
    const std::string tabs(1000, '\t');
    EXPECT_EQ(expander.expand(held.copy(tabs)).size(), 32000U);
    const std::uint64_t before = test::allocationCount();
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(expander.expand(held.copy("x\ty")).size(), 33U);
        EXPECT_EQ(expander.expand(held.copy(tabs)).size(), 32000U);
    }
    EXPECT_EQ(test::allocationCount(), before);
}

}  // namespace
}  // namespace vantrel
