#include "app/CommandLineRun.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

#include "app/TargetName.h"
#include "conversion/AnsiFile.h"
#include "conversion/BlamedName.h"
#include "conversion/CopyLoop.h"
#include "conversion/MessageLine.h"
#include "conversion/TextSource.h"
#include "platform/CommandLineChannels.h"
#include "platform/Failure.h"
#include "platform/FileReplacement.h"
#include "platform/HostChannel.h"
#include "platform/Output.h"
#include "platform/StandardTerminal.h"

namespace vantrel {
namespace {

std::string targetFor(const Command& command, std::string_view source) {
    if (command.targetDirectory) return targetNameIn(*command.targetDirectory, source);
    if (command.names.size() == 2) return std::string(command.names[1]);
    return source == "-" ? "-" : defaultTargetName(source);
}

// For each source, the first of the sources that give the same target in a target directory:
// the sources in the order of their stems, which alone tell those targets apart. No copy of a
// name is made, so a folder of sources needs a few bytes more for each.
std::vector<std::uint32_t> firstWithTheSameTarget(const std::vector<std::string_view>& sources) {
    std::vector<std::uint32_t> order(sources.size());
    std::iota(order.begin(), order.end(), 0);
    std::ranges::stable_sort(order, {}, [&](std::uint32_t i) { return targetStem(sources[i]); });
    std::vector<std::uint32_t> first(sources.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        const bool same =
            k > 0 && targetStem(sources[order[k]]) == targetStem(sources[order[k - 1]]);
        first[order[k]] = same ? first[order[k - 1]] : order[k];
    }
    return first;
}

// Closes a file, quietly, however the conversion ends: before the replacement it writes into
// goes.
template <typename File>
class ClosedAtEnd {
public:
    explicit ClosedAtEnd(File& file) : file_(file) {}
    ~ClosedAtEnd() {
        try {
            file_.close();
        } catch (...) {
        }
    }
    ClosedAtEnd(const ClosedAtEnd&) = delete;
    ClosedAtEnd& operator=(const ClosedAtEnd&) = delete;

private:
    File& file_;
};

}  // namespace

CommandLineRun::CommandLineRun(const Command& command)
    : command_(command), shaper_(command.output) {}

int CommandLineRun::run() {
    if (!command_.quiet && terminal::takesEscapes(STDERR_FILENO)) {
        const auto columns = terminal::columns(STDERR_FILENO);
        const int files = command_.targetDirectory ? static_cast<int>(command_.names.size()) : 1;
        progress_.emplace([](std::string_view bytes) { writeAll(STDERR_FILENO, bytes); }, files,
                          columns.value_or(80), ProgressLine::Clock::now());
    }
    try {
        const int status = convertAll();
        if (progress_) progress_->erase();
        return status;
    } catch (...) {
        // A signal: the line goes too, if the terminal still takes it.
        try {
            if (progress_) progress_->erase();
        } catch (...) {
        }
        throw;
    }
}

int CommandLineRun::convertAll() {
    if (command_.targetDirectory && !isDirectory(*command_.targetDirectory)) return 1;
    const std::size_t sources = command_.targetDirectory ? command_.names.size() : 1;
    // A target is never written twice in one run: once a source has been converted, a later
    // one with the same target is refused.
    const std::vector<std::uint32_t> first = firstWithTheSameTarget(command_.names);
    std::vector<bool> written(sources);
    int status = 0;
    for (std::size_t i = 0; i < sources; ++i) {
        const std::string source(command_.names[i]);
        const std::string target = targetFor(command_, source);
        if (written[first[i]]) {
            tell(messageLine(source, "will not overwrite just-created " + quotedName(target)));
            status = 1;
            continue;
        }
        if (command_.verbose)
            tell(shownName(source).append(" -> ").append(shownName(target)) + "\n");
        if (convert(source, target)) {
            written[first[i]] = true;
        } else {
            status = 1;
        }
        if (progress_) progress_->finishFile();
    }
    return status;
}

bool CommandLineRun::isDirectory(const std::string& directory) {
    const auto status = HostFile::statusOf(directory);
    const int error = !status ? errno : status->kind != HostFile::Kind::Directory ? ENOTDIR : 0;
    if (error == 0) return true;
    tell(messageLine(directory, std::strerror(error)));
    return false;
}

bool CommandLineRun::convert(const std::string& sourceName, const std::string& targetName) {
    // Declared before the files' closing, so that it outlives it: a failure closes the ANSI file
    // first, and then the temporary file goes.
    std::optional<FileReplacement> replacement;
    const ClosedAtEnd closedSource(source_);
    const ClosedAtEnd closedAnsi(ansi_);
    source_.setLineEnds(command_.lineEnds.value_or(LineEnds::Any));
    ConversionStep step = ConversionStep::OpeningSource;
    try {
        auto channel =
            sourceName == "-" ? SourceChannel::standardInput() : SourceChannel::open(sourceName);
        const HostFile::Status sourceStatus = channel->status();
        if (progress_) {
            const bool sized = sourceStatus.kind == HostFile::Kind::Regular;
            progress_->startFile(sourceName,
                                 sized ? std::optional(sourceStatus.size) : std::nullopt);
            channel->onRead([this](std::uint64_t bytes) {
                progress_->update(bytes, ProgressLine::Clock::now());
            });
        }
        source_.openForReading(std::move(channel), &flushAnsi_);
        step = ConversionStep::OpeningTarget;

        // A regular file that is the source is refused before anything is written to it; a
        // terminal may well be both.
        if (targetName == "-") {
            const std::optional<HostFile::Status> output = HostFile::statusOf(STDOUT_FILENO);
            if (!output) failSystem(DeviceIoError, errno);
            if (output->kind == HostFile::Kind::Regular &&
                output->identity == sourceStatus.identity) {
                fail(FileAlreadyOpen);
            }
            ansi_.openForWriting(std::make_unique<DescriptorChannel>(STDOUT_FILENO, true));
        } else {
            replacement.emplace(targetName, sourceStatus.identity);
            ansi_.openForWriting(std::make_unique<ReplacementChannel>(*replacement));
        }
        step = ConversionStep::Copying;
        if (sourceName == "-") {
            shaper_.startSource("");
        } else {
            shaper_.startNamedSource(sourceName, Encoding::Utf8);
        }
        copyLines(source_, ansi_, shaper_, [] {});
        if (replacement) replacement->commit();
        if (const std::string report = shaper_.replacementReport(sourceName); !report.empty()) {
            tell(report);
        }
        return true;
    } catch (const Failure& failure) {
        tell(messageLine(blamedName(step, ansi_, sourceName, targetName), reasonOf(failure)));
        return false;
    }
}

void CommandLineRun::tell(std::string_view text) {
    // Standard error that cannot be written loses the text, not the run: the status tells.
    try {
        if (progress_) progress_->erase();
        writeAll(STDERR_FILENO, text);
    } catch (const Failure&) {
    }
}

}  // namespace vantrel
