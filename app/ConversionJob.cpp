#include "app/ConversionJob.h"

#include <unistd.h>

#include <cerrno>
#include <memory>
#include <utility>

#include "conversion/FileConversion.h"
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

// Puts the target in place; under -i, one that another program has made meanwhile is replaced
// only when the user says so.
void commit(FileReplacement& replacement, bool asking, const std::string& targetName,
            ConversionReport& report) {
    try {
        replacement.commit();
    } catch (const Failure& failure) {
        if (failure.code() != FileAlreadyExists || !asking || !report.mayReplace(targetName)) {
            throw;
        }
        replacement.replaceExisting();
        replacement.commit();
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
    FileConversion conversion(source_, ansi_, shaper_);
    const bool asking = command_.existing == Command::Existing::Ask;
    try {
        HostFile::Status sourceStatus{};
        conversion.openSource([&](TextSource& source) {
            refuseDeviceName(sourceName);
            auto channel = sourceName == "-" ? SourceChannel::standardInput()
                                             : SourceChannel::open(sourceName);
            sourceStatus = channel->status();
            const bool sized = sourceStatus.kind == HostFile::Kind::Regular;
            report.opened(sourceName, sized ? std::optional(sourceStatus.size) : std::nullopt);
            channel->onRead([&report](std::uint64_t bytes) { report.read(bytes); });
            source.openForReading(std::move(channel), &flushAnsi_);
        });
        // False when the target is kept as it is, under -i.
        const bool opened = conversion.openTarget([&](AnsiFile& ansi) {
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
                ansi.openForWriting(std::make_unique<DescriptorChannel>(STDOUT_FILENO, true));
                return true;
            }
            const bool exists = HostFile::statusOf(targetName).has_value();
            if (asking && exists && !report.mayReplace(targetName)) return false;
            // A target that another program makes meanwhile is kept, unless the user lets it go.
            replacement.emplace(
                targetName, sourceStatus.identity,
                ReplacementRules{.keepExisting = command_.existing == Command::Existing::Keep ||
                                                 (asking && !exists),
                                 .sync = command_.sync});
            ansi.openForWriting(std::make_unique<ReplacementChannel>(*replacement));
            return true;
        });
        if (!opened) return skipped(sourceName, targetName, report);
        conversion.copy(sourceName == "-" ? "" : sourceName, Encoding::Utf8, [] {});
        if (replacement) {
            conversion.finish([&] { commit(*replacement, asking, targetName, report); });
        }
        // Named once it is in place, as cp -v names a file it has copied.
        if (command_.verbose) {
            report.tell(shownName(sourceName).append(" -> ").append(shownName(targetName)) + "\n");
        }
        if (const std::string text = conversion.report(sourceName); !text.empty()) {
            report.tell(text);
        }
        return Result::Converted;
    } catch (const Failure& failure) {
        if (failure.code() == FileAlreadyExists) return skipped(sourceName, targetName, report);
        report.tell(messageLine(conversion.blamedName(sourceName, targetName), reasonOf(failure)));
        return Result::Failed;
    }
}

}  // namespace vantrel
