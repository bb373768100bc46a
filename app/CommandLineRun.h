#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "app/CommandLine.h"
#include "app/ConversionJob.h"
#include "app/ProgressLine.h"
#include "platform/HostFile.h"

namespace vantrel {

// A conversion asked for on the command line, without a screen: each SOURCE into its target by
// a ConversionJob. With several sources up to `jobs` of them are converted at once, each by a job
// on a thread of its own; whatever their number, every line for standard error (the -v lines,
// the failures) and the progress line come in the order of the sources, and each target and the
// status are what converting them one after another gives.
class CommandLineRun {
public:
    explicit CommandLineRun(const Command& command);

    // The exit status: 0 when every file was converted, 1 when any failed. A terminating signal
    // unwinds as Terminated, every job ended and its files cleaned up.
    int run();

private:
    class Jobs;
    friend class Jobs;

    // Refused: its target is a file an earlier source has written. Skipped: its target exists
    // and is kept (-n, -i), which leaves the status alone.
    enum class Outcome { Written, Skipped, Failed, Refused };
    static bool failed(Outcome outcome) {
        return outcome == Outcome::Failed || outcome == Outcome::Refused;
    }
    // The files a run has written, by their identity, so that a target reached by another name
    // (a symbolic or hard link, another spelling of its folder) is known as the same file.
    // Of the file's number alone: identities whose device one host could not tell are equal.
    struct IdentityHash {
        std::size_t operator()(const HostFile::Identity& identity) const {
            return std::hash<std::uint64_t>{}(identity.file * 0x9E3779B97F4A7C15U ^
                                              identity.fileHigh);
        }
    };

    int convertAll();
    // Converts the sources one after another, telling everything at once.
    int convertInTurn();
    // Whether the target directory is one; when it is not, the reason has been told.
    bool isDirectory(const std::string& directory);
    // Source i, refused when its target is a file that an earlier source has written.
    Outcome convertSource(ConversionJob& job, std::size_t i, ConversionReport& report);

    const Command& command_;
    const std::size_t sources_;
    std::optional<ProgressLine> progress_;
    // For each source, the last source before it that gives the same target, or itself; so a
    // folder of sources needs 4 bytes more for each.
    std::vector<std::uint32_t> previous_;
    std::mutex writtenMutex_;
    std::unordered_set<HostFile::Identity, IdentityHash> written_;
    // A named target was written in UTF-8 that no --to asked for: the first one, told of once.
    std::size_t firstUtf8Source_ = 0;
    std::string firstUtf8Target_;
};

}  // namespace vantrel
