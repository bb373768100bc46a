#pragma once

#include <string_view>

#include "conversion/AnsiFile.h"
#include "conversion/TextSource.h"
#include "dialogue/ConsoleDevices.h"

namespace vantrel {

// The program's two files: file 1 the source, file 2 the ANSI file, each opened by its name in
// the dialogue: a device of the console, or a host file.
class OpenFiles {
public:
    explicit OpenFiles(const ConsoleDevices& devices) : devices_(devices) {}

    TextSource& source() { return source_; }
    AnsiFile& ansi() { return ansi_; }

    // Opens the source; the screen is shown before every read that may wait for its bytes.
    void openSource(std::string_view name);
    // Opens the ANSI file. Fails with FileAlreadyOpen, creating and changing nothing, when the
    // name denotes the open source. A missing file is created empty; an existing one keeps its
    // contents until the first block is written out.
    void openTarget(std::string_view name);

    // Closes the source, then the ANSI file, each as close() does. When one fails, the other
    // is closed all the same and the first failure is raised.
    void closeAll();

private:
    const ConsoleDevices& devices_;
    TextSource source_;
    AnsiFile ansi_;
};

}  // namespace vantrel
