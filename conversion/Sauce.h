#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::sauce {

// The record that viewers, BBS software and art archives read at the end of an ANSI file for
// its title, author, group, date, width and font. It follows an end-of-file byte (1Ah), so that
// a viewer of the text stops before it.
constexpr char endOfFile = '\x1A';
constexpr std::size_t recordSize = 128;
// The width the record gives: a viewer draws the text at 80 columns.
constexpr std::size_t columns = 80;
constexpr std::size_t titleLength = 35;
constexpr std::size_t authorLength = 20;
constexpr std::size_t groupLength = 20;
// The most lines the record's count holds: a longer file is said to have this many.
constexpr std::uint64_t mostLines = 0xFFFF;
// The most bytes the record's FileSize holds: a larger file is said to have this many.
constexpr std::uint64_t mostBytes = 0xFFFFFFFF;
// Between the end-of-file byte and the record, a comment block may stand: "COMNT" and up to 255
// lines of 64 characters, each padded with blanks.
constexpr std::size_t commentLength = 64;
constexpr std::size_t mostComments = 255;
constexpr std::string_view defaultFont = "IBM VGA";

// The kinds of character file the record tells a viewer this is: escape sequences, PCBoard's
// @X colour codes or AVT/0's. Only for escape sequences does the record carry its TFlags and
// its font; the others leave them 0.
enum class FileType : std::uint8_t { Ansi = 1, PcBoard = 4, Avatar = 5 };

// The two hints of the record's TFlags on how a viewer draws the text, each two bits.
enum class LetterSpacing : std::uint8_t { None = 0, EightPixels = 1, NinePixels = 2 };
enum class AspectRatio : std::uint8_t { None = 0, Stretch = 1, Square = 2 };

struct Description {
    std::string title;           // code page 437, at most titleLength bytes
    std::string author;          // at most authorLength
    std::string group;           // at most groupLength
    std::string date;            // CCYYMMDD
    std::uint64_t fileSize = 0;  // the ANSI file's bytes before the end-of-file byte
    std::uint64_t lines = 0;     // the rows a viewer draws at `columns`
    std::size_t comments = 0;    // lines of the comment block before the record
    std::string font = std::string(defaultFont);  // one that fontNamed gives
    LetterSpacing letterSpacing = LetterSpacing::None;
    AspectRatio aspect = AspectRatio::None;
    FileType fileType = FileType::Ansi;
};

// The spelling in the record of a font that the SAUCE format names, given in any case: "IBM
// VGA", "IBM VGA50", "IBM VGA25G", "IBM EGA" and "IBM EGA43", each also followed by a blank and
// a DOS code page ("IBM VGA 850"); the Amiga's, the C64's and the Atari's.
std::optional<std::string> fontNamed(std::string_view name);
// The names fontNamed takes, for a message: the IBM fonts' code pages as one example.
std::string fontNames();

// The comment block of these lines (code page 437, each at most commentLength bytes), or
// nothing for no line.
std::string commentBlock(const std::vector<std::string>& lines);

// Where the first control code (a byte below 20h, or 7Fh) stands in a text: the record's texts
// are plain text, and a viewer that shows them would act on a control code.
std::optional<std::size_t> firstControlCode(std::string_view text);

// A version 00 record of a character file, `columns` wide. A size or line
// count beyond its field is written as the field's largest value.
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
