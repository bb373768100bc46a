/*
 * Reads the program's arguments into a Command and writes the help and version texts. One table of
 * options drives both the parse and the help: each row carries a function that stores its value in
 * the Command. The parse first reads the arguments in order, then settles what depends on several
 * options together: the names, the defaults a board brings, the SAUCE texts and last the output
 * rules. What the user got wrong is thrown as a UsageError. Wildcards in the names are expanded in
 * a separate step on a finished Command.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <initializer_list>
#include <ranges>
#include <utility>

#include "BuildSettings.h"
#include "conversion/Boards.h"
#include "conversion/LineWrap.h"
#include "conversion/MessageLine.h"
#include "conversion/OutputFormat.h"
#include "conversion/Sauce.h"
#include "conversion/Transcoder.h"
#include "platform/CommandArguments.h"

namespace vantrel {
namespace {

using namespace std::string_literals;

// One row of the option table: how the option is spelled, what it does to the command, and its
// line in the usage text.
struct OptionSpec {
    char shortName;  // '\0' when there is none
    std::string_view longName;
    // Empty for an option that takes no value; in brackets for one whose value may be left out,
    // which is then given only after '=' and empty when it is.
    std::string_view valueName;
    std::string_view help;  // may run over several lines, each after the first indented
    // Applies the option and its value (empty when it takes none); throws UsageError for a
    // value it refuses.
    void (*apply)(Command& command, std::string_view value);
    // Writes the help when it is shown, in place of `help`: help made from another file's
    // table, which may not be made yet when this one is.
    std::string (*writeHelp)() = nullptr;
};

// The message for a value that an option refuses; `valid` says what it takes.
UsageError invalidArgument(std::string_view option, std::string_view value,
                           std::string_view valid) {
    // Returns the error instead of throwing it, so the callers write `throw` themselves and the
    // compiler sees that their path ends there.
    return UsageError{"invalid argument " + quotedName(value) + " for '" + std::string(option) +
                      "' (valid: " + std::string(valid) + ")"};
}

// "'a', 'b', 'c'": the names that a refused value could have been.
template <typename Names>
std::string quotedList(const Names& names) {
    // Takes ranges of names, views made on the fly included, so that messages can list a table's
    // rows without a second list to keep in step. An empty range gives an empty string.
    std::string list;
    for (const std::string_view name : names) {
        list.append(list.empty() ? "'" : ", '").append(name).append("'");
    }
    return list;
}

// Shared by --from and --to. The row of --from handles 'auto' before it calls this, so here the
// word only has to appear in the message of the option that takes it.
Encoding encodingFor(std::string_view option, std::string_view value) {
    if (const std::optional<Encoding> encoding = encodingNamed(value)) return *encoding;
    throw invalidArgument(option, value,
                          option == "--from" ? "'auto', 'cp437', 'utf-8'" : "'cp437', 'utf-8'");
}

// One of a fixed set of values, spelled as the choices are.
template <typename Value>
Value choiceFor(std::string_view option, std::string_view value,
                std::initializer_list<std::pair<std::string_view, Value>> choices) {
    // The spelling must match exactly, in case and in length: unlike the long option names, these
    // values cannot be abbreviated. The message is built from the same choices, so a new one is
    // listed without further work.
    for (const auto& [name, choice] : choices) {
        if (value == name) return choice;
    }
    throw invalidArgument(option, value, quotedList(std::views::keys(choices)));
}

// A whole decimal number from `smallest` to `largest`.
std::uint64_t numberFor(std::string_view option, std::string_view value, std::uint64_t smallest,
                        std::uint64_t largest) {
    std::uint64_t number = 0;
    // For an unsigned type from_chars takes digits only: no sign, no leading blank. A number too
    // large for 64 bits comes back as an error, not as a wrapped value.
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // Comparing `end` with the end of the value refuses trailing text: '12x' parses as 12 but
    // stops at the x. Both bounds are themselves accepted.
    if (value.empty() || error != std::errc() || end != value.data() + value.size() ||
        number < smallest || number > largest) {
        throw invalidArgument(option, value,
                              std::to_string(smallest) + " to " + std::to_string(largest));
    }
    return number;
}

// A function of its own so that it can also serve as the projection when the names of all the
// formats are listed in a message.
std::string_view nameOf(OutputFormat format) { return codesOf(format).name; }

// The lines of an option's help are this wide, after the column of the names.
constexpr std::size_t helpWidth = 48;

// --format's help, written from the formats' table and folded as the other options' lines
// are: the default, the BBSes' codes, the web page, then the extensions of them all.
std::string formatHelp() {
    // The first entry of everyFormat is announced as the default, so the order of that table shows
    // in the help.
    std::string text = "what the file is written for: '"s.append(nameOf(everyFormat[0]))
                           .append("' (the default), a BBS's colour codes:");
    std::string extensions;
    // One pass fills two lists. Each format adds its extension, but only those with a shown code
    // are named here; the web page is named after the loop.
    for (const OutputFormat format : everyFormat) {
        const FormatCodes& codes = codesOf(format);
        extensions.append(extensions.empty() ? "" : ", ").append(codes.extension);
        if (codes.shownCode.empty()) continue;
        // The text still ends in the colon of the opening words when the first format is added,
        // which is how that one goes without a comma.
        text.append(text.ends_with(':') ? " '" : ", '")
            .append(codes.name)
            .append("' (")
            .append(codes.shownCode)
            .append(")");
    }
    text.append("; or '")
        .append(nameOf(OutputFormat::Html))
        .append("', a web page (TARGET's default extension: ")
        .append(extensions)
        .append(")");
    // The pieces are joined with line feeds and none at the end, the same shape as a row's fixed
    // `help`, since helpText splits both in the same way. A piece may keep the blank it was broken
    // at, which would trail at the line's end.
    std::string folded;
    LineWrap(helpWidth, Encoding::Cp437).wrap(text, [&](std::string_view piece) {
        if (piece.ends_with(' ')) piece.remove_suffix(1);
        folded.append(folded.empty() ? "" : "\n").append(piece);
    });
    return folded;
}

// A text of the SAUCE record, typed in UTF-8, in code page 437, with the near forms of the
// text's rule, each told in `told` (under the strict rule, refused): refused, never cut or
// replaced, when it does not fit, so that the record says what the user meant.
std::string sauceText(std::string_view option, std::string_view value, std::size_t field,
                      const OutputRules& rules, std::string& told) {
    // A new transcoder for each text, so that the columns and the count of near forms told below
    // belong to this option alone.
    Transcoder transcoder(Encoding::Utf8, Encoding::Cp437, rules.nearForms);
    transcoder.startSource();
    std::string text(transcoder.convert(value));
    std::optional<Replacement> first = transcoder.firstReplacement();
    // Control codes are looked for in the typed value, apart from the conversion, and are then
    // ranked with what the conversion replaced.
    if (const std::optional<std::size_t> control = sauce::firstControlCode(value)) {
        // The index of the control code is in bytes, but the message gives a column in characters.
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted: for the bytes
        // C3 A9 07 the code is at index 2, one character stands before it, and the column is 2.
        const auto column = static_cast<std::uint64_t>(
            std::count_if(
                value.begin(), value.begin() + static_cast<std::ptrdiff_t>(*control),
                [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }) +
            1);
        // The message names one place, the leftmost, so the control code takes over only when it
        // comes before the first replaced character.
        if (!first || column < first->column) {
            first = Replacement{1, column, Replacement::Reason::ControlCode,
                                static_cast<unsigned char>(value[*control]), 0};
        }
    }
    const std::optional<Replacement>& near = transcoder.firstNearForm();
    // Under the strict rule a near form is refused like a replacement, and again the leftmost of
    // the two is reported.
    if (near && rules.strict && (!first || near->column < first->column)) first = near;
    if (first) {
        throw UsageError{std::string(option) + ": column " + std::to_string(first->column) + ": " +
                         describeWhat(*first)};
    }
    // Reached with a near form only when the rule is not strict, since the strict case has thrown
    // above. The user is told the first one and then the count, and the text is kept.
    if (near) {
        // "line 1, column 3: U+0141 written as 'L'" without its line.
        const std::string written = describeWritten(*near, Encoding::Cp437);
        // This relies on the word 'column' in describeWritten's text: without it find gives npos,
        // and substr then throws std::out_of_range.
        told += messageLine(option, written.substr(written.find("column")));
        told += messageLine(option, describeNearFormCount(transcoder.nearForms()));
    }
    // Measured after the conversion, because the field holds code page 437 bytes: a letter such as
    // é takes two bytes as typed but counts as one here, while a near form may be wider than the
    // character it stands for.
    if (text.size() > field) {
        throw UsageError{std::string(option) + ": " + std::to_string(text.size()) +
                         " characters, the field holds " + std::to_string(field)};
    }
    return text;
}

// The rows are in the order in which the help shows them. The functions capture nothing, which
// lets them be plain pointers, and they run in the order of the command line, so of two options
// that set the same field the later holds: -n and then -i leaves Ask. A new long name can make an
// abbreviation ambiguous that was unique before, and applyBoard looks up some of the names as
// strings.
const std::array options = {
    OptionSpec{'t', "target-directory", "DIR", "write each SOURCE's ANSI file into DIR",
               [](Command& command, std::string_view value) {
                   // A second directory is refused even when it is the same one, whereas a
                   // repeated --wrap or --format simply replaces the earlier value.
                   if (command.targetDirectory) {
                       throw UsageError{"multiple target directories specified"};
                   }
                   command.targetDirectory = std::string(value);
               }},
    OptionSpec{
        'n', "no-clobber", "",
        "never replace an existing file: its SOURCE is\n"
        "skipped and named on standard error",
        [](Command& command, std::string_view) { command.existing = Command::Existing::Keep; }},
    OptionSpec{
        'i', "interactive", "",
        "ask on the terminal before replacing a file;\n"
        "any answer but y skips its SOURCE",
        [](Command& command, std::string_view) { command.existing = Command::Existing::Ask; }},
    OptionSpec{'\0', "sync", "",
               "write each ANSI file, then its folder, to the\n"
               "disk as it takes its name (fsync), so that it\n"
               "survives a power loss",
               [](Command& command, std::string_view) { command.sync = true; }},
    OptionSpec{'\0', "line-ends", "RULE",
               "what ends a source line: 'any' (CR, LF or CR LF;\n"
               "the default with a SOURCE) or 'dos' (CR or CR LF;\n"
               "a lone LF stays in its line; the dialogue's rule)",
               [](Command& command, std::string_view value) {
                   command.lineEnds = choiceFor<LineEnds>(
                       "--line-ends", value, {{"any", LineEnds::Any}, {"dos", LineEnds::Dos}});
               }},
    OptionSpec{'\0', "seed", "N",
               "where the colour series starts: 0 to 16777215\n"
               "(default: its own start); the same N always\n"
               "gives the same colours",
               [](Command& command, std::string_view value) {
                   // The range check runs on the 64-bit number, before the cast could cut it. The
                   // help spells the upper bound out, so the two have to change together.
                   command.output.seed = static_cast<std::uint32_t>(
                       numberFor("--seed", value, 0, ColourPicker::largestState));
               }},
    OptionSpec{'\0', "from", "ENCODING",
               "the encoding of the source text: 'auto' (the\n"
               "default with a SOURCE: UTF-8 when it starts with\n"
               "a byte order mark or is valid UTF-8 with a\n"
               "character above ASCII, else code page 437),\n"
               "'cp437' (every byte as it is; the dialogue's\n"
               "default) or 'utf-8'",
               [](Command& command, std::string_view value) {
                   // Remembers that the option was given at all: parseCommandLine refuses an
                   // 'auto' the user asked for without a SOURCE, but quietly drops one that is
                   // only the default.
                   command.fromGiven = true;
                   // Set both ways, not just switched on, so that the last --from decides: 'auto'
                   // followed by 'cp437' ends without guessing.
                   command.guessEncoding = value == "auto";
                   if (!command.guessEncoding) command.output.from = encodingFor("--from", value);
               }},
    OptionSpec{'\0', "to", "ENCODING",
               "the encoding of the ANSI file's text: 'cp437'\n"
               "or 'utf-8' (default: code page 437, but UTF-8\n"
               "for a plain ANSI file of a UTF-8 source);\n"
               "what has no form in it is written as '?' or\n"
               "U+FFFD, and told",
               [](Command& command, std::string_view value) {
                   // Code page 437 asked for and code page 437 by default look the same in
                   // output.to; this flag keeps them apart.
                   command.toGiven = true;
                   command.output.to = encodingFor("--to", value);
               }},
    OptionSpec{'\0', "near-forms", "WHEN",
               "'yes' (the default): write a character that code\n"
               "page 437 lacks in a near form before '?' ('\"'\n"
               "for a curly quote, 'c' for c with caron), and\n"
               "tell it, and a line it made wider; 'narrow':\n"
               "only forms as wide as the character ('-' for\n"
               "an em dash, '?' for a trade mark sign), so that\n"
               "frames and tables keep their columns; 'no': '?'",
               [](Command& command, std::string_view value) {
                   command.output.nearForms =
                       choiceFor<NearFormRule>("--near-forms", value,
                                               {{"yes", NearFormRule::Yes},
                                                {"narrow", NearFormRule::Narrow},
                                                {"no", NearFormRule::No}});
               }},
    OptionSpec{'\0', "strict", "",
               "fail a file in which a character is replaced\n"
               "or written in a near form, or a byte dropped\n"
               "(a NUL, the bytes after a Ctrl+Z), or whose\n"
               "lines or size the SAUCE record cannot count",
               [](Command& command, std::string_view) { command.output.strict = true; }},
    OptionSpec{'\0', "expand-tabs", "[N]",
               "write each tab as the blanks up to the next\n"
               "multiple of N columns (1 to 32, default 8), as\n"
               "'expand -t N' does (tabs stay tab bytes without)",
               [](Command& command, std::string_view value) {
                   // A null pointer means that no '=' was written, and gives 8. After
                   // '--expand-tabs=' the value is empty too, but it points into the argument, so
                   // it goes to numberFor and is refused. Testing for an empty value would confuse
                   // the two.
                   command.output.expandTabs =
                       value.data() == nullptr
                           ? 8
                           : numberFor("--expand-tabs", value, 1, OutputRules::mostTabColumns);
               }},
    OptionSpec{'\0', "wrap", "COLUMNS",
               "break lines longer than COLUMNS (20 to 255) as\n"
               "'fold -s' does, each piece a line in its colour",
               [](Command& command, std::string_view value) {
                   command.output.wrap =
                       numberFor("--wrap", value, LineWrap::fewestColumns, LineWrap::mostColumns);
               }},
    OptionSpec{'\0', "format", "FORMAT", "",
               [](Command& command, std::string_view value) {
                   // The row's `help` is empty because formatHelp writes the text when the help is
                   // shown.
                   const std::optional<OutputFormat> format = formatNamed(value);
                   if (!format) {
                       throw invalidArgument(
                           "--format", value,
                           quotedList(everyFormat | std::views::transform(nameOf)));
                   }
                   command.output.format = *format;
               },
               formatHelp},
    OptionSpec{'\0', "bbs", "NAME",
               "make the file a BBS package shows as it stands:\n"
               "its format, its display file's name, lines\n"
               "wrapped at 79, narrow near forms, tabs expanded\n"
               "and a guard on what it reads as a code in the\n"
               "text; an option given beside it holds. NAME:\n"
               "'mystic', 'enigma', 'renegade',\n"
               "'maximus', 'synchronet', 'pcboard', 'wildcat',\n"
               "'avatar' (any that reads AVT/0) or 'generic'",
               [](Command& command, std::string_view value) {
                   const std::optional<Board> board = boardNamed(value);
                   if (!board) {
                       throw invalidArgument(
                           "--bbs", value,
                           quotedList(everyBoard | std::views::transform(
                                                       [](Board b) { return rowOf(b).name; })));
                   }
                   // Only the board is noted here. What it implies is filled in by applyBoard
                   // after the last argument, so '--bbs=mystic --wrap=60' and the reverse order
                   // give the same result.
                   command.output.board = *board;
               }},
    OptionSpec{'\0', "keep-codes", "",
               "write the text's own BBS codes and macros as they\n"
               "stand, so that they act on the board",
               [](Command& command, std::string_view) { command.output.keepCodes = true; }},
    OptionSpec{'\0', "clear", "",
               "start with the clear-screen code of the\n"
               "package (--bbs), else of the format",
               [](Command& command, std::string_view) { command.output.clear = true; }},
    OptionSpec{'\0', "page", "ROWS",
               "write the pause code of the package, else of\n"
               "the format, after every ROWS rows (2 to 255)\n"
               "that another row follows",
               [](Command& command, std::string_view value) {
                   // Zero stays outside the range because checkScreenCodes reads a page of 0 as no
                   // pause asked for.
                   command.output.page = numberFor("--page", value, 2, 255);
               }},
    OptionSpec{'\0', "no-final-newline", "",
               "end the file with the colour reset and no line\n"
               "end, so 24 lines fill a 25-row screen unscrolled",
               [](Command& command, std::string_view) { command.output.finalNewline = false; }},
    OptionSpec{'\0', "sauce", "",
               "append a SAUCE record (title, author, group,\n"
               "date, width, lines) for ANSI viewers and BBSes",
               [](Command& command, std::string_view) { command.output.sauce = true; }},
    OptionSpec{'\0', "title", "TEXT",
               "the SAUCE title, up to 35 characters (default:\n"
               "the SOURCE's name without its extension); the\n"
               "page's title with --format=html, and no SAUCE",
               [](Command& command, std::string_view value) {
                   // Kept as typed for now: its conversion depends on --near-forms, --strict and
                   // --bbs, which may still follow. Unlike the author and the group, a title does
                   // not switch the SAUCE record on here, because it also serves a web page;
                   // checkOutputRules decides that once the format is known.
                   command.sauceTexts.push_back({"--title", value});
               }},
    OptionSpec{'\0', "author", "TEXT", "the SAUCE author, up to 20 characters",
               [](Command& command, std::string_view value) {
                   command.sauceTexts.push_back({"--author", value});
                   // Text that has no place outside the record asks for the record, so --sauce
                   // need not be given as well. With a web page as the format this leads to a
                   // refusal in checkOutputRules.
                   command.output.sauce = true;
               }},
    OptionSpec{'\0', "group", "TEXT", "the SAUCE group, up to 20 characters",
               [](Command& command, std::string_view value) {
                   command.sauceTexts.push_back({"--group", value});
                   command.output.sauce = true;
               }},
    OptionSpec{
        '\0', "comment", "TEXT",
        "a line of the SAUCE comment block, up to 64\n"
        "characters; once for each line, up to 255",
        [](Command& command, std::string_view value) {
            // Counted before the new line is added, so the block can be filled to its limit and
            // the first line beyond it is refused. Titles, authors and groups share the list,
            // hence the count by option name.
            if (std::ranges::count(command.sauceTexts, "--comment", &Command::TypedText::option) ==
                sauce::mostComments) {
                throw UsageError{"--comment: more than " + std::to_string(sauce::mostComments) +
                                 " lines, the block holds " + std::to_string(sauce::mostComments)};
            }
            command.sauceTexts.push_back({"--comment", value});
            command.output.sauce = true;
        }},
    OptionSpec{'\0', "font", "NAME",
               "the SAUCE font, a name the SAUCE format lists\n"
               "(default: 'IBM VGA')",
               [](Command& command, std::string_view value) {
                   const std::optional<std::string> font = sauce::fontNamed(value);
                   if (!font) {
                       throw invalidArgument("--font", value, sauce::fontNames());
                   }
                   // Stores the name that fontNamed gives back, not the one that was typed.
                   command.output.font = *font;
                   command.output.sauce = true;
               }},
    OptionSpec{'\0', "letter-spacing", "PIXELS",
               "the SAUCE hint for the font's width: '8' or '9'\n"
               "pixels (default: no preference)",
               [](Command& command, std::string_view value) {
                   command.output.letterSpacing =
                       choiceFor<sauce::LetterSpacing>("--letter-spacing", value,
                                                       {{"8", sauce::LetterSpacing::EightPixels},
                                                        {"9", sauce::LetterSpacing::NinePixels}});
                   // A hint is stored in the record only, so asking for one asks for the record
                   // too, as with the font and the aspect.
                   command.output.sauce = true;
               }},
    OptionSpec{'\0', "aspect", "RATIO",
               "the SAUCE hint for the pixels: 'stretch' (made\n"
               "for a legacy display's tall pixels) or 'square'\n"
               "(default: no preference)",
               [](Command& command, std::string_view value) {
                   command.output.aspect =
                       choiceFor<sauce::AspectRatio>("--aspect", value,
                                                     {{"stretch", sauce::AspectRatio::Stretch},
                                                      {"square", sauce::AspectRatio::Square}});
                   command.output.sauce = true;
               }},
    OptionSpec{'j', "jobs", "N",
               "convert up to N sources at once, 1 to 256\n"
               "(default: 2, or 1 on a single processor)",
               [](Command& command, std::string_view value) {
                   command.jobs =
                       static_cast<unsigned>(numberFor("--jobs", value, 1, Command::maxJobs));
               }},
    OptionSpec{'q', "quiet", "", "show no progress line",
               [](Command& command, std::string_view) { command.quiet = true; }},
    OptionSpec{'v', "verbose", "",
               "name each file once it is in place, with\nthe encodings: SOURCE -> TARGET (UTF-8)",
               [](Command& command, std::string_view) { command.verbose = true; }},
    OptionSpec{'h', "help", "", "display this help and exit",
               [](Command& command, std::string_view) { command.action = Command::Action::Help; }},
    OptionSpec{
        '\0', "version", "", "output version information and exit",
        [](Command& command, std::string_view) { command.action = Command::Action::Version; }},
};

// The option a long name denotes: an exact match, or else the only one it abbreviates.
const OptionSpec& findLong(std::string_view name, std::string_view given) {
    // `name` comes without its hyphens, `given` with them for the messages. An exact match wins at
    // once, even if it also began a longer name. Otherwise every row is looked at: '--verb' finds
    // only verbose, while '--ver' fits verbose and version and is refused with both listed.
    const OptionSpec* found = nullptr;
    std::string candidates;
    int matches = 0;
    for (const OptionSpec& option : options) {
        if (option.longName == name) return option;
        // An argument such as '--=x' has an empty name, and every name starts with the empty
        // string. Without this test it would be called ambiguous, with the whole table as
        // possibilities, instead of unrecognized.
        if (!name.empty() && option.longName.starts_with(name)) {
            found = &option;
            ++matches;
            candidates.append(" '--").append(option.longName).append("'");
        }
    }
    if (matches == 1) return *found;
    if (matches > 1) {
        throw UsageError{"option " + quotedName(given) +
                         " is ambiguous; possibilities:" + candidates};
    }
    throw UsageError{"unrecognized option " + quotedName(given)};
}

const OptionSpec& findShort(char name) {
    // '\0' marks a row that has no short name, so it must not count as a letter that matches.
    for (const OptionSpec& option : options) {
        if (option.shortName != '\0' && option.shortName == name) return option;
    }
    throw UsageError{"invalid option -- " + quotedName(std::string_view(&name, 1))};
}

// Reads one argument that begins with a hyphen; `next` is where the following arguments
// start, moved on when the option takes its value from the next argument.
void readOption(Command& command, std::string_view argument, std::span<const char* const> arguments,
                std::size_t& next, std::vector<std::string_view>& given) {
    if (argument.starts_with("--")) {
        const std::size_t equals = argument.find('=');
        // Without an '=' the length is npos, and substr then takes the whole argument.
        const std::string_view name = argument.substr(0, equals);
        const OptionSpec& option = findLong(name.substr(2), name);
        // The full name from the table is noted, not what was typed, so that applyBoard finds an
        // option whether it was abbreviated or given by its letter.
        given.push_back(option.longName);
        // An optional value is taken only after '='. In '--expand-tabs 4' the 4 is left where it
        // is and becomes a file name.
        if (option.valueName.starts_with('[')) {
            option.apply(command, equals == std::string_view::npos ? std::string_view()
                                                                   : argument.substr(equals + 1));
        } else if (option.valueName.empty()) {
            // The '=' alone is enough for the refusal: '--sync=' fails although its value is
            // empty.
            if (equals != std::string_view::npos) {
                throw UsageError{"option '--"s.append(option.longName) +
                                 "' doesn't allow an argument"};
            }
            option.apply(command, {});
        } else if (equals != std::string_view::npos) {
            option.apply(command, argument.substr(equals + 1));
        } else if (next < arguments.size()) {
            // The next argument is the value whatever it looks like, a leading hyphen or a bare
            // '--' included. Moving `next` on keeps the caller's loop from reading it again as a
            // name or an option.
            option.apply(command, arguments[next++]);
        } else {
            throw UsageError{"option '--"s.append(option.longName) + "' requires an argument"};
        }
        return;
    }
    // Letters without a value can be strung together, and the first that takes one ends the
    // cluster: '-qvj4' sets quiet and verbose and then gives '4' to jobs. An '=' means nothing
    // special here, so '-j=4' hands over '=4', which is refused as a number.
    for (std::size_t at = 1; at < argument.size(); ++at) {
        const OptionSpec& option = findShort(argument[at]);
        given.push_back(option.longName);
        // Values in brackets are not told apart in this loop: a row with an optional value that
        // was given a short name would have its value required here.
        if (option.valueName.empty()) {
            option.apply(command, {});
            continue;
        }
        // The rest of the cluster is the value; when nothing is left, the next argument is.
        if (at + 1 < argument.size()) {
            option.apply(command, argument.substr(at + 1));
        } else if (next < arguments.size()) {
            option.apply(command, arguments[next++]);
        } else {
            throw UsageError{"option requires an argument -- " +
                             quotedName(argument.substr(at, 1))};
        }
        return;
    }
}

bool endsTheParse(const Command& command) {
    return command.action == Command::Action::Help || command.action == Command::Action::Version;
}

// The names on the command line fit one of its forms.
void checkNames(const Command& command) {
    // With a target directory every name is a SOURCE and there must be at least one. Without it
    // there is a SOURCE and perhaps a TARGET, and no names at all is allowed, since that starts
    // the dialogue. The names are counted as typed, before wildcards are expanded.
    if (command.targetDirectory) {
        if (command.names.empty()) throw UsageError{"missing file operand"};
        if (std::ranges::find(command.names, "-") != command.names.end()) {
            throw UsageError{"standard input ('-') cannot be a SOURCE with a target directory"};
        }
    } else if (command.names.size() > 2) {
        throw UsageError{"extra operand " + quotedName(command.names[2])};
    }
}

// What --bbs sets that no option given beside it sets otherwise.
void applyBoard(OutputRules& output, const std::vector<std::string_view>& given) {
    // Goes by which options were given, not by their values: '--near-forms=yes' is the same as the
    // default, yet it has to hold against the board's narrow forms. The strings below must be the
    // long names of the table; a misspelt one would still compile and let the board override the
    // user.
    if (!output.board) return;
    const auto unless = [&given](std::string_view option) {
        return std::ranges::find(given, option) == given.end();
    };
    if (unless("format")) output.format = rowOf(*output.board).format;
    if (unless("wrap")) output.wrap = boardColumns;
    if (unless("near-forms")) output.nearForms = NearFormRule::Narrow;
    if (unless("expand-tabs")) output.expandTabs = 8;
}

// The names of the boards, or of the formats, that have a pause code.
std::string boardsWithAPause() {
    // Gathered from the table of boards when the message is needed, so a board that gains a pause
    // code appears in it by itself.
    std::vector<std::string_view> names;
    for (const Board board : everyBoard) {
        if (!rowOf(board).pause.empty()) names.push_back(rowOf(board).name);
    }
    return quotedList(names);
}
std::string formatsWithAPause() {
    std::vector<std::string_view> names;
    for (const OutputFormat format : everyFormat) {
        if (!codesOf(format).pause.empty()) names.push_back(nameOf(format));
    }
    return quotedList(names);
}

// A clear-screen or pause code is asked for only of a format or a board that has one.
void checkScreenCodes(const OutputRules& output) {
    // Looks at the format after applyBoard has run, so a format that came with the board is
    // checked like one that was typed.
    if (output.clear && output.format == OutputFormat::Html) {
        throw UsageError{"--clear with --format=html: a web page has no screen to clear"};
    }
    if (output.page == 0) return;
    // When a board is chosen its own pause code settles the matter, and the format's is not
    // consulted.
    if (output.board) {
        const BoardRow& row = rowOf(*output.board);
        if (!row.pause.empty()) return;
        throw UsageError{"--page: --bbs="s.append(row.name) +
                         " has no pause code (packages with one: " + boardsWithAPause() + ")"};
    }
    if (codesOf(output.format).pause.empty()) {
        throw UsageError{"--page: --format="s.append(nameOf(output.format)) +
                         " has no pause code (formats with one: " + formatsWithAPause() + ")"};
    }
}

// The SAUCE texts in code page 437, now that the rules they are made by are known.
void makeSauceTexts(Command& command) {
    OutputRules& output = command.output;
    // Handled in the order typed. A repeated title, author or group replaces the earlier one,
    // though each is converted and can be refused; comments add up line by line.
    for (const auto& [option, value] : command.sauceTexts) {
        if (option == "--title") {
            output.title = sauceText(option, value, sauce::titleLength, output, command.told);
        } else if (option == "--author") {
            output.author = sauceText(option, value, sauce::authorLength, output, command.told);
        } else if (option == "--group") {
            output.group = sauceText(option, value, sauce::groupLength, output, command.told);
        } else {
            // Whatever is not named above ends up as a comment line, so a new kind of text needs a
            // branch of its own before this one.
            output.comments.push_back(
                sauceText(option, value, sauce::commentLength, output, command.told));
        }
    }
}

// The SAUCE record describes a code page 437 file, and carries the day it was made.
void checkOutputRules(OutputRules& output) {
    checkScreenCodes(output);
    const bool page = output.format == OutputFormat::Html;
    // Any record asked for is refused here, whether by --sauce or by an option that implies it. A
    // title alone passes, because it has not set the flag.
    if (page && output.sauce) {
        throw UsageError{"--format=html takes no SAUCE record (--title names the page)"};
    }
    // Must come before the test below: a title by itself then gets the encoding check and the date
    // like any other record.
    if (output.title && !page) output.sauce = true;
    if (!output.sauce) return;
    if (output.to != Encoding::Cp437) {
        throw UsageError{"--sauce with --to=utf-8: a SAUCE record describes a code page 437 file"};
    }
    std::string refusal;
    // Fetched only when a record is wanted, so a failure to get the date cannot stop a run without
    // one. The reason comes back in `refusal`.
    const std::optional<std::string> today = sauce::today(refusal);
    if (!today) throw UsageError{refusal};
    output.date = *today;
}

}  // namespace

// Every element is read as an argument, so the program's own name must not be among them. The
// names in the result are views into these strings, which have to outlive the Command.
Command parseCommandLine(std::span<const char* const> arguments) {
    Command command;
    command.names.reserve(arguments.size());
    std::vector<std::string_view> given;  // the long names of the options given
    bool optionsEnded = false;
    for (std::size_t next = 0; next < arguments.size();) {
        const std::string_view argument = arguments[next++];
        // Names and options may be mixed. A lone '-' is a name, and so is an empty argument; after
        // '--' everything is, which lets a file called '-x' be given.
        if (optionsEnded || argument == "-" || !argument.starts_with('-')) {
            command.names.emplace_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else {
            readOption(command, argument, arguments, next, given);
            // Asked after each argument, so mistakes further along the line are not reported once
            // help or version is found. Those before it are, and so is one in the same cluster:
            // '-hx' fails on the x.
            if (endsTheParse(command)) {
                // A fresh Command, so that nothing set by the options before it reaches the
                // caller.
                Command only;
                only.action = command.action;
                return only;
            }
        }
    }
    checkNames(command);
    // The order matters from here on. The board may change the near forms, which makeSauceTexts
    // converts by, and the format, which checkOutputRules judges; the latter also needs the title
    // to be made already.
    applyBoard(command.output, given);
    makeSauceTexts(command);
    checkOutputRules(command.output);
    if (!command.names.empty()) {
        command.action = Command::Action::Convert;
    } else if (command.guessEncoding) {
        // The dialogue takes the bytes as they are unless told otherwise.
        if (command.fromGiven) {
            // Only an 'auto' that was typed is an error. The one that is merely the default is
            // switched off below.
            throw UsageError{"--from=auto needs a SOURCE; the dialogue takes 'cp437' or 'utf-8'"};
        }
        command.guessEncoding = false;
    }
    return command;
}

// The strings found are owned by `matches`, and the Command holds views of them, so `matches` must
// outlive it. A deque leaves its elements in place as it grows at the end; in a vector, growth
// would move the strings and break the views of short ones.
void expandSourcePatterns(Command& command, std::deque<std::string>& matches) {
    // With a directory all names are sources, otherwise only the first is: a '*' in TARGET is left
    // as it stands.
    const std::size_t sources = command.targetDirectory ? command.names.size() : 1;
    std::vector<std::string_view> names;
    names.reserve(command.names.size());
    for (std::size_t i = 0; i < command.names.size(); ++i) {
        const std::string_view name = command.names[i];
        // Only a name with a wildcard can stand for others.
        if (i >= sources || name.find_first_of("*?") == std::string_view::npos) {
            names.push_back(name);
            continue;
        }
        std::vector<std::string> found = namesMatching(name);
        // A single match can take the pattern's place. With two, the second would land where
        // TARGET is expected, so more than one needs a directory.
        if (found.size() > 1 && !command.targetDirectory) {
            throw UsageError{quotedName(name) + " matches " + std::to_string(found.size()) +
                             " files; name a target directory with -t"};
        }
        for (std::string& match : found) names.emplace_back(matches.emplace_back(std::move(match)));
    }
    // Replaced only at the end, so a refusal above leaves the names as they were.
    command.names = std::move(names);
}

std::string helpText() {
    constexpr std::size_t helpColumn = 30;
    std::string text =
        "Usage: vantrel [OPTION]... SOURCE [TARGET]\n"
        "  or:  vantrel [OPTION]... -t DIR SOURCE...\n"
        "  or:  vantrel [OPTION]...\n"
        "Turn a plain text file into an ANSI file in which every line has a colour of\n"
        "its own. With no SOURCE and no -t, start the dialogue that asks for the names.\n"
        "\n"
        "TARGET defaults to SOURCE with its last extension replaced by .ans. A SOURCE\n"
        "of - is standard input and a TARGET of - standard output; with no TARGET,\n"
        "standard input goes to standard output, so 'vantrel -' is the filter. With no\n"
        "SOURCE the dialogue starts, and it reads its replies (the two names) from\n"
        "standard input: 'vantrel < notes.txt' takes the text's lines as names. An\n"
        "existing TARGET is replaced only once its new contents are complete.\n"
        "\n"
        "Options:\n";
    for (const OptionSpec& option : options) {
        // Both beginnings are six characters wide, so the long names line up whether or not there
        // is a letter before them.
        std::string names = option.shortName != '\0' ? "  -"s + option.shortName + ", " : "      "s;
        names.append("--").append(option.longName);
        if (option.valueName.starts_with('[')) {
            // Moves the '=' inside the bracket: '[N]' is shown as '--expand-tabs[=N]', since the
            // sign is left out together with the value.
            names.append("[=").append(option.valueName.substr(1));
        } else if (!option.valueName.empty()) {
            names.append("=").append(option.valueName);
        }
        // Pads to the help column but keeps at least two blanks. The entry for
        // --target-directory=DIR is 28 characters, so it just reaches column 30; a longer one
        // pushes its first help line to the right.
        names.resize(std::max(names.size() + 2, helpColumn), ' ');
        // Kept in a variable of its own because `help` is only a view of it while the lines are
        // written.
        const std::string written = option.writeHelp ? option.writeHelp() : std::string();
        std::string_view help = option.writeHelp ? written : option.help;
        // The names are written along with the first help line, so a row with neither a help text
        // nor a function to write one would not appear at all.
        for (std::size_t line = 0; !help.empty(); ++line) {
            const std::size_t end = std::min(help.find('\n'), help.size());
            text.append(line == 0 ? names : std::string(helpColumn, ' '))
                .append(help.substr(0, end))
                .append("\n");
            // After the last line there is no line feed to skip, and removing more than is left
            // would be undefined behaviour, hence the cap.
            help.remove_prefix(std::min(end + 1, help.size()));
        }
    }
    text.append(
        "\n"
        "Exit status:\n"
        "  0    every file was converted (the dialogue always ends with 0)\n"
        "  1    a file could not be converted; with -t the others still are\n"
        "  2    the command line was wrong\n"
        "  128+N  the run was ended by signal N (INT, TERM, HUP, PIPE), unless it was\n"
        "         ignored when the program started (nohup)\n"
        "\n"
        "Examples:\n"
        "  vantrel notes.txt                    convert notes.txt into notes.ans\n"
        "  vantrel - < notes.txt > notes.ans    the same as a filter\n"
        "  vantrel -t screens bulletins/*.txt   convert every bulletin into screens/\n"
        "\n"
        "Full documentation: man vantrel\n"
        "Report bugs to ");
    return text.append(settings::texts.supportBoard)
        .append(", ")
        .append(settings::texts.supportContact)
        .append("\n");
}

std::string versionText() {
    return std::string(settings::versionLine) + "\n" + std::string(settings::makerNotice) + "\n";
}

}  // namespace vantrel
