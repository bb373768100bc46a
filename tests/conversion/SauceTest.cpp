#include "conversion/Sauce.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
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

// The comment lines' count, the two hints of TFlags (letter spacing in bits 1 and 2, aspect in
// bits 3 and 4) and the font name, each in its byte of the record.
TEST(Sauce, TheCommentsTheHintsAndTheFontInTheirBytes) {
    constexpr LetterSpacing anyWidth = LetterSpacing::None;
    constexpr LetterSpacing eight = LetterSpacing::EightPixels;
    constexpr LetterSpacing nine = LetterSpacing::NinePixels;
    constexpr AspectRatio anyRatio = AspectRatio::None;
    constexpr AspectRatio stretch = AspectRatio::Stretch;
    constexpr AspectRatio square = AspectRatio::Square;
    struct Case {
        std::size_t comments;
        std::string font;
        LetterSpacing spacing;
        AspectRatio aspect;
        std::string bytes;  // from offset 104: Comments, TFlags, TInfoS
    };
    for (const auto& [comments, font, spacing, aspect, bytes] : {
             Case{0, "IBM VGA", anyWidth, anyRatio,
                  "\x00\x00"s + "IBM VGA" + std::string(15, '\0')},
             Case{1, "IBM VGA", eight, anyRatio, "\x01\x02"s + "IBM VGA" + std::string(15, '\0')},
             Case{3, "IBM EGA43 850", nine, anyRatio,
                  "\x03\x04"s + "IBM EGA43 850" + std::string(9, '\0')},
             Case{255, "Amiga Topaz 1+", anyWidth, stretch,
                  "\xff\x08"s + "Amiga Topaz 1+" + std::string(8, '\0')},
             Case{64, "C64 PETSCII unshifted", nine, square,
                  "\x40\x14"s + "C64 PETSCII unshifted" + '\0'},
             Case{2, "Atari ATASCII", eight, square,
                  "\x02\x12"s + "Atari ATASCII" + std::string(9, '\0')},
         }) {
        Description description{"t", "", "", "20261223", 10, 1};
        description.comments = comments;
        description.font = font;
        description.letterSpacing = spacing;
        description.aspect = aspect;
        const std::array<char, recordSize> made = record(description);
        EXPECT_EQ(std::string(made.begin() + 104, made.end()), bytes) << font;
        // What comes before stays as ever.
        Description plain{"t", "", "", "20261223", 10, 1};
        const std::array<char, recordSize> before = record(plain);
        EXPECT_EQ(std::string(made.begin(), made.begin() + 104),
                  std::string(before.begin(), before.begin() + 104))
            << font;
    }
}

// A PCBoard and an AVT/0 file are of their own types, for which the record carries no TFlags
// and no font: those bytes are 0 whatever the hints, the comments still counted.
TEST(Sauce, APcBoardOrAvatarFileIsOfItsOwnTypeWithoutFlagsOrFont) {
    for (const auto& [type, byte] :
         {std::pair{FileType::PcBoard, '\x04'}, std::pair{FileType::Avatar, '\x05'}}) {
        Description description{"t", "", "", "20261223", 10, 1};
        description.comments = 2;
        description.letterSpacing = LetterSpacing::NinePixels;
        description.aspect = AspectRatio::Stretch;
        EXPECT_EQ(record(description)[95], '\x01');
        EXPECT_EQ(record(description)[105], '\x0c');
        description.fileType = type;
        const std::array<char, recordSize> made = record(description);
        EXPECT_EQ(made[95], byte);
        EXPECT_EQ(std::string(made.begin() + 104, made.end()), "\x02"s + std::string(23, '\0'));
    }
}

TEST(Sauce, TheCommentBlockPadsEachLineTo64) {
    EXPECT_EQ(commentBlock({}), "");
    EXPECT_EQ(commentBlock({""}), "COMNT" + std::string(64, ' '));
    const std::string full(64, 'x');
    EXPECT_EQ(commentBlock({"Drawn for the board", full, "caf\x82"}),
              "COMNT"s + "Drawn for the board" + std::string(45, ' ') + full + "caf\x82" +
                  std::string(60, ' '));
}

// A font of the list in any case, written as the list spells it; the IBM fonts with a DOS code
// page; nothing else, not even a near spelling.
TEST(Sauce, FontsAreTheListsOwn) {
    struct Case {
        std::string_view given;
        std::optional<std::string> font;
    };
    for (const auto& [given, font] : {
             Case{"IBM VGA", "IBM VGA"},
             Case{"ibm vga", "IBM VGA"},
             Case{"IBM VGA50", "IBM VGA50"},
             Case{"ibm vga25g", "IBM VGA25G"},
             Case{"IBM EGA", "IBM EGA"},
             Case{"IBM EGA43", "IBM EGA43"},
             Case{"IBM VGA 437", "IBM VGA 437"},
             Case{"ibm ega43 kam", "IBM EGA43 KAM"},
             Case{"IBM VGA25G 866", "IBM VGA25G 866"},
             Case{"IBM VGA50 MIK", "IBM VGA50 MIK"},
             Case{"Amiga Topaz 1", "Amiga Topaz 1"},
             Case{"amiga topaz 2+", "Amiga Topaz 2+"},
             Case{"AMIGA P0T-NOODLE", "Amiga P0T-NOoDLE"},
             Case{"Amiga MicroKnight+", "Amiga MicroKnight+"},
             Case{"amiga mosoul", "Amiga mOsOul"},
             Case{"C64 PETSCII shifted", "C64 PETSCII shifted"},
             Case{"c64 petscii unshifted", "C64 PETSCII unshifted"},
             Case{"Atari ATASCII", "Atari ATASCII"},
             Case{"", std::nullopt},
             Case{"IBM", std::nullopt},
             Case{"IBM VGA ", std::nullopt},
             Case{"IBM VGA 999", std::nullopt},
             Case{"IBM VGA 867", std::nullopt},  // Kamenicky's unofficial number: KAM
             Case{"IBM VGA  850", std::nullopt},
             Case{"IBM VGA850", std::nullopt},
             Case{" IBM VGA", std::nullopt},
             Case{"Amiga Topaz 3", std::nullopt},
             Case{"Amiga Topaz 1 437", std::nullopt},
             Case{"Terminus", std::nullopt},
         }) {
        EXPECT_EQ(fontNamed(given), font) << "'" << given << "'";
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

// Between them, a zone 14 hours ahead of UTC and one 12 hours behind have another date than UTC
// at every hour, so a day taken in UTC is caught whenever the test runs. The clock is read
// before and after, so midnight passing in between is no failure.
TEST(Sauce, WithoutSourceDateEpochTheDateIsTodayInLocalTime) {
    ::unsetenv("SOURCE_DATE_EPOCH");
    struct Zone {
        const char* tz;
        int hoursAhead;
    };
    for (const Zone zone : {Zone{"<+14>-14", 14}, Zone{"<-12>+12", -12}}) {
        ::setenv("TZ", zone.tz, 1);
        ::tzset();
        const auto dayAt = [&zone](std::time_t utc) {
            utc += zone.hoursAhead * 3600;
            std::tm shifted{};
            ::gmtime_r(&utc, &shifted);
            char text[16];
            std::strftime(text, sizeof text, "%Y%m%d", &shifted);
            return std::string(text);
        };
        const std::time_t before = std::time(nullptr);
        const std::string shown = today().value_or("no date");
        const std::time_t after = std::time(nullptr);
        EXPECT_TRUE(shown == dayAt(before) || shown == dayAt(after))
            << zone.tz << ": " << shown << ", not " << dayAt(before);
    }
    ::unsetenv("TZ");
    ::tzset();
    std::tm day{};
    day.tm_year = 2026 - 1900;
    day.tm_mon = 0;
    day.tm_mday = 5;
    EXPECT_EQ(date(day), "20260105");
}

}  // namespace
}  // namespace vantrel::sauce
