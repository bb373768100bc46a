#include "app/ConversionJob.h"

#include <unistd.h>

#include <cerrno>
#include <memory>
#include <utility>

#include "conversion/BlamedName.h"
#include "conversion/CopyLoop.h"
#include "conversion/MessageLine.h"
#include "platform/CommandLineChannels.h"
#include "platform/Failure.h"
#include "platform/FileReplacement.h"
#include "platform/HostChannel.h"
#include "platform/HostPaths.h"
#include "platform/Output.h"
#include "platform/SystemError.h"

namespace vantrel {
namespace {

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

// A name that Windows takes for a device in any folder would write nothing, or wait for the
// device, where the user meant a file: it is not taken. Standard input and output are "-".
void refuseDeviceName(const std::string& name) {
    if (name != "-" && paths::namesDevice(name)) {
        fail(DeviceUnavailable, std::string(paths::namesDeviceReason));
    }
}

// Tells that the source is skipped, its target kept.
ConversionJob::Result skipped(const std::string& sourceName, const std::string& targetName,
                              ConversionReport& report) {
    report.tell(messageLine(sourceName, "not replacing " + quotedName(targetName)));
    return ConversionJob::Result::Skipped;
}

}  // namespace

ConversionJob::ConversionJob(const Command& command) : command_(command), shaper_(command.output) {}

ConversionJob::Result ConversionJob::convert(const std::string& sourceName,
                                             const std::string& targetName,
                                             ConversionReport& report) {
    // Declared before the files' closing, so that it outlives it: a failure closes the ANSI file
    // first, and then the temporary file goes.
    std::optional<FileReplacement> replacement;
    const ClosedAtEnd closedSource(source_);
    const ClosedAtEnd closedAnsi(ansi_);
    source_.setLineEnds(command_.lineEnds.value_or(LineEnds::Any));
    ConversionStep step = ConversionStep::OpeningSource;
    const bool asking = command_.existing == Command::Existing::Ask;
    try {
        refuseDeviceName(sourceName);
        auto channel =
            sourceName == "-" ? SourceChannel::standardInput() : SourceChannel::open(sourceName);
        const HostFile::Status sourceStatus = channel->status();
        const bool sized = sourceStatus.kind == HostFile::Kind::Regular;
        report.opened(sourceName, sized ? std::optional(sourceStatus.size) : std::nullopt);
        channel->onRead([&report](std::uint64_t bytes) { report.read(bytes); });
        source_.openForReading(std::move(channel), &flushAnsi_);
        step = ConversionStep::OpeningTarget;
        refuseDeviceName(targetName);

        // A regular file that is the source is refused before anything is written to it; a
        // terminal may well be both.
        if (targetName == "-") {
            const std::optional<HostFile::Status> output = HostFile::statusOf(STDOUT_FILENO);
            if (!output) failForError(errno, DeviceIoError);
            if (output->kind == HostFile::Kind::Regular &&
                output->identity == sourceStatus.identity) {
                fail(FileAlreadyOpen);
            }
            setConsoleText(STDOUT_FILENO, command_.output.to == Encoding::Utf8
                                              ? ConsoleText::Utf8
                                              : ConsoleText::Cp437);
            ansi_.openForWriting(std::make_unique<DescriptorChannel>(STDOUT_FILENO, true));
        } else {
            const bool exists = HostFile::statusOf(targetName).has_value();
            if (asking && exists && !report.mayReplace(targetName)) {
                return skipped(sourceName, targetName, report);
            }
            // A target that another program makes meanwhile is kept, unless the user lets it go.
            replacement.emplace(
                targetName, sourceStatus.identity,
                ReplacementRules{.keepExisting = command_.existing == Command::Existing::Keep ||
                                                 (asking && !exists),
                                 .sync = command_.sync});
            ansi_.openForWriting(std::make_unique<ReplacementChannel>(*replacement));
        }
        step = ConversionStep::Copying;
        if (sourceName == "-") {
            shaper_.startSource("");
        } else {
            shaper_.startNamedSource(sourceName, Encoding::Utf8);
        }
        copyLines(source_, ansi_, shaper_, [] {});
        if (replacement) {
            try {
                replacement->commit();
            } catch (const Failure& failure) {
                if (failure.code() != FileAlreadyExists || !asking ||
                    !report.mayReplace(targetName)) {
                    throw;
                }
                replacement->replaceExisting();
                replacement->commit();
            }
        }
        // Named once it is in place, as cp -v names a file it has copied.
        if (command_.verbose) {
            report.tell(shownName(sourceName).append(" -> ").append(shownName(targetName)) + "\n");
        }
        if (const std::string text = shaper_.report(sourceName); !text.empty()) {
            report.tell(text);
        }
        return Result::Converted;
    } catch (const Failure& failure) {
        if (failure.code() == FileAlreadyExists) return skipped(sourceName, targetName, report);
        report.tell(
            messageLine(blamedName(step, ansi_, sourceName, targetName), reasonOf(failure)));
        return Result::Failed;
    }
}

}  // namespace vantrel
