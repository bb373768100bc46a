#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "conversion/LineReader.h"
#include "platform/ByteChannel.h"

namespace vantrel {

// The source slot: the file that its driver opens, read line by line. Closed until opened;
// closing it again does nothing.
class TextSource {
public:
    static constexpr std::size_t maxLineLength = LineReader::maxLineLength;

    // blockSize: what the source is read in, a multiple of 64 bytes.
    explicit TextSource(std::size_t blockSize = dialogueBlockSize,
                        LongLines longLines = LongLines::Refused)
        : reader_(blockSize, longLines) {}
    TextSource(const TextSource&) = delete;
    TextSource& operator=(const TextSource&) = delete;
    ~TextSource();

    // The rule for the line ends of what is read from the next opening on.
    void setLineEnds(LineEnds lineEnds) { lineEnds_ = lineEnds; }

    // Over a channel that the caller has opened: a file, a device of the console, a standard
    // stream. Fails with FileAlreadyOpen when open. `beforeWait`, when given, runs before every
    // read that may have to wait for its bytes (the dialogue shows its screen, the command line
    // writes out what it has converted), and outlives the reading.
    void openForReading(std::unique_ptr<ByteChannel> channel,
                        const std::function<void()>* beforeWait = nullptr);

    // True when no further line can be read. Fails with BadFileMode when closed.
    bool atEnd() { return reader_.atEnd(); }
    // The next line without its line end, or its first piece (see LineReader); valid until the
    // next call.
    SlackText readLine() { return reader_.readLine(); }
    bool lineGoesOn() const { return reader_.lineGoesOn(); }
    SlackText readMore() { return reader_.readMore(); }

    void close();
    bool isOpen() const { return channel_ != nullptr; }
    // What the line rules dropped from the last source opened, and whether its text held LFs
    // but no CR (read by the Dos rule as one line); kept once it is closed.
    const Dropped& dropped() const { return reader_.dropped(); }
    bool heldOnlyLineFeeds() const { return reader_.heldOnlyLineFeeds(); }
    // True when the source is open and the host path leads to it.
    bool denotes(const std::string& hostPath) const {
        return channel_ && channel_->denotes(hostPath);
    }

private:
    std::unique_ptr<ByteChannel> channel_;
    LineEnds lineEnds_ = LineEnds::Dos;
    LineReader reader_;
};

}  // namespace vantrel
