#pragma once
// The program's arguments, read by the conventions of getopt_long: short and long forms,
// `--opt=value` and `--opt value`, bundled short options, unambiguous abbreviations of long
// ones, `--` ending the options, and options and names in any order.

#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/LineReader.h"
#include "conversion/OutputRules.h"

namespace vantrel {

// What the arguments ask for, with the options that shape it.
struct Command {
    enum class Action { Dialogue, Convert, Help, Version };

    Action action = Action::Dialogue;
    // Unset: the rule of the mode (any on the command line, dos in the dialogue).
    std::optional<LineEnds> lineEnds;
    OutputRules output;
    // Whether the source's encoding is guessed from its bytes (--from=auto, the default with a
    // SOURCE; the dialogue takes its bytes as they are unless --from names one), and whether
    // --from and --to were given, which then hold whatever the guess.
    bool guessEncoding = true;
    bool fromGiven = false;
    bool toGiven = false;
    // The SAUCE texts as typed (UTF-8), in order; made code page 437 into `output` once every
    // option is read, by the near-form rule given with them.
    struct TypedText {
        std::string_view option;
        std::string_view value;
    };
    std::vector<TypedText> sauceTexts;
    // What the command line had to change, as lines for standard error: a SAUCE text's near
    // forms.
    std::string told;
    std::optional<std::string> targetDirectory;
    // How many sources are converted at once; unset: two, or one on a single processor.
    std::optional<unsigned> jobs;
    static constexpr unsigned maxJobs = 256;
    // What becomes of a target file that exists: replaced, kept (-n), or replaced only when the
    // user says so on the terminal (-i). The last of -n and -i given holds.
    enum class Existing { Replace, Keep, Ask };
    Existing existing = Existing::Replace;
    bool sync = false;  // each target and its folder written to the disk
    bool quiet = false;
    bool verbose = false;
    // The SOURCE and TARGET names, or with a target directory every SOURCE: views of the
    // arguments, which last as long as the program, so that a folder of sources is not copied.
    std::vector<std::string_view> names;
};

// A command line that asks for nothing the program can do; the message follows "vantrel: ".
struct UsageError {
    std::string message;
};

// Throws UsageError. `arguments` excludes the program's name.
Command parseCommandLine(std::span<const char* const> arguments);

// Puts in place of each SOURCE the names its wildcards stand for where the host's shell leaves
// them (platform/CommandArguments.h), kept in `matches`. Throws UsageError when the one SOURCE
// of a run without a target directory stands for several files.
void expandSourcePatterns(Command& command, std::deque<std::string>& matches);

// The text of --help and of --version.
std::string helpText();
std::string versionText();

}  // namespace vantrel
