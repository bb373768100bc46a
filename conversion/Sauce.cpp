/*
 * Builds the bytes that follow an ANSI file's text: the fixed 128-byte record and the comment
 * block before it, with helpers that check or supply what goes into them. Texts, font and day are
 * settled first, through firstControlCode, fontNamed and today, then gathered in a Description for
 * record. That step reports nothing: putText cuts a text that is too long and putNumber lowers a
 * number that is too large. The functions share only constant tables, though today also reads the
 * environment and the clock.
 */
#include "conversion/Sauce.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>

#include "text/CodePage437.h"

namespace vantrel::sauce {
namespace {

// Field offsets in the record.
constexpr std::size_t titleAt = 7;
// Each offset is the one before it plus that field's length: author at 42, group at 62, date at
// 82, file size at 90. Changing a length moves the fields after it up to TInfo2, but not the fixed
// offsets below.
constexpr std::size_t authorAt = titleAt + titleLength;
constexpr std::size_t groupAt = authorAt + authorLength;
constexpr std::size_t dateAt = groupAt + groupLength;
constexpr std::size_t fileSizeAt = dateAt + 8;
constexpr std::size_t dataTypeAt = fileSizeAt + 4;
constexpr std::size_t fileTypeAt = dataTypeAt + 1;
constexpr std::size_t tInfo1At = fileTypeAt + 1;
constexpr std::size_t tInfo2At = tInfo1At + 2;
constexpr std::size_t commentsAt = 104;  // after TInfo3 and TInfo4
constexpr std::size_t flagsAt = 105;     // TFlags: bit 0 non-blink, 1-2 letter spacing, 3-4 aspect
constexpr std::size_t fontAt = 106;      // TInfoS, a name ended by 0
constexpr unsigned char characterData = 1;
// 10000-01-01 00:00:00 UTC: the first moment the date's CCYY no longer holds.
constexpr long long firstSecondOfYear10000 = 253402300800;

using Record = std::array<char, recordSize>;

// Blanks fill the whole field first, so a short text ends up padded and a long one is cut at the
// field's end, with no terminating 0.
void putText(Record& bytes, std::size_t at, std::size_t length, std::string_view text) {
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), length, ' ');
    std::copy_n(text.begin(), std::min(text.size(), length),
                bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

// Little-endian, as the PC stores numbers.
void putNumber(Record& bytes, std::size_t at, std::size_t length, std::uint64_t value) {
    // Lowered to the field's largest value rather than cut to its low bytes: 70000 in two bytes is
    // stored as 65535, where cutting would leave 4464. The shift needs a length below 8.
    const std::uint64_t largest = (std::uint64_t{1} << (8 * length)) - 1;
    value = std::min(value, largest);
    for (std::size_t i = 0; i < length; ++i) {
        bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xFFu);
    }
}

constexpr std::array<std::string_view, 5> ibmFonts = {"IBM VGA", "IBM VGA50", "IBM VGA25G",
                                                      "IBM EGA", "IBM EGA43"};
// The DOS code pages an IBM font may name after a blank.
constexpr std::array<std::string_view, 22> codePages = {
    "437", "720", "737", "775", "819", "850", "852", "855", "857", "858", "860",
    "861", "862", "863", "864", "865", "866", "869", "872", "KAM", "MAZ", "MIK"};
constexpr std::array<std::string_view, 11> otherFonts = {
    "Amiga Topaz 1",         "Amiga Topaz 1+",      "Amiga Topaz 2",      "Amiga Topaz 2+",
    "Amiga P0T-NOoDLE",      "Amiga MicroKnight",   "Amiga MicroKnight+", "Amiga mOsOul",
    "C64 PETSCII unshifted", "C64 PETSCII shifted", "Atari ATASCII"};

bool sameLetters(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::ranges::equal(a, b, {}, lower, lower);
}

}  // namespace

std::optional<std::string> fontNamed(std::string_view name) {
    for (const std::string_view font : ibmFonts) {
        if (sameLetters(name, font)) return std::string(font);
        // The size test comes first so that name[font.size()] exists and something follows the
        // blank. "IBM VGA50" begins with "IBM VGA" but has '5' where the blank must be, so the
        // search goes on to the next font.
        if (name.size() <= font.size() + 1 || !sameLetters(name.substr(0, font.size()), font) ||
            name[font.size()] != ' ') {
            continue;
        }
        for (const std::string_view page : codePages) {
            if (sameLetters(name.substr(font.size() + 1), page)) {
                // Spelled from the tables, not from the input: "ibm vga 850" comes back as "IBM
                // VGA 850".
                return std::string(font).append(" ").append(page);
            }
        }
    }
    for (const std::string_view font : otherFonts) {
        if (sameLetters(name, font)) return std::string(font);
    }
    return std::nullopt;
}

std::string fontNames() {
    std::string names;
    for (const std::string_view font : ibmFonts) names.append("'").append(font).append("', ");
    names.append("each also with a code page ('IBM VGA 850')");
    for (const std::string_view font : otherFonts) names.append(", '").append(font).append("'");
    return names;
}

std::string commentBlock(const std::vector<std::string>& lines) {
    if (lines.empty()) return {};
    std::string block = "COMNT";
    for (const std::string& line : lines) {
        // Nothing separates the lines, so each must fill exactly 64 bytes: three lines make 5 +
        // 192 = 197. The min keeps the unsigned subtraction from wrapping.
        block.append(line).append(commentLength - std::min(line.size(), commentLength), ' ');
    }
    return block;
}

std::optional<std::size_t> firstControlCode(std::string_view text) {
    const auto* const found = std::ranges::find_if(
        text, [](char byte) { return cp437::isControl(static_cast<unsigned char>(byte)); });
    if (found == text.end()) return std::nullopt;
    return static_cast<std::size_t>(found - text.begin());
}

std::array<char, recordSize> record(const Description& description) {
    Record bytes{};  // numbers not set below, and the font name's padding, are 0
    putText(bytes, 0, 7, "SAUCE00");
    putText(bytes, titleAt, titleLength, description.title);
    putText(bytes, authorAt, authorLength, description.author);
    putText(bytes, groupAt, groupLength, description.group);
    putText(bytes, dateAt, 8, description.date);
    putNumber(bytes, fileSizeAt, 4, description.fileSize);
    putNumber(bytes, dataTypeAt, 1, characterData);
    putNumber(bytes, fileTypeAt, 1, static_cast<unsigned>(description.fileType));
    putNumber(bytes, tInfo1At, 2, columns);
    putNumber(bytes, tInfo2At, 2, description.lines);
    putNumber(bytes, commentsAt, 1, description.comments);
    if (description.fileType != FileType::Ansi) return bytes;
    // Square (2) with NinePixels (2) gives 2 << 3 | 2 << 1 = 20; bit 0 stays clear.
    putNumber(bytes, flagsAt, 1,
              static_cast<unsigned>(description.aspect) << 3 |
                  static_cast<unsigned>(description.letterSpacing) << 1);
    const std::string_view font = description.font;
    // At most 128 - 106 - 1 = 21 bytes are copied, so the record's last byte stays 0 and ends the
    // name.
    std::copy_n(font.begin(), std::min(font.size(), recordSize - fontAt - 1),
                bytes.begin() + fontAt);
    return bytes;
}

std::string date(const std::tm& day) {
    std::array<char, 16> text{};
    std::strftime(text.data(), text.size(), "%Y%m%d", &day);
    return text.data();
}

namespace {

// The day of a time, read at once from the C library's one shared result: the program has one
// thread, and the standard calls are the ones every host has.
std::optional<std::string> dayOf(const std::tm* day) {
    // The C library returns null for a time it cannot express as a calendar date.
    if (day == nullptr) return std::nullopt;
    return date(*day);
}

}  // namespace

std::optional<std::string> today() {
    std::string refusal;
    return today(refusal);
}

std::optional<std::string> today(std::string& refusal) {
    const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
    if (epoch == nullptr) {
        const std::time_t now = std::time(nullptr);
        return dayOf(std::localtime(&now));  // cppcheck-suppress localtimeCalled
    }
    const std::string_view text(epoch);
    long long seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // Parsing stops at the first character that is no digit, so "12x" yields 12 and only the end
    // test refuses it. The time_t limit must be tested before the cast below, which could change
    // the value where time_t is narrow.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || seconds < 0 ||
        seconds > std::numeric_limits<std::time_t>::max()) {
        refusal = "SOURCE_DATE_EPOCH: not a number of seconds";
        return std::nullopt;
    }
    if (seconds >= firstSecondOfYear10000) {
        refusal = "SOURCE_DATE_EPOCH: " + std::string(text) + " is after the year 9999";
        return std::nullopt;
    }
    // 86400 gives 19700102 in every time zone.
    const auto when = static_cast<std::time_t>(seconds);
    return dayOf(std::gmtime(&when));  // cppcheck-suppress gmtimeCalled
}

}  // namespace vantrel::sauce
