#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/CommandLine.h"
#include "conversion/AnsiFile.h"
#include "conversion/OutputShaper.h"
#include "conversion/TextSource.h"
#include "platform/CommandLineChannels.h"

namespace vantrel {

// What a conversion tells as it goes: its lines for standard error, and how far it has come.
class ConversionReport {
public:
    virtual void tell(std::string_view text) = 0;
    // The source is open: its name, and its size when it is a regular file.
    virtual void opened(std::string_view name, std::optional<std::uint64_t> size) = 0;
    // After every read of the source, with the bytes read so far.
    virtual void read(std::uint64_t bytes) = 0;
    // Whether the user lets the existing target be replaced, asked on the terminal (-i).
    virtual bool mayReplace(const std::string& targetName) = 0;

protected:
    ~ConversionReport() = default;
};

// Converts one SOURCE after another into its target through the one copy loop, each failure
// told as "vantrel: NAME: reason". A target is written beside itself and put in place only when
// complete, so a failure or a signal leaves no part of it and an existing target as it was. The
// files, in large blocks, and the shaper serve every source in turn: their buffers are allocated
// once for them all.
class ConversionJob {
public:
    explicit ConversionJob(const Command& command);

    enum class Result { Converted, Skipped, Failed };
    // A failure, or a source skipped because its target exists and is kept (-n, or -i answered
    // no), has been told. With -v, "SOURCE -> TARGET (ENCODINGS)" is told first, once the
    // encodings are known. A terminating signal unwinds as Terminated, the files cleaned up.
    Result convert(const std::string& sourceName, const std::string& targetName,
                   ConversionReport& report);

    // The last conversion wrote a named target in UTF-8 that no --to asked for.
    bool wroteUtf8Unasked() const { return wroteUtf8Unasked_; }

private:
    struct Encodings {
        Encoding from;
        Encoding to;
    };
    // The encodings of the source, whose channel is open and not yet read from: given, or
    // guessed from its bytes (all of a file's, a stream's first block). `fromTheStart` is set
    // when a stream's start made the guess UTF-8, which a later byte may prove wrong.
    Encodings encodingsOf(SourceChannel& channel, bool& fromTheStart);
    // The shaper of the encodings, made the first time they are asked for.
    OutputShaper& shaperFor(Encodings encodings);

    const Command& command_;
    TextSource source_{largeBlockSize, LongLines::InPieces};
    AnsiFile ansi_{largeBlockSize};
    // By source encoding and then target encoding.
    std::array<std::optional<OutputShaper>, 4> shapers_;
    // What a file's guess reads it in, left uninitialised: a small file touches only the
    // pages it fills, so that each job's memory stays near what it was.
    std::unique_ptr<char[]> lookAhead_;
    bool wroteUtf8Unasked_ = false;
    // Before a read that may wait, what is converted so far goes out: a slow source streams.
    const std::function<void()> flushAnsi_ = [this] { ansi_.flush(); };
};

}  // namespace vantrel
