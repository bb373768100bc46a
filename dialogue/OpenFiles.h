#pragma once

#include "conversion/AnsiFile.h"
#include "conversion/ConsoleDevices.h"
#include "conversion/TextSource.h"

namespace vantrel {

// The program's two files: file 1 the source, file 2 the ANSI file.
class OpenFiles {
public:
    explicit OpenFiles(const ConsoleDevices& devices) : source_(devices), ansi_(devices) {}

    TextSource& source() { return source_; }
    AnsiFile& ansi() { return ansi_; }

    // Closes the source, then the ANSI file, each as close() does. When one fails, the other
    // is closed all the same and the first failure is raised.
    void closeAll();

private:
    TextSource source_;
    AnsiFile ansi_;
};

}  // namespace vantrel
