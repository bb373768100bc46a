#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "app/ProgressLine.h"
#include "conversion/AnsiFile.h"
#include "conversion/ConsoleDevices.h"
#include "conversion/OutputShaper.h"
#include "conversion/TextSource.h"

namespace vantrel {

// A conversion asked for on the command line, without a screen: each SOURCE into its target
// through the one copy loop, each failure told on standard error as "vantrel: NAME: reason".
// A target is written beside itself and put in place only when complete, so a failure or a
// signal leaves no part of it and an existing target as it was.
class CommandLineRun {
public:
    explicit CommandLineRun(const Command& command);

    // The exit status: 0 when every file was converted, 1 when any failed. A terminating signal
    // unwinds as Terminated, the files cleaned up.
    int run();

private:
    int convertAll();
    // Whether the target directory is one; when it is not, the reason has been told.
    bool isDirectory(const std::string& directory);
    // One SOURCE into its target; false when it failed, which has been told.
    bool convert(const std::string& sourceName, const std::string& targetName);
    // A line to standard error, with the progress line taken off first.
    void tell(std::string_view text);

    const Command& command_;
    const ConsoleDevices devices_{};  // no console
    std::optional<ProgressLine> progress_;
    // One source and one ANSI file, in large blocks, and one shaper, for every file in turn: their
    // buffers are allocated once for them all.
    TextSource source_{devices_, largeBlockSize};
    AnsiFile ansi_{devices_, largeBlockSize};
    OutputShaper shaper_;
    // Before a read that may wait, what is converted so far goes out: a slow source streams.
    const std::function<void()> flushAnsi_ = [this] { ansi_.flush(); };
};

}  // namespace vantrel
