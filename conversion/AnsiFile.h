#pragma once

#include <memory>
#include <string_view>

#include "conversion/BlockWriter.h"
#include "conversion/LineSlack.h"
#include "platform/ByteChannel.h"

namespace vantrel {

// The ANSI file's slot: the file that its driver opens, written through a block buffer. Closed
// until opened; closing it again does nothing.
class AnsiFile {
public:
    // blockSize: what the file is written in.
    explicit AnsiFile(std::size_t blockSize = dialogueBlockSize) : writer_(blockSize) {}
    AnsiFile(const AnsiFile&) = delete;
    AnsiFile& operator=(const AnsiFile&) = delete;
    // Closes quietly: what is still buffered is written out if the host takes it.
    ~AnsiFile();

    // Over a channel that the caller has opened: a file, a device of the console, a standard
    // stream. Fails with FileAlreadyOpen when open.
    void openForWriting(std::unique_ptr<ByteChannel> channel);

    // Fails with BadFileMode when closed.
    void write(std::string_view bytes) {
        if (writer_.keeps(bytes.size())) {
            writer_.keep(bytes);
            if (writer_.overfull()) spill();
            return;
        }
        writeThrough(bytes);
    }
    // The three pieces of a record one after another, as a write() of each. Inline for the copy
    // loop's sake: almost always the buffer keeps all three of a record's pieces, and one test
    // of the room does for them.
    void write(std::string_view start, SlackText line, std::string_view end) {
        if (writer_.keeps(start.size() + line.size() + end.size())) {
            writer_.keepRecord(start, line, end);
            if (writer_.overfull()) spill();
            return;
        }
        writeThrough(start);
        writeThrough(line);
        writeThrough(end);
    }

    // Writes out what is buffered now, not waiting for a full block.
    void flush();
    // Writes out what is buffered, then releases the file. A write-out that fails releases the
    // file at once, keeping what the host stored, and then fails.
    void close();
    bool isOpen() const { return channel_ != nullptr; }
    // True when the host refused a write-out or the closing of the file opened last: a failure
    // that is this file's, not the source's.
    bool refused() const { return refused_; }

private:
    // write() of what the block does not simply keep, or of a piece for an unblocked channel.
    void writeThrough(std::string_view bytes);
    // Writes out the full block that the pieces kept have made.
    void spill();
    // Runs a write to the channel; one that fails releases the file first.
    template <typename Write>
    void writeReleasingOnFailure(Write&& write);
    void reset();

    std::unique_ptr<ByteChannel> channel_;
    BlockWriter writer_;
    bool refused_ = false;
};

}  // namespace vantrel
