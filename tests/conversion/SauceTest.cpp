#include "conversion/Sauce.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace vantrel::sauce {
namespace {

using namespace std::string_literals;

// The record of an empty source (header and trailer, 12 bytes), a one-line source (26 bytes)
// and a 40-line source of "Line NN" (812 bytes), each spelled out byte for byte.
TEST(Sauce, EveryByteOfTheRecord) {
    struct Case {
        Description description;
        std::string bytes;
    };
    const Case cases[] = {
        {{"", "", "", "20261223", 12, 0},
         "SAUCE00"s + std::string(35, ' ') + std::string(20, ' ') + std::string(20, ' ') +
             "20261223" + "\x0c\x00\x00\x00"s + "\x01\x01"s + "\x50\x00"s + "\x00\x00"s +
             "\x00\x00\x00\x00"s + "\x00\x00"s + "IBM VGA" + std::string(15, '\0')},
        {{"one", "Ann \x82", "ACME", "19991231", 26, 1},
         "SAUCE00"s + "one" + std::string(32, ' ') + "Ann \x82" + std::string(15, ' ') + "ACME" +
             std::string(16, ' ') + "19991231" + "\x1a\x00\x00\x00"s + "\x01\x01"s + "\x50\x00"s +
             "\x01\x00"s + "\x00\x00\x00\x00"s + "\x00\x00"s + "IBM VGA" + std::string(15, '\0')},
        {{"forty lines of text, 35 characters", "an author of twenty!", "a group of 20 chars.",
          "20270101", 812, 40},
         "SAUCE00"s + "forty lines of text, 35 characters " + "an author of twenty!" +
             "a group of 20 chars." + "20270101" + "\x2c\x03\x00\x00"s + "\x01\x01"s + "\x50\x00"s +
             "\x28\x00"s + "\x00\x00\x00\x00"s + "\x00\x00"s + "IBM VGA" + std::string(15, '\0')},
        // Past their fields' range, the size and the line count stand at their largest.
        {{"big", "", "", "20261223", 0x123456789, 70000},
         "SAUCE00"s + "big" + std::string(32, ' ') + std::string(40, ' ') + "20261223" +
             "\xff\xff\xff\xff"s + "\x01\x01"s + "\x50\x00"s + "\xff\xff"s + "\x00\x00\x00\x00"s +
             "\x00\x00"s + "IBM VGA" + std::string(15, '\0')},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.bytes.size(), recordSize);
        const std::array<char, recordSize> made = record(c.description);
        const std::string bytes(made.begin(), made.end());
        for (std::size_t i = 0; i < recordSize; ++i) {
            EXPECT_EQ(int(static_cast<unsigned char>(bytes[i])),
                      int(static_cast<unsigned char>(c.bytes[i])))
                << c.description.title << ", byte " << i;
        }
    }
}

TEST(Sauce, TheDateComesFromSourceDateEpochInUtcWhenSet) {
    struct Case {
        const char* epoch;
        std::optional<std::string> date;
    };
    for (auto [epoch, expected] :
         {Case{"0", "19700101"}, Case{"1798070399", "20261223"}, Case{"1798070400", "20261224"},
          Case{"", std::nullopt}, Case{"12abc", std::nullopt}, Case{"-5", std::nullopt},
          Case{"99999999999999999999", std::nullopt}}) {
        ::setenv("SOURCE_DATE_EPOCH", epoch, 1);
        ::setenv("TZ", "Pacific/Kiritimati", 1);  // UTC+14: a local day would be the next one
        EXPECT_EQ(today(), expected) << epoch;
    }
    ::unsetenv("SOURCE_DATE_EPOCH");
    ::unsetenv("TZ");
}

// The date's four digits end with the year 9999: a later time is refused, and says why.
TEST(Sauce, SourceDateEpochEndsWithTheYear9999) {
    struct Case {
        const char* epoch;
        std::optional<std::string> date;
        std::string refusal;
    };
    for (const auto& [epoch, expected, expectedRefusal] :
         {Case{"253402300799", "99991231", ""},
          Case{"253402300800", std::nullopt,
               "SOURCE_DATE_EPOCH: 253402300800 is after the year 9999"},
          Case{"9223372036854775807", std::nullopt,
               "SOURCE_DATE_EPOCH: 9223372036854775807 is after the year 9999"},
          Case{"1e9", std::nullopt, "SOURCE_DATE_EPOCH: not a number of seconds"}}) {
        ::setenv("SOURCE_DATE_EPOCH", epoch, 1);
        std::string refusal;
        EXPECT_EQ(today(refusal), expected) << epoch;
        EXPECT_EQ(refusal, expectedRefusal) << epoch;
    }
    ::unsetenv("SOURCE_DATE_EPOCH");
}

TEST(Sauce, TheFirstControlCodeOfAText) {
    struct Case {
        std::string text;
        std::optional<std::size_t> at;
    };
    for (const auto& [text, at] :
         {Case{"plain text \x82\xff ~", std::nullopt}, Case{"", std::nullopt},
          Case{"esc\x1b[31m\x01", 3}, Case{"\x7f", 0}, Case{"a\nb\rc", 1}, Case{"nul\0"s, 3},
          Case{"\x1f", 0}}) {
        EXPECT_EQ(firstControlCode(text), at) << text;
    }
}

TEST(Sauce, WithoutSourceDateEpochTheDateIsTodayInLocalTime) {
    ::unsetenv("SOURCE_DATE_EPOCH");
    ::setenv("TZ", "Pacific/Kiritimati", 1);  // a day ahead of UTC for ten hours of each day
    ::tzset();
    const std::time_t now = std::time(nullptr);
    std::tm day{};
    ::localtime_r(&now, &day);
    EXPECT_EQ(today(), date(day));
    ::unsetenv("TZ");
    ::tzset();
    day = std::tm{};
    day.tm_year = 2026 - 1900;
    day.tm_mon = 0;
    day.tm_mday = 5;
    EXPECT_EQ(date(day), "20260105");
}

}  // namespace
}  // namespace vantrel::sauce
