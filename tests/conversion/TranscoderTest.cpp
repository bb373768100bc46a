/*
 * Checks conversion of text lines between UTF-8 and code page 437, mostly through tables of input,
 * expected bytes, expected counts and the expected wording of the first report. A test starts a
 * source on a transcoder, converts its lines in order, and then reads the counters and the first
 * replacement, near form or widening, which run on over the lines until the next source starts.
 * The first tests cover plain conversion, where a character without a form becomes a mark. The
 * later ones cover the near-form rules, which try a similar spelling before the mark, and the
 * column widths these change. Longest-line tests check that the largest growth comes out whole,
 * and that repeated plain conversions stop allocating.
 */
#include "conversion/Transcoder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "conversion/TextSource.h"
#include "tests/conversion/AllocationCount.h"
#include "tests/conversion/Slack.h"

namespace vantrel {
namespace {

constexpr Encoding cp437 = Encoding::Cp437;
constexpr Encoding utf8 = Encoding::Utf8;

// One source: its lines are converted in order by one transcoder, so line numbers and counts run
// across them. The test indexes the expected output by the input's line index, so both lists must
// have the same length.
struct Case {
    const char* name;
    Encoding from;
    Encoding to;
    std::vector<std::string> lines;
    std::vector<std::string> written;
    std::uint64_t replaced;
    std::string firstWarning;  // empty when nothing is replaced
};

// clang-format off
const std::vector<Case> cases = {
    {"ASCII and the controls stay", utf8, cp437, {"Hi,\tyou\x1b[1m\x7f\n\r"},
     {"Hi,\tyou\x1b[1m\x7f\n\r"}, 0, ""},
    {"e acute", utf8, cp437, {"caf\xc3\xa9"}, {"caf\x82"}, 0, ""},
    {"box drawing", utf8, cp437, {"\u250c\u2500\u2510\u2502\u2514\u2518\u2550\u256c"},
     {"\xda\xc4\xbf\xb3\xc0\xd9\xcd\xce"}, 0, ""},
    {"sharp s, nbsp, shade", utf8, cp437, {"\u00df\u00a0\u2591"}, {"\xe1\xff\xb0"}, 0, ""},
    {"euro has no form", utf8, cp437, {"5 \u20ac", "ok"}, {"5 ?", "ok"}, 1,
     "line 1, column 3: U+20AC has no code page 437 form, written as '?'"},
    {"four-byte emoji", utf8, cp437, {"hi \xf0\x9f\x98\x80!"}, {"hi ?!"}, 1,
     "line 1, column 4: U+1F600 has no code page 437 form, written as '?'"},
    {"columns count characters", utf8, cp437, {"", "\u00e9\u2500x\u2603"}, {"", "\x82\xc4x?"}, 1,
     "line 2, column 4: U+2603 has no code page 437 form, written as '?'"},
    {"byte order mark at the start only", utf8, cp437, {"\xef\xbb\xbf" "A", "\xef\xbb\xbf" "B"},
     {"A", "?B"}, 1, "line 2, column 1: U+FEFF has no code page 437 form, written as '?'"},
    {"C1 control has no form", utf8, cp437, {"\xc2\x9b" "1m"}, {"?1m"}, 1,
     "line 1, column 1: U+009B has no code page 437 form, written as '?'"},
    {"lone continuation byte", utf8, cp437, {"a\x80" "b"}, {"a?b"}, 1,
     "line 1, column 2: byte 80h is not valid UTF-8, written as '?'"},
    {"overlong form, one mark per byte", utf8, cp437, {"\xc0\xaf" "x"}, {"??x"}, 2,
     "line 1, column 1: byte C0h is not valid UTF-8, written as '?'"},
    {"surrogate", utf8, cp437, {"\xed\xa0\x80"}, {"???"}, 3,
     "line 1, column 1: byte EDh is not valid UTF-8, written as '?'"},
    {"sequence cut by the end of a line", utf8, cp437, {"ab\xe2\x94", "\x80" "c"}, {"ab??", "?c"},
     3, "line 1, column 3: byte E2h is not valid UTF-8, written as '?'"},
    {"sequence cut by ASCII", utf8, cp437, {"\xf0\x9f\x98" "A"}, {"???A"}, 3,
     "line 1, column 1: byte F0h is not valid UTF-8, written as '?'"},
    {"glyphs on control bytes", utf8, cp437,
     {"\u263a\u2190\u2192\u266a\u2302\u2022"}, {"??????"}, 6,
     "line 1, column 1: U+263A would be the control code 01h in code page 437, written as '?'"},
    {"arrow that would be ESC", utf8, cp437, {"go \u2190"}, {"go ?"}, 1,
     "line 1, column 4: U+2190 would be the control code 1Bh in code page 437, written as '?'"},
    {"code page 437 to UTF-8", cp437, utf8, {"\xc4\xb3\xda\x82" "A\x1b[1m\x01\x7f\x80\xff"},
     {"\u2500\u2502\u250c\u00e9" "A\x1b[1m\x01\x7f\u00c7\u00a0"}, 0, ""},
    {"UTF-8 stays UTF-8", utf8, utf8, {"\u00e9\u2500\xf0\x9f\x98\x80\t\x1b"},
     {"\u00e9\u2500\xf0\x9f\x98\x80\t\x1b"}, 0, ""},
    {"UTF-8 byte order mark dropped", utf8, utf8, {"\xef\xbb\xbf" "A"}, {"A"}, 0, ""},
    {"invalid UTF-8 to UTF-8", utf8, utf8, {"a\xff" "b\xe2\x82"}, {"a\ufffd" "b\ufffd\ufffd"}, 3,
     "line 1, column 2: byte FFh is not valid UTF-8, written as U+FFFD"},
};
// clang-format on

TEST(Transcoder, WritesEachCaseAndReportsTheFirstReplacement) {
    for (const Case& c : cases) {
        Transcoder transcoder(c.from, c.to);
        transcoder.startSource();
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            const SlackText written = transcoder.convert(c.lines[i]);
            test::readSlack(written);
            EXPECT_EQ(std::string(written), c.written[i]) << c.name << ", line " << i + 1;
        }
        // Read only after the last line, because the count builds up: the sequence cut by a line
        // end gives 2 on its first line and 1 on its second, so 3 here.
        EXPECT_EQ(transcoder.replaced(), c.replaced) << c.name;
        const std::optional<Replacement>& first = transcoder.firstReplacement();
        // The target encoding is passed because the mark depends on it: '?' for code page 437,
        // U+FFFD for UTF-8. When nothing was replaced the optional is empty and is compared as an
        // empty string.
        EXPECT_EQ(first ? describeWritten(*first, c.to) : "", c.firstWarning) << c.name;
    }
}

// UTF-8 to UTF-8 is not a plain copy, although the encodings are equal: the cases above show that
// it still drops a leading byte order mark and writes invalid bytes as U+FFFD.
TEST(Transcoder, OnlyCodePage437BothWaysPassesBytes) {
    EXPECT_TRUE(Transcoder(cp437, cp437).passesBytes());
    EXPECT_FALSE(Transcoder(cp437, utf8).passesBytes());
    EXPECT_FALSE(Transcoder(utf8, cp437).passesBytes());
    EXPECT_FALSE(Transcoder(utf8, utf8).passesBytes());
}

TEST(Transcoder, ANewSourceCountsAfreshAndDropsItsByteOrderMark) {
    Transcoder transcoder(utf8, cp437);
    transcoder.startSource();
    transcoder.convert("one");
    transcoder.convert("\u20ac");
    transcoder.startSource();
    EXPECT_EQ(transcoder.replaced(), 0U);
    EXPECT_FALSE(transcoder.firstReplacement());
    EXPECT_EQ(transcoder.convert("\xef\xbb\xbf\u2603"), "?");
    // The default value keeps an empty optional from being dereferenced, so a lost replacement
    // shows as a failed comparison of texts. This wording ends before the "written as" part that
    // describeWritten adds.
    EXPECT_EQ(describe(transcoder.firstReplacement().value_or(Replacement{})),
              "line 1, column 1: U+2603 has no code page 437 form");
    // The two calls cover the singular and the plural as well as both marks. The count is simply
    // passed in, so the second call needs no transcoder.
    EXPECT_EQ(describeCount(transcoder.replaced(), cp437), "1 character replaced by '?'");
    EXPECT_EQ(describeCount(3, utf8), "3 characters replaced by U+FFFD");
}

// The longest line a source may hold, all of it three-byte characters, and its code page 437
// form turned back into UTF-8: the largest growth there is. After the first line of that size
// the lines convert without allocating.
TEST(Transcoder, TheLongestLineConvertsWholeBothWaysAndThenWithoutAllocating) {
    std::string boxes;
    for (std::size_t i = 0; i < TextSource::maxLineLength / 3; ++i) boxes += "\u2500";
    // Holds only while the limit is a multiple of three. With 32766 bytes the line has 10922
    // characters; a remainder would leave it short of the limit and the test would no longer cover
    // the longest line.
    ASSERT_EQ(boxes.size(), TextSource::maxLineLength);
    // Byte C4h is the same box-drawing line as U+2500, so each single byte grows to three: 32766
    // bytes become 98298.
    const std::string bars(TextSource::maxLineLength, '\xc4');

    Transcoder toCp437(utf8, cp437);
    toCp437.startSource();
    EXPECT_EQ(toCp437.convert(boxes), std::string(TextSource::maxLineLength / 3, '\xc4'));

    Transcoder toUtf8(cp437, utf8);
    toUtf8.startSource();
    const std::string grown(toUtf8.convert(bars));
    EXPECT_EQ(grown.size(), 3 * TextSource::maxLineLength);
    // The last six bytes are two whole characters. The size alone would not show a tail that was
    // cut inside a character or filled with something else.
    EXPECT_EQ(grown.substr(grown.size() - 6), "\u2500\u2500");

    // Taken after both transcoders have converted a line of the largest size and after the inputs
    // are built. The loop compares sizes and a short literal on purpose: copying such a long line
    // into a std::string there would itself add to the count.
    const long before = test::allocationCount();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(toCp437.convert(boxes).size(), TextSource::maxLineLength / 3);
        EXPECT_EQ(toUtf8.convert(bars).size(), 3 * TextSource::maxLineLength);
        EXPECT_EQ(toUtf8.convert("short \xc4"), "short \u2500");
    }
    EXPECT_EQ(test::allocationCount(), before);
    EXPECT_EQ(toCp437.replaced() + toUtf8.replaced(), 0U);
}

// A character that needs help lands in exactly one of the two counts: nearForms when a near
// spelling was written, replaced when only '?' was left. The snowman, note and quote case gives 1
// and 2.
struct NearCase {
    const char* name;
    std::string line;
    std::string written;
    // Counts characters, not the bytes written for them: the trade mark sign becomes the four
    // bytes "(TM)" and counts once. A combining mark counts too, whether it changes the letter
    // before it or is dropped: in the case with four marks one joins its e, three are written as
    // nothing, and the count is 4.
    std::uint64_t nearForms;
    std::uint64_t replaced;
    std::string firstNearForm;  // as standard error tells it; empty when there is none
};

// clang-format off
const std::vector<NearCase> nearCases = {
    {"typographic quotes", "\u201cHi\u201d, \u2018x\u2019 \u201ey\u201c", "\"Hi\", 'x' \"y\"", 6, 0,
     "line 1, column 1: U+201C written as '\"'"},
    {"a single quote is quoted by double ones", "it\u2019s", "it's", 1, 0,
     "line 1, column 3: U+2019 written as \"'\""},
    {"dashes and the ellipsis", "a\u2013b\u2014c\u2026", "a-b--c...", 3, 0,
     "line 1, column 2: U+2013 written as '-'"},
    {"spaces of other widths", "a\u2003b\u2009c\u202fd\u2007e", "a b c\xff" "d e", 4, 0,
     "line 1, column 2: U+2003 written as ' '"},
    {"bullets", "\u2022 one \u25e6 two", "\xf9 one o two", 2, 0,
     "line 1, column 1: U+2022 written as '\u2219'"},
    {"marks of trade and copyright", "\u2122\u00a9\u00ae", "(TM)(C)(R)", 3, 0,
     "line 1, column 1: U+2122 written as '(TM)'"},
    {"letters with marks the page lacks", "\u0101 \u010d \u0142 \u0151 \u015f \u0170",
     "a c l \x94 s \x9a", 6, 0, "line 1, column 1: U+0101 written as 'a'"},
    {"a letter of the page, shown as its glyph", "\u0151", "\x94", 1, 0,
     "line 1, column 1: U+0151 written as '\u00f6'"},
    {"the euro sign", "5 \u20ac", "5 EUR", 1, 0, "line 1, column 3: U+20AC written as 'EUR'"},
    {"glyphs on control bytes that have a near form", "\u2190 \u2192 \u263a",
     "<- -> :)", 3, 0, "line 1, column 1: U+2190 written as '<-'"},
    {"a combining mark joins the letter before into one of the page", "cafe\u0301 C\u0327a",
     "caf\x82 \x80" "a", 2, 0, "line 1, column 5: U+0301 joined to the letter before, written as '\u00e9'"},
    {"a combining mark that joins nothing is dropped", "x\u0301! e\u0301\u0301 \u0308", "x! \x82 ",
     4, 0, "line 1, column 2: U+0301 written as ''"},
    {"without a near form, '?' as ever", "\u2603 \u266a \u201c", "? ? \"", 1, 2,
     "line 1, column 5: U+201C written as '\"'"},
    {"invalid bytes stay '?'", "\xff\u2014", "?--", 1, 1,
     "line 1, column 2: U+2014 written as '--'"},
    {"code page 437 letters stay themselves", "caf\u00e9 \u2500\u00a0", "caf\x82 \xc4\xff", 0, 0, ""},
};
// clang-format on

TEST(Transcoder, NearFormsComeBeforeTheReplacementAndAreCountedApart) {
    for (const NearCase& c : nearCases) {
        Transcoder transcoder(utf8, cp437, NearFormRule::Yes);
        transcoder.startSource();
        // A joined mark rewrites output already produced: the e of "cafe" is turned into byte 82h
        // when U+0301 follows, so the result is "caf" and 82h, with no e left before it.
        EXPECT_EQ(std::string(transcoder.convert(c.line)), c.written) << c.name;
        EXPECT_EQ(transcoder.nearForms(), c.nearForms) << c.name;
        EXPECT_EQ(transcoder.replaced(), c.replaced) << c.name;
        const std::optional<Replacement>& first = transcoder.firstNearForm();
        // The form is shown to the reader as characters and not as raw page bytes: byte 94h,
        // written for U+0151, appears in the message as U+00F6.
        EXPECT_EQ(first ? describeWritten(*first, cp437) : "", c.firstNearForm) << c.name;
        // Without near forms, each of them is a replacement.
        Transcoder plain(utf8, cp437);
        plain.startSource();
        plain.convert(c.line);
        // Ties the two rules together: turning near forms on may only move characters from one
        // count to the other. The snowman, note and quote line has 1 near form and 2 replacements,
        // and so 3 replacements here.
        EXPECT_EQ(plain.replaced(), c.nearForms + c.replaced) << c.name;
        EXPECT_EQ(plain.nearForms(), 0U) << c.name;
    }
    // A UTF-8 file holds every character as it is.
    Transcoder toUtf8(utf8, utf8, NearFormRule::Yes);
    toUtf8.startSource();
    EXPECT_EQ(toUtf8.convert("\u201cx\u201d"), "\u201cx\u201d");
    EXPECT_EQ(toUtf8.nearForms(), 0U);
    // Built by hand to check the wording without a conversion. The form is held in code page 437
    // bytes, which is why the joined mark below is given as 94h and described as U+00F6.
    EXPECT_EQ(describe(Replacement{2, 7, Replacement::Reason::NearForm, 0x2122, 0, "(TM)"}),
              "line 2, column 7: U+2122 has no code page 437 form but the near '(TM)'");
    EXPECT_EQ(describe(Replacement{1, 2, Replacement::Reason::JoinedMark, 0x0308, 0, "\x94"}),
              "line 1, column 2: U+0308 has no code page 437 form but joins the letter before as "
              "'\u00f6'");
    EXPECT_EQ(describeNearFormCount(1), "1 character written in a near form");
    EXPECT_EQ(describeNearFormCount(12), "12 characters written in a near form");
}

// Narrow near forms take the character's own columns: one byte for a character of one column,
// a byte and a blank for a wide one, nothing for a mark; where no byte does, '?' as without
// near forms.
TEST(Transcoder, NarrowNearFormsKeepTheColumns) {
    struct Narrow {
        const char* line;
        std::string written;
        std::uint64_t nearForms;
        std::uint64_t replaced;
    };
    // clang-format off
    for (const auto& [line, written, nearForms, replaced] : {
             Narrow{"a\u2014b\u2026", "a-b.", 2, 0},
             Narrow{"\u2122 \u00a9 \u00be", "? C ?", 1, 2},
             Narrow{"\u0152uvre \u2460", "Ouvre 1", 2, 0},
             Narrow{"\uff21\uff22|", "A B |", 2, 0},
             Narrow{"cafe\u0301 x\u0301", "caf\x82 x", 2, 0},
             Narrow{"\u201cok\u201d \u2190", "\"ok\" ?", 2, 1},
         }) {
        // clang-format on
        Transcoder transcoder(utf8, cp437, NearFormRule::Narrow);
        transcoder.startSource();
        EXPECT_EQ(std::string(transcoder.convert(line)), written) << line;
        EXPECT_EQ(transcoder.nearForms(), nearForms) << line;
        EXPECT_EQ(transcoder.replaced(), replaced) << line;
        // Must stay zero for every row, since neither a narrow form nor a '?' here takes more
        // columns than the character it stands for.
        EXPECT_EQ(transcoder.widenedLines(), 0U) << line;
    }
}

// The lines that near forms make wider than they were written are counted, the first with the
// columns its forms added, less those a wide character's form gave back.
TEST(Transcoder, LinesMadeWiderAreCounted) {
    Transcoder transcoder(utf8, cp437, NearFormRule::Yes);
    transcoder.startSource();
    for (const char* line : {"\u2500\u2500 caf\u00e9", "\u2013 same width \u201c",
                             "x\u2014y \u2122", "\uff21\u2014", "\u2026"}) {
        transcoder.convert(line);
    }
    // An assertion that stops the test, because the next statement dereferences the optional.
    ASSERT_TRUE(transcoder.firstWidening());
    EXPECT_EQ(describe(*transcoder.firstWidening()),
              "line 3 is 4 columns wider than written (near forms); --near-forms=narrow keeps "
              "the widths");
    EXPECT_EQ(transcoder.widenedLines(), 2U);  // the fourth gives back what it adds
    EXPECT_EQ(describeWidenedCount(1), "1 line wider than written");
    // Widening belongs to the source, like the other counts, so starting a new one has to clear
    // both the first record and the total.
    transcoder.startSource();
    EXPECT_FALSE(transcoder.firstWidening());
    EXPECT_EQ(transcoder.widenedLines(), 0U);
}

// The forms that grow the most, a three-quarters of two bytes as five and a tenth of three as
// six, over the longest line a source may hold: the line fits whole.
TEST(Transcoder, TheLongestLineOfTheLongestNearFormsConvertsWhole) {
    struct Growth {
        std::string character;
        std::string form;
    };
    // The blanks are part of the forms. At 32766 bytes the first line holds 16383 characters and
    // grows to 81915 bytes; the second holds 10922 and grows to 65532.
    for (const auto& [character, form] : {Growth{"\u00be", " 3/4 "}, Growth{"\u2152", " 1/10 "}}) {
        std::string line;
        while (line.size() + character.size() <= TextSource::maxLineLength) line += character;
        Transcoder transcoder(utf8, cp437, NearFormRule::Yes);
        transcoder.startSource();
        const std::string written(transcoder.convert(line));
        // Taken from the line as built and not from the limit, so the expected size stays right
        // even if the limit is not a multiple of the character's size.
        const std::size_t count = line.size() / character.size();
        EXPECT_EQ(written.size(), count * form.size()) << form;
        // Checks that the last form is complete, which a matching size would not prove.
        EXPECT_EQ(written.substr(written.size() - form.size()), form) << form;
        EXPECT_EQ(transcoder.nearForms(), count) << form;
    }
}

// Letter case is free and the hyphen in the UTF-8 name may be left out, but an underscore, the
// bare number 437 and an empty name are refused. A refused name gives an empty optional rather
// than a default encoding.
TEST(Transcoder, EncodingsAreNamedInAnyCase) {
    struct Named {
        std::string_view name;
        std::optional<Encoding> encoding;
    };
    for (auto [name, encoding] :
         {Named{"cp437", cp437}, Named{"CP437", cp437}, Named{"utf-8", utf8}, Named{"UTF-8", utf8},
          Named{"Utf8", utf8}, Named{"utf_8", std::nullopt}, Named{"latin1", std::nullopt},
          Named{"437", std::nullopt}, Named{"", std::nullopt}}) {
        EXPECT_EQ(encodingNamed(name), encoding) << name;
    }
}

}  // namespace
}  // namespace vantrel
