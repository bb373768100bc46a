#pragma once

#include "conversion/BuildTexts.h"
#include "conversion/Ending.h"
#include "conversion/ProgressDots.h"

namespace vantrel {

class ErrorTrap;
class OpenFiles;
class TextConsole;

// One start of the program: the start-up screen, the two names, the copy of the source into
// the ANSI file with a colour in front of every line, the closing message.
class ConversionRun {
public:
    ConversionRun(const BuildTexts& texts, TextConsole& console, OpenFiles& files, ErrorTrap& trap);

    // Runs to the end of the run, by whichever way out it takes, and tells how it ended.
    Ending run();

private:
    void converse();
    void reportFailure();

    const BuildTexts& texts_;
    TextConsole& console_;
    OpenFiles& files_;
    ErrorTrap& trap_;
    ProgressDots dots_;
};

}  // namespace vantrel
