#include "app/ConversionJob.h"

#include <unistd.h>

#include <cerrno>
#include <memory>
#include <utility>

#include "conversion/EncodingGuess.h"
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

std::string_view nameOf(Encoding encoding) {
    return encoding == Encoding::Utf8 ? "UTF-8" : "code page 437";
}

// " (UTF-8)", " (UTF-8 to code page 437)": what -v says of the encodings.
std::string encodingsTold(Encoding from, Encoding to) {
    std::string told = " (" + std::string(nameOf(from));
    if (to != from) told.append(" to ").append(nameOf(to));
    return told + ")";
}

// What a UTF-8 source is written in when --to does not say: what reads the file reads. A BBS
// package (whatever its format, escape sequences too) and a SAUCE reader take code page 437; a
// page and a terminal (cat, less -R) show the text's own characters.
Encoding targetEncodingOfUtf8(const OutputRules& rules) {
    if (rules.board) return Encoding::Cp437;
    if (rules.format == OutputFormat::Html) return Encoding::Utf8;
    return rules.format == OutputFormat::Ansi && !rules.sauce ? Encoding::Utf8 : Encoding::Cp437;
}

// What a file's guess reads it in: larger than the copy's blocks, as nothing else waits on it.
constexpr std::size_t lookAheadSize = 1024 * 1024;

constexpr std::string_view guessedNotice =
    "the encoding was guessed as UTF-8 from the start of the stream; --from=cp437 keeps the bytes";

}  // namespace

ConversionJob::ConversionJob(const Command& command) : command_(command) {}

ConversionJob::Encodings ConversionJob::encodingsOf(SourceChannel& channel, bool& fromTheStart) {
    Encodings encodings{command_.output.from, command_.output.to};
    fromTheStart = false;
    if (!command_.guessEncoding) return encodings;
    EncodingGuess guess;
    if (channel.status().kind == HostFile::Kind::Regular) {
        if (!lookAhead_) lookAhead_ = std::make_unique_for_overwrite<char[]>(lookAheadSize);
        channel.lookAhead({lookAhead_.get(), lookAheadSize},
                          [&guess](std::string_view bytes) { return guess.feed(bytes); });
        encodings.from = guess.encoding(true);
    } else {
        guess.feed(channel.readFirst(largeBlockSize));
        encodings.from = guess.encoding(false);
        fromTheStart = encodings.from == Encoding::Utf8;
    }
    if (!command_.toGiven) {
        encodings.to = encodings.from == Encoding::Utf8 ? targetEncodingOfUtf8(command_.output)
                                                        : Encoding::Cp437;
    }
    return encodings;
}

OutputShaper& ConversionJob::shaperFor(Encodings encodings) {
    std::optional<OutputShaper>& shaper = shapers_[static_cast<std::size_t>(encodings.from) * 2 +
                                                   static_cast<std::size_t>(encodings.to)];
    if (!shaper) {
        OutputRules rules = command_.output;
        rules.from = encodings.from;
        rules.to = encodings.to;
        shaper.emplace(std::move(rules));
    }
    return *shaper;
}

ConversionJob::Result ConversionJob::convert(const std::string& sourceName,
                                             const std::string& targetName,
                                             ConversionReport& report) {
    // Declared before the files' closing, so that it outlives it: a failure closes the ANSI file
    // first, and then the temporary file goes.
    std::optional<FileReplacement> replacement;
    const ClosedAtEnd closedSource(source_);
    const ClosedAtEnd closedAnsi(ansi_);
    source_.setLineEnds(command_.lineEnds.value_or(LineEnds::Any));
    OutputShaper* shaper = &shaperFor({command_.output.from, command_.output.to});
    FileConversion conversion(source_, ansi_, *shaper);
    const bool asking = command_.existing == Command::Existing::Ask;
    wroteUtf8Unasked_ = false;
    bool guessedFromTheStart = false;
    std::string encodings;  // as -v tells them
    try {
        HostFile::Status sourceStatus{};
        conversion.openSource([&] {
            refuseDeviceName(sourceName);
            auto channel = sourceName == "-" ? SourceChannel::standardInput()
                                             : SourceChannel::open(sourceName);
            sourceStatus = channel->status();
            const bool sized = sourceStatus.kind == HostFile::Kind::Regular;
            report.opened(sourceName, sized ? std::optional(sourceStatus.size) : std::nullopt);
            channel->onRead([&report](std::uint64_t bytes) { report.read(bytes); });
            const Encodings taken = encodingsOf(*channel, guessedFromTheStart);
            encodings = encodingsTold(taken.from, taken.to);
            shaper = &shaperFor(taken);
            conversion.shapeWith(*shaper);
            source_.openForReading(std::move(channel), &flushAnsi_);
        });
        // False when the target is kept as it is, under -i.
        const bool opened = conversion.openTarget([&] {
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
                setConsoleText(STDOUT_FILENO, shaper->targetEncoding() == Encoding::Utf8
                                                  ? ConsoleText::Utf8
                                                  : ConsoleText::Cp437);
                ansi_.openForWriting(std::make_unique<DescriptorChannel>(STDOUT_FILENO, true));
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
            ansi_.openForWriting(std::make_unique<ReplacementChannel>(*replacement));
            return true;
        });
        if (!opened) return skipped(sourceName, targetName, report);
        conversion.copy(sourceName == "-" ? "" : sourceName, Encoding::Utf8, [] {});
        if (replacement) {
            conversion.finish([&] { commit(*replacement, asking, targetName, report); });
        }
        // Named once it is in place, as cp -v names a file it has copied.
        if (command_.verbose) {
            report.tell(shownName(sourceName).append(" -> ").append(shownName(targetName)) +
                        encodings + "\n");
        }
        std::string text = conversion.report(sourceName);
        if (guessedFromTheStart && shaper->invalidBytes() > 0) {
            text += messageLine(sourceName, guessedNotice);
        }
        if (!text.empty()) report.tell(text);
        wroteUtf8Unasked_ =
            targetName != "-" && shaper->targetEncoding() == Encoding::Utf8 && !command_.toGiven;
        return Result::Converted;
    } catch (const Failure& failure) {
        if (failure.code() == FileAlreadyExists) return skipped(sourceName, targetName, report);
        std::string text =
            messageLine(conversion.blamedName(sourceName, targetName), reasonOf(failure));
        if (guessedFromTheStart && shaper->invalidBytes() > 0) {
            text += messageLine(sourceName, guessedNotice);
        }
        report.tell(text);
        return Result::Failed;
    }
}

}  // namespace vantrel
