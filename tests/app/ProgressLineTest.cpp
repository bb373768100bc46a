#include "app/ProgressLine.h"

#include <gtest/gtest.h>

#include <string>

namespace vantrel {
namespace {

using namespace std::chrono_literals;
using Clock = ProgressLine::Clock;

// What reached the terminal, and when it is read back: the row as the terminal shows it after
// CR and EL, so a test sees the line that stands, not the codes that drew it.
struct Terminal {
    std::string written;
    ProgressLine::Output output() {
        return [this](std::string_view bytes) { written.append(bytes); };
    }
    std::string row() const {
        std::string row;
        std::size_t column = 0;
        for (std::size_t i = 0; i < written.size(); ++i) {
            if (written[i] == '\r') {
                column = 0;
            } else if (written.compare(i, 3, "\x1b[K") == 0) {
                row.resize(column);
                i += 2;
            } else {
                if (column < row.size()) {
                    row[column] = written[i];
                } else {
                    row += written[i];
                }
                ++column;
            }
        }
        return row;
    }
    bool emptied() {  // whether anything was written since the last call
        const bool any = !written.empty();
        written.clear();
        return any;
    }
};

const Clock::time_point start{};

TEST(ProgressLine, AppearsAfterHalfASecondAndRedrawsAtMostFiveTimesASecond) {
    Terminal terminal;
    ProgressLine line(terminal.output(), 3, 80, start);
    line.startFile("notes.txt", 1000);
    line.update(100, start + 499ms);
    EXPECT_EQ(terminal.written, "");
    line.update(250, start + 500ms);
    EXPECT_EQ(terminal.row(), "vantrel: 0 of 3 files done, notes.txt 25%");
    terminal.written.clear();
    line.update(300, start + 699ms);
    EXPECT_EQ(terminal.written, "");
    line.update(999, start + 700ms);
    EXPECT_EQ(terminal.row(), "vantrel: 0 of 3 files done, notes.txt 99%");
}

TEST(ProgressLine, CountsFilesAndShowsBytesWhereTheSizeIsUnknown) {
    Terminal terminal;
    ProgressLine line(terminal.output(), 2, 80, start);
    line.startFile("a.txt", 10);
    line.update(10, start + 1s);
    EXPECT_EQ(terminal.row(), "vantrel: 0 of 2 files done, a.txt 100%");
    line.update(25, start + 2s);  // a file that grew while read
    EXPECT_EQ(terminal.row(), "vantrel: 0 of 2 files done, a.txt 100%");
    line.finishFile();
    line.startFile("b", std::nullopt);
    line.update(123456, start + 3s);
    EXPECT_EQ(terminal.row(), "vantrel: 1 of 2 files done, b 121 KiB read");
    line.startFile("empty", 0);
    line.update(0, start + 4s);
    EXPECT_EQ(terminal.row(), "vantrel: 1 of 2 files done, empty 0 bytes read");
}

// A single file is shown by its name and its share alone; standard input is named as such, and
// what has been read of it is a size in units, one decimal below 10 of them.
TEST(ProgressLine, ShowsASingleFileAndSizesInUnits) {
    Terminal terminal;
    ProgressLine one(terminal.output(), 1, 80, start);
    one.startFile("notes.txt", 200);
    one.update(50, start + 1s);
    EXPECT_EQ(terminal.row(), "vantrel: notes.txt 25%");
    const std::pair<std::uint64_t, std::string> sizes[] = {
        {0, "0 bytes"},          {1, "1 byte"},           {1023, "1023 bytes"},
        {1024, "1.0 KiB"},       {1536, "1.5 KiB"},       {10188, "9.9 KiB"},
        {10189, "10 KiB"},       // 9.95 KiB
        {1048063, "1023 KiB"},   // 1023.49 KiB
        {1048064, "1.0 MiB"},    // 1023.5 KiB
        {159251968, "152 MiB"},  // 151.9 MiB
        {5ull << 30, "5.0 GiB"}, {3ull << 40, "3.0 TiB"}, {~std::uint64_t{0}, "16 EiB"},
    };
    for (const auto& [bytes, shown] : sizes) {
        ProgressLine line(terminal.output(), 1, 80, start);
        line.startFile("-", std::nullopt);
        line.update(bytes, start + 1s);
        EXPECT_EQ(terminal.row(), "vantrel: standard input " + shown + " read") << bytes;
    }
}

TEST(ProgressLine, IsErasedOnlyWhenShownAndDrawnAgainAfterwards) {
    Terminal terminal;
    ProgressLine line(terminal.output(), 1, 80, start);
    line.startFile("a", 100);
    line.erase();
    EXPECT_FALSE(terminal.emptied());  // never shown: nothing to take away
    line.update(50, start + 1s);
    line.erase();
    EXPECT_EQ(terminal.row(), "");
    line.erase();
    terminal.written.clear();
    line.erase();
    EXPECT_FALSE(terminal.emptied());
    line.update(60, start + 1200ms);
    EXPECT_EQ(terminal.row(), "vantrel: a 60%");
}

TEST(ProgressLine, QuotesANameWithControlBytes) {
    Terminal terminal;
    ProgressLine line(terminal.output(), 1, 80, start);
    line.startFile("\x1b[2Jx\x07y\nz\x7F", 4);
    line.update(1, start + 1s);
    EXPECT_EQ(terminal.row(), "vantrel: ''$'\\033''[2Jx'$'\\a''y'$'\\n''z'$'\\177' 25%");
    EXPECT_EQ(terminal.written.find('\x1b'), terminal.written.rfind("\x1b[K"));  // the EL alone
}

TEST(ProgressLine, StaysShorterThanTheRowCountingCharactersNotBytes) {
    Terminal terminal;
    // 9 columns of text, then a name of box-drawing characters, 3 bytes each.
    std::string boxes;
    for (int i = 0; i < 25; ++i) boxes += "\xE2\x94\x80";
    ProgressLine line(terminal.output(), 1, 31, start);
    line.startFile(boxes + ".txt", 4);
    line.update(2, start + 1s);
    EXPECT_EQ(terminal.row(), "vantrel: " + boxes.substr(0, 21 * 3));
}

// Columns as the terminal shows them: two for a wide character, which is left out whole when
// only one is left; none for a mark, which stays with its letter.
TEST(ProgressLine, StaysShorterThanTheRowInTheTerminalsColumns) {
    struct Case {
        std::string name;
        int width;
        std::string shown;
    };
    for (const auto& [name, width, shown] : {
             Case{"\u65e5\u672c\u8a9e.txt", 15, "vantrel: \u65e5\u672c"},
             Case{"\u65e5\u672c\u8a9e.txt", 16, "vantrel: \u65e5\u672c\u8a9e"},
             Case{"\u65e5\u672c\u8a9e.txt", 17, "vantrel: \u65e5\u672c\u8a9e."},
             Case{"cafe\u0301\u0301s.txt", 15, "vantrel: cafe\u0301\u0301s"},
             Case{"cafe\u0301s.txt", 14, "vantrel: cafe\u0301"},
         }) {
        Terminal terminal;
        ProgressLine line(terminal.output(), 1, width, start);
        line.startFile(name, 4);
        line.update(2, start + 1s);
        EXPECT_EQ(terminal.row(), shown) << name << " in " << width;
    }
}

}  // namespace
}  // namespace vantrel
