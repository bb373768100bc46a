#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "conversion/Ending.h"
#include "conversion/FileConversion.h"
#include "conversion/OutputShaper.h"
#include "dialogue/BuildTexts.h"
#include "dialogue/ProgressDots.h"

namespace vantrel {

class ErrorTrap;
class OpenFiles;
class TextConsole;

// One start of the program: the start-up screen, the two names, the copy of the source into
// the ANSI file with a colour in front of every line, the closing message.
class ConversionRun {
public:
    ConversionRun(const BuildTexts& texts, TextConsole& console, OpenFiles& files, ErrorTrap& trap,
                  OutputRules rules = {});

    // Where a trapped failure is told as well, as "vantrel: NAME: reason", and what the
    // conversion had to replace: standard error, when it is not the terminal that shows the
    // screen. The screen stays as it is.
    void logFailuresTo(std::function<void(std::string_view)> log) { log_ = std::move(log); }
    // Tells there, too, of a source converted byte for byte that looks like UTF-8.
    void tellUtf8Sources() { tellUtf8_ = true; }

    // Runs to the end of the run, by whichever way out it takes, and tells how it ended.
    Ending run();

private:
    void converse();
    // Asks for a file's name; a reply that the console refuses is a bad file name.
    std::string askName(std::string_view question);
    void reportFailure();
    // The line that tells a source of Unix text, which the Dos rule reads as one line; empty for
    // any other.
    std::string lineEndsNotice() const;
    // The line that tells a source file that looks like UTF-8, read again for it, when the
    // rules took its bytes as code page 437; empty for any other.
    std::string utf8Notice() const;

    const BuildTexts& texts_;
    TextConsole& console_;
    OpenFiles& files_;
    ErrorTrap& trap_;
    ProgressDots dots_;
    std::function<void(std::string_view)> log_;
    bool tellUtf8_ = false;
    std::string sourceName_;
    std::string targetName_;
    OutputShaper shaper_;
    FileConversion conversion_;
};

}  // namespace vantrel
