#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel::sauce {

// The record that viewers, BBS software and art archives read at the end of an ANSI file for
// its title, author, group, date, width and font. It follows an end-of-file byte (1Ah), so that
// a viewer of the text stops before it.
constexpr char endOfFile = '\x1A';
constexpr std::size_t recordSize = 128;
constexpr std::size_t titleLength = 35;
constexpr std::size_t authorLength = 20;
constexpr std::size_t groupLength = 20;

struct Description {
    std::string title;           // code page 437, at most titleLength bytes
    std::string author;          // at most authorLength
    std::string group;           // at most groupLength
    std::string date;            // CCYYMMDD
    std::uint64_t fileSize = 0;  // the ANSI file's bytes before the end-of-file byte
    std::uint64_t lines = 0;     // records written
};

// Where the first control code (a byte below 20h, or 7Fh) stands in a text: the record's texts
// are plain text, and a viewer that shows them would act on a control code.
std::optional<std::size_t> firstControlCode(std::string_view text);

// A version 00 record of a character file of the ANSi kind, 80 columns wide, for the IBM VGA
// font. A size or line count beyond its field is written as the field's largest value.
std::array<char, recordSize> record(const Description& description);

// The day as CCYYMMDD.
std::string date(const std::tm& day);

// Today in local time or, when SOURCE_DATE_EPOCH is set, the day of that many seconds after
// 1970 in UTC, so that a rebuilt file comes out the same. Nothing when SOURCE_DATE_EPOCH is not
// a number of seconds, or is one past the year 9999, which the date's four digits cannot hold;
// `refusal` then says which.
std::optional<std::string> today(std::string& refusal);
std::optional<std::string> today();

}  // namespace vantrel::sauce
