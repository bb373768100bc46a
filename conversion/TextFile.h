#pragma once

#include <memory>
#include <string_view>

#include "conversion/BlockWriter.h"
#include "conversion/ConsoleDevices.h"
#include "conversion/LineReader.h"
#include "platform/ByteChannel.h"

namespace vantrel {

class FileName;

// One file slot: the source, read line by line, or the ANSI file, written through a block
// buffer, over the byte channel that its name opens. Closed until opened; closing it again does
// nothing.
class TextFile {
public:
    static constexpr std::size_t blockSize = LineReader::blockSize;
    static constexpr std::size_t maxLineLength = LineReader::maxLineLength;

    explicit TextFile(const ConsoleDevices& devices) : devices_(devices) {}
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    // Closes quietly: what is still buffered is written out if the host takes it.
    ~TextFile();

    // The rule for the line ends of what is read from the next opening on.
    void setLineEnds(LineEnds lineEnds) { lineEnds_ = lineEnds; }

    void openForReading(std::string_view name);
    // Fails with FileAlreadyOpen, creating and changing nothing, when the name denotes the
    // open `source`. A missing file is created empty; an existing one keeps its contents until
    // the first block is written out.
    void openForWriting(std::string_view name, const TextFile& source);
    // Over a channel that the caller has opened: a host path taken as it is, a standard stream.
    void openForReading(std::unique_ptr<ByteChannel> channel);
    void openForWriting(std::unique_ptr<ByteChannel> channel);

    // True when no further line can be read.
    bool atEnd() { return reader_.atEnd(); }
    // The next line without its line end; valid until the next call, and readable lineSlack
    // bytes from its start.
    std::string_view readLine() { return reader_.readLine(); }

    void write(std::string_view bytes) {
        if (writer_.keeps(bytes.size())) {
            writer_.keep(bytes);
            if (writer_.overfull()) spill();
            return;
        }
        writeThrough(bytes);
    }
    // The three pieces of a record one after another, as a write() of each, the line readable
    // lineSlack bytes from its start. Inline for the copy loop's sake: almost always the buffer
    // keeps all three of a record's pieces, and one test of the room does for them.
    void write(std::string_view start, std::string_view line, std::string_view end) {
        if (writer_.keeps(start.size() + line.size() + end.size())) {
            writer_.keepRecord(start, line, end);
            if (writer_.overfull()) spill();
            return;
        }
        writeThrough(start);
        writeThrough(line);
        writeThrough(end);
    }
    void writeLine(std::string_view bytes);

    // Writes out what is buffered, then releases the file. A write-out that fails releases the
    // file at once, keeping what the host stored, and then fails.
    void close();
    bool isOpen() const { return channel_ != nullptr; }

private:
    enum class Direction { Closed, Reading, Writing };

    std::unique_ptr<ByteChannel> openChannel(const FileName& name, Direction direction) const;
    // write() of what the block does not simply keep, or of a piece for an unblocked channel.
    void writeThrough(std::string_view bytes);
    // Writes out the full block that the pieces kept have made.
    void spill();
    // Runs a write to the channel; one that fails releases the file first.
    template <typename Write>
    void writeReleasingOnFailure(Write&& write);
    void reset();

    const ConsoleDevices& devices_;
    Direction direction_ = Direction::Closed;
    std::unique_ptr<ByteChannel> channel_;
    LineEnds lineEnds_ = LineEnds::Dos;
    LineReader reader_;
    BlockWriter writer_;
};

}  // namespace vantrel
