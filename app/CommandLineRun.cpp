#include "app/CommandLineRun.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <unordered_set>

#include "app/TargetName.h"
#include "conversion/AnsiFile.h"
#include "conversion/BlamedName.h"
#include "conversion/CopyLoop.h"
#include "conversion/MessageLine.h"
#include "conversion/OutputFormat.h"
#include "conversion/TextSource.h"
#include "platform/CommandLineChannels.h"
#include "platform/Failure.h"
#include "platform/FileReplacement.h"
#include "platform/HostChannel.h"
#include "platform/HostPaths.h"
#include "platform/Output.h"
#include "platform/StandardTerminal.h"

namespace vantrel {
namespace {

std::string targetFor(const Command& command, std::string_view source) {
    const std::string_view extension = codesOf(command.output.format).extension;
    if (command.targetDirectory) return targetNameIn(*command.targetDirectory, source, extension);
    if (command.names.size() == 2) return std::string(command.names[1]);
    return source == "-" ? "-" : defaultTargetName(source, extension);
}

// The files a run has written, by their identity, so that a target reached by another name (a
// symbolic or hard link, another spelling of its folder) is known as the same file.
struct IdentityHash {
    std::size_t operator()(const HostFile::Identity& identity) const {
        return std::hash<std::uint64_t>{}(identity.file * 0x9E3779B97F4A7C15U ^ identity.device);
    }
};
using WrittenFiles = std::unordered_set<HostFile::Identity, IdentityHash>;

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
    if (name != "-" && paths::namesDevice(name)) fail(DeviceUnavailable, "names a Windows device");
}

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
    // A target is never written twice in one run: a later source whose target is a file the run
    // has written, by any name, is refused.
    WrittenFiles written;
    int status = 0;
    for (std::size_t i = 0; i < sources; ++i) {
        const std::string source(command_.names[i]);
        const std::string target = targetFor(command_, source);
        if (sources > 1) {
            const std::optional<HostFile::Identity> existing = HostFile::identityOf(target);
            if (existing && written.contains(*existing)) {
                tell(messageLine(source, "will not overwrite just-created " + quotedName(target)));
                status = 1;
                continue;
            }
        }
        if (command_.verbose)
            tell(shownName(source).append(" -> ").append(shownName(target)) + "\n");
        if (!convert(source, target)) {
            status = 1;
        } else if (sources > 1) {
            if (const std::optional<HostFile::Identity> made = HostFile::identityOf(target)) {
                written.insert(*made);
            }
        }
        if (progress_) progress_->finishFile();
    }
    return status;
}

bool CommandLineRun::isDirectory(const std::string& directory) {
    try {
        const auto status = HostFile::statusOf(directory);
        if (!status) failSystem(PathNotFound, errno);
        if (status->kind != HostFile::Kind::Directory) failSystem(PathNotFound, ENOTDIR);
        return true;
    } catch (const Failure& failure) {
        tell(messageLine(directory, reasonOf(failure)));
        return false;
    }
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
        refuseDeviceName(sourceName);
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
        refuseDeviceName(targetName);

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
        if (const std::string report = shaper_.report(sourceName); !report.empty()) {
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
