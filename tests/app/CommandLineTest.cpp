#include "app/CommandLine.h"

#include "BuildSettings.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "conversion/Boards.h"

namespace vantrel {
namespace {

using Action = Command::Action;
using namespace std::string_literals;

Command parse(std::initializer_list<const char*> arguments) {
    return parseCommandLine(std::vector<const char*>(arguments));
}

// The command as one line of text, so that a table can say at a glance what it expects.
std::string summary(const Command& command) {
    static const char* const actions[] = {"dialogue", "convert", "help", "version"};
    std::string text = actions[static_cast<int>(command.action)];
    if (command.lineEnds) text += command.lineEnds == LineEnds::Any ? " any" : " dos";
    if (command.targetDirectory) text += " -t[" + *command.targetDirectory + "]";
    if (command.existing == Command::Existing::Keep) text += " keep";
    if (command.existing == Command::Existing::Ask) text += " ask";
    if (command.sync) text += " sync";
    if (command.quiet) text += " quiet";
    if (command.verbose) text += " verbose";
    if (command.jobs) text += " jobs=" + std::to_string(*command.jobs);
    if (command.output.expandTabs != 0)
        text += " tabs=" + std::to_string(command.output.expandTabs);
    if (command.output.nearForms == NearFormRule::No) text += " near=no";
    if (command.output.nearForms == NearFormRule::Narrow) text += " near=narrow";
    for (std::string_view name : command.names) text.append(" <").append(name).append(">");
    return text;
}

struct Accepted {
    std::initializer_list<const char*> arguments;
    const char* expected = nullptr;
};

TEST(CommandLine, ReadsEachFormAndSpelling) {
    const Accepted cases[] = {
        {{}, "dialogue"},
        {{"--"}, "dialogue"},
        {{"--line-ends=any"}, "dialogue any"},
        {{"--line-ends", "dos"}, "dialogue dos"},
        {{"notes.txt"}, "convert <notes.txt>"},
        {{"notes.txt", "out.ans"}, "convert <notes.txt> <out.ans>"},
        {{"-"}, "convert <->"},
        {{"-", "-"}, "convert <-> <->"},
        {{"-t", "dir", "a", "b", "c"}, "convert -t[dir] <a> <b> <c>"},
        {{"-tdir", "a"}, "convert -t[dir] <a>"},
        {{"--target-directory=dir", "a"}, "convert -t[dir] <a>"},
        {{"--target-directory", "dir", "a"}, "convert -t[dir] <a>"},
        {{"--target-dir=dir", "a"}, "convert -t[dir] <a>"},  // an abbreviation
        {{"--tar", "dir", "a"}, "convert -t[dir] <a>"},
        {{"--target-directory=", "a"}, "convert -t[] <a>"},  // checked when converting
        {{"a", "-q", "b", "-v"}, "convert quiet verbose <a> <b>"},
        {{"-qv", "a"}, "convert quiet verbose <a>"},
        {{"-vqt", "dir", "a"}, "convert -t[dir] quiet verbose <a>"},
        {{"-qtdir", "a"}, "convert -t[dir] quiet <a>"},
        {{"--quiet", "--verbose", "a"}, "convert quiet verbose <a>"},
        {{"--qu", "--verb", "a"}, "convert quiet verbose <a>"},
        {{"--", "-q", "--help"}, "convert <-q> <--help>"},
        {{"a", "--", "-"}, "convert <a> <->"},
        {{"-t", "-q", "a"}, "convert -t[-q] <a>"},  // a value is taken whatever it looks like
        {{"--help"}, "help"},
        {{"-h"}, "help"},
        {{"-qh", "a"}, "help"},
        {{"--he"}, "help"},
        {{"a", "b", "c", "--help"}, "help"},  // help is given before the names are checked
        {{"--help", "--bogus"}, "help"},
        {{"--version", "--help"}, "version"},
        {{"--vers"}, "version"},
        {{"--line-ends=dos", "--line-ends=any", "a"}, "convert any <a>"},  // the last one counts
        {{"-j", "4", "-t", "d", "a"}, "convert -t[d] jobs=4 <a>"},
        {{"-j1", "a"}, "convert jobs=1 <a>"},
        {{"--jobs=256", "a"}, "convert jobs=256 <a>"},
        {{"-qj", "2", "a"}, "convert quiet jobs=2 <a>"},
        {{"-n", "a"}, "convert keep <a>"},
        {{"--no-clobber", "--sync", "a"}, "convert keep sync <a>"},
        {{"-i", "a"}, "convert ask <a>"},
        {{"--interactive", "-n", "a"}, "convert keep <a>"},  // the last of the two counts
        {{"-ni", "a"}, "convert ask <a>"},
        {{"--sy", "a"}, "convert sync <a>"},
        // A value that may be left out is given only after '='.
        {{"--expand-tabs", "a"}, "convert tabs=8 <a>"},
        {{"--expand-tabs", "4", "a"}, "convert tabs=8 <4> <a>"},
        {{"--expand-tabs=1", "a"}, "convert tabs=1 <a>"},
        {{"--exp=32", "a"}, "convert tabs=32 <a>"},
        {{"--near-forms=narrow", "a"}, "convert near=narrow <a>"},
        {{"--near-forms=no", "--near-forms=yes", "a"}, "convert <a>"},
    };
    for (const auto& [arguments, expected] : cases) {
        std::string got;
        try {
            got = summary(parse(arguments));
        } catch (const UsageError& error) {
            got = "usage error: " + error.message;
        }
        std::string shown;
        for (const char* argument : arguments) shown += std::string(" ") + argument;
        EXPECT_EQ(got, expected) << "arguments:" << shown;
    }
}

struct Refused {
    std::initializer_list<const char*> arguments;
    const char* message = nullptr;
};

TEST(CommandLine, RefusesWhatItCannotDoWithTheReason) {
    const Refused cases[] = {
        {{"--bogus"}, "unrecognized option '--bogus'"},
        {{"--bogus=1"}, "unrecognized option '--bogus'"},
        {{"-x"}, "invalid option -- 'x'"},
        {{"-qx", "a"}, "invalid option -- 'x'"},
        {{"--line-ends=sometimes"},
         "invalid argument 'sometimes' for '--line-ends' (valid: 'any', 'dos')"},
        {{"--line-ends="}, "invalid argument '' for '--line-ends' (valid: 'any', 'dos')"},
        {{"--line-ends", "--", "x"},
         "invalid argument '--' for '--line-ends' (valid: 'any', 'dos')"},
        {{"--line-ends"}, "option '--line-ends' requires an argument"},
        {{"a", "--target-directory"}, "option '--target-directory' requires an argument"},
        {{"a", "-t"}, "option requires an argument -- 't'"},
        {{"--quiet=yes", "a"}, "option '--quiet' doesn't allow an argument"},
        {{"--qui=yes", "a"}, "option '--quiet' doesn't allow an argument"},
        {{"--ver"}, "option '--ver' is ambiguous; possibilities: '--verbose' '--version'"},
        {{"a", "b", "c"}, "extra operand 'c'"},
        {{"-t", "dir"}, "missing file operand"},
        {{"-t", "dir", "a", "-"},
         "standard input ('-') cannot be a SOURCE with a target directory"},
        {{"-t", "one", "-t", "two", "a"}, "multiple target directories specified"},
        {{"--", "--bogus", "b", "c"}, "extra operand 'c'"},
        {{"-j", "0", "a"}, "invalid argument '0' for '--jobs' (valid: 1 to 256)"},
        {{"--jobs=257", "a"}, "invalid argument '257' for '--jobs' (valid: 1 to 256)"},
        {{"-jx", "a"}, "invalid argument 'x' for '--jobs' (valid: 1 to 256)"},
        {{"a", "-j"}, "option requires an argument -- 'j'"},
        // A refused value is quoted as every option's is, a control byte escaped.
        {{"--format=a\tb", "x"},
         "invalid argument 'a'$'\\t''b' for '--format' (valid: 'ansi', 'pipe', 'ctrl-a', "
         "'pcboard', 'wildcat', 'avatar', 'html')"},
        {{"--format=", "x"},
         "invalid argument '' for '--format' (valid: 'ansi', 'pipe', 'ctrl-a', 'pcboard', "
         "'wildcat', 'avatar', 'html')"},
        {{"--format=ANSI", "x"},
         "invalid argument 'ANSI' for '--format' (valid: 'ansi', 'pipe', 'ctrl-a', 'pcboard', "
         "'wildcat', 'avatar', 'html')"},
        {{"--bbs=Mystic", "x"},
         "invalid argument 'Mystic' for '--bbs' (valid: 'mystic', 'enigma', 'renegade', "
         "'maximus', 'synchronet', 'pcboard', 'wildcat', 'avatar', 'generic')"},
        {{"--page=1", "x"}, "invalid argument '1' for '--page' (valid: 2 to 255)"},
        {{"--page=256", "x"}, "invalid argument '256' for '--page' (valid: 2 to 255)"},
        {{"--page=24", "x"},
         "--page: --format=ansi has no pause code (formats with one: 'pipe', 'ctrl-a', "
         "'pcboard', 'wildcat')"},
        {{"--format=avatar", "--page=24", "x"},
         "--page: --format=avatar has no pause code (formats with one: 'pipe', 'ctrl-a', "
         "'pcboard', 'wildcat')"},
        {{"--bbs=avatar", "--page=24", "x"},
         "--page: --bbs=avatar has no pause code (packages with one: 'mystic', 'renegade', "
         "'synchronet', 'pcboard', 'wildcat')"},
        // The package's codes hold, whatever the format.
        {{"--bbs=generic", "--format=pipe", "--page=24", "x"},
         "--page: --bbs=generic has no pause code (packages with one: 'mystic', 'renegade', "
         "'synchronet', 'pcboard', 'wildcat')"},
        {{"--format=html", "--clear", "x"},
         "--clear with --format=html: a web page has no screen to clear"},
        {{"--bbs=mystic", "--format=html", "--clear", "x"},
         "--clear with --format=html: a web page has no screen to clear"},
        {{"--expand-tabs=0", "a"}, "invalid argument '0' for '--expand-tabs' (valid: 1 to 32)"},
        {{"--expand-tabs=33", "a"}, "invalid argument '33' for '--expand-tabs' (valid: 1 to 32)"},
        {{"--expand-tabs=", "a"}, "invalid argument '' for '--expand-tabs' (valid: 1 to 32)"},
        {{"--near-forms=wide", "a"},
         "invalid argument 'wide' for '--near-forms' (valid: 'yes', 'narrow', 'no')"},
    };
    for (const auto& [arguments, message] : cases) {
        std::string shown;
        for (const char* argument : arguments) shown += std::string(" ") + argument;
        try {
            const Command command = parse(arguments);
            ADD_FAILURE() << "accepted:" << shown << " as " << summary(command);
        } catch (const UsageError& error) {
            EXPECT_EQ(error.message, message) << "arguments:" << shown;
        }
    }
}

// --help lists every option of the table in the form it is typed, and the value it takes.
TEST(CommandLine, HelpListsEveryOption) {
    const std::string help = helpText();
    // Each at the start of its line, the short form first where there is one.
    for (const char* spelled :
         {"-t, --target-directory=DIR", "    --line-ends=RULE", "    --from=ENCODING",
          "    --to=ENCODING", "    --strict", "    --sauce", "    --title=TEXT",
          "    --author=TEXT", "    --group=TEXT", "-j, --jobs=N", "-q, --quiet", "-v, --verbose",
          "-h, --help", "    --version"}) {
        EXPECT_NE(help.find("\n  "s + spelled + "  "), std::string::npos) << spelled;
    }
    for (const char* part : {"Usage: vantrel [OPTION]... SOURCE [TARGET]", "-t DIR SOURCE...",
                             "'vantrel -' is the filter", "vantrel - < notes.txt > notes.ans",
                             "its replies (the two names)", "Exit status:", "Examples:"}) {
        EXPECT_NE(help.find(part), std::string::npos) << part;
    }
    // It ends with where the manual and the bug reports are.
    EXPECT_TRUE(help.ends_with("\nFull documentation: man vantrel\nReport bugs to "s +
                               std::string(settings::texts.supportBoard) + ", " +
                               std::string(settings::texts.supportContact) + "\n"))
        << help.substr(help.size() - 100);
    for (std::size_t start = 0; start < help.size();) {
        const std::size_t end = help.find('\n', start);
        EXPECT_LT(end - start, 80U) << help.substr(start, end - start);
        start = end + 1;
    }
}

// Each format is chosen by the name that --help gives it, next to its extension, in the order
// in which --format's message lists the names.
TEST(CommandLine, EveryFormatIsNamedAndChosenAlike) {
    const std::string help = helpText();
    const std::size_t formatHelp = help.find("--format=FORMAT");
    ASSERT_NE(formatHelp, std::string::npos);
    std::string valid;
    try {
        parse({"--format=?", "x"});
    } catch (const UsageError& error) {
        valid = error.message;
    }
    std::size_t inHelp = formatHelp;
    std::size_t inValid = 0;
    for (const OutputFormat format : everyFormat) {
        const FormatCodes& codes = codesOf(format);
        const std::string name = "'"s.append(codes.name).append("'");
        const std::string option = "--format="s.append(codes.name);
        EXPECT_EQ(parse({option.c_str(), "x"}).output.format, format) << name;
        inHelp = help.find(name, inHelp);
        EXPECT_NE(inHelp, std::string::npos) << name << " in --help, in order";
        inValid = valid.find(name, inValid);
        EXPECT_NE(inValid, std::string::npos) << name << " in: " << valid;
        EXPECT_NE(help.find(codes.extension, formatHelp), std::string::npos) << codes.extension;
    }
}

// What the output rules hold, as one line.
std::string outputSummary(const OutputRules& output) {
    std::string text(codesOf(output.format).name);
    if (output.wrap != 0) text += " wrap=" + std::to_string(output.wrap);
    if (output.nearForms == NearFormRule::Narrow) text += " narrow";
    if (output.expandTabs != 0) text += " tabs=" + std::to_string(output.expandTabs);
    if (output.board) text.append(" ").append(rowOf(*output.board).name);
    if (output.keepCodes) text += " keep-codes";
    if (output.clear) text += " clear";
    if (output.page != 0) text += " page=" + std::to_string(output.page);
    return text;
}

// --bbs sets its package's format and the width of a BBS screen; an option given beside it
// holds, before it or after it.
TEST(CommandLine, ABoardSetsItsRowAndAnOptionBesideItHolds) {
    const Accepted cases[] = {
        {{"--bbs=mystic", "a"}, "pipe wrap=79 narrow tabs=8 mystic"},
        {{"--bbs=enigma", "a"}, "pipe wrap=79 narrow tabs=8 enigma"},
        {{"--bbs=renegade", "a"}, "pipe wrap=79 narrow tabs=8 renegade"},
        {{"--bbs=maximus", "a"}, "pipe wrap=79 narrow tabs=8 maximus"},
        {{"--bbs=synchronet", "a"}, "ctrl-a wrap=79 narrow tabs=8 synchronet"},
        {{"--bbs=pcboard", "a"}, "pcboard wrap=79 narrow tabs=8 pcboard"},
        {{"--bbs=wildcat", "a"}, "wildcat wrap=79 narrow tabs=8 wildcat"},
        {{"--bbs=avatar", "a"}, "avatar wrap=79 narrow tabs=8 avatar"},
        {{"--bbs=generic", "a"}, "ansi wrap=79 narrow tabs=8 generic"},
        {{"--bbs=mystic", "--wrap=76", "a"}, "pipe wrap=76 narrow tabs=8 mystic"},
        {{"--wrap=76", "--bbs=mystic", "a"}, "pipe wrap=76 narrow tabs=8 mystic"},
        {{"--format=ansi", "--bbs=pcboard", "a"}, "ansi wrap=79 narrow tabs=8 pcboard"},
        {{"--bbs=pcboard", "--form=ansi", "a"}, "ansi wrap=79 narrow tabs=8 pcboard"},
        {{"--bbs=pcboard", "--bbs=wildcat", "a"}, "wildcat wrap=79 narrow tabs=8 wildcat"},
        {{"--bbs=mystic", "--near-forms=yes", "--expand-tabs=4", "a"},
         "pipe wrap=79 tabs=4 mystic"},
        {{"--expand-tabs", "--bbs=mystic", "--near-forms=no", "a"}, "pipe wrap=79 tabs=8 mystic"},
        {{"--bbs=synchronet", "--keep-codes", "--clear", "--page=24", "a"},
         "ctrl-a wrap=79 narrow tabs=8 synchronet keep-codes clear page=24"},
        {{"--format=pipe", "--page", "2", "--clear", "a"}, "pipe clear page=2"},
        {{"--format=html", "--keep-codes", "a"}, "html keep-codes"},
        {{"a"}, "ansi"},
    };
    for (const auto& [arguments, expected] : cases) {
        std::string got;
        try {
            got = outputSummary(parse(arguments).output);
        } catch (const UsageError& error) {
            got = "usage error: " + error.message;
        }
        std::string shown;
        for (const char* argument : arguments) shown += std::string(" ") + argument;
        EXPECT_EQ(got, expected) << "arguments:" << shown;
    }
}

TEST(CommandLine, VersionNamesTheProgramAndItsVersionFirst) {
    EXPECT_TRUE(versionText().starts_with("vantrel 4.0\n"));
}

}  // namespace
}  // namespace vantrel
