#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "conversion/BlockBuffer.h"
#include "conversion/LineSlack.h"

namespace vantrel {

class ByteChannel;

// Writes to a channel in blocks of the run's size: a full block goes out only when another byte
// comes, or when the writing ends. A channel that is not blocked takes each piece at once.
class BlockWriter {
public:
    explicit BlockWriter(std::size_t blockSize = dialogueBlockSize) : blockSize_(blockSize) {}

    // Allocates the buffer the first time.
    void start(ByteChannel& channel);
    void stop();

    // True when a piece of `size` bytes can simply be kept in the buffer, to be written out
    // with the bytes after it by spill().
    bool keeps(std::size_t size) const { return count_ + size <= limit_; }
    // Inline for the copy loop's sake: almost every piece is one that keeps() accepts.
    void keep(std::string_view bytes) {
        std::copy_n(bytes.data(), bytes.size(), buffer_.data() + count_);
        count_ += bytes.size();
    }
    // keep() of the three pieces of a record: a line no longer than the slack is copied by a
    // move of that fixed size, which writes past it into the buffer's spare room.
    void keepRecord(std::string_view start, SlackText line, std::string_view end) {
        char* to = copyCode(start, buffer_.data() + count_);
        if (line.size() <= lineSlack) {
            std::memcpy(to, line.data(), lineSlack);
            to += line.size();
        } else {
            to = std::copy_n(line.data(), line.size(), to);
        }
        to = copyCode(end, to);
        count_ = static_cast<std::size_t>(to - buffer_.data());
    }
    // True when the buffer holds a full block and more: spill() is due.
    bool overfull() const { return count_ > blockSize_; }
    // Writes out the full block, keeping the bytes after it.
    void spill();
    // Any piece: fills the block, writing out each full one before more comes.
    void writeThrough(std::string_view bytes);
    // Writes out what the block holds.
    void flush();

private:
    // A record's code, of a few bytes, by moves of a fixed size that overlap rather than by a
    // call: its length is known only at run time where the format is chosen at run time.
    static char* copyCode(std::string_view code, char* to) {
        const char* from = code.data();
        const std::size_t size = code.size();
        if (size > 32) return std::copy_n(from, size, to);
        if (size >= 16) {
            moveOf<16>(from, to);
            moveOf<16>(from + size - 16, to + size - 16);
        } else if (size >= 8) {
            moveOf<8>(from, to);
            moveOf<8>(from + size - 8, to + size - 8);
        } else if (size >= 4) {
            moveOf<4>(from, to);
            moveOf<4>(from + size - 4, to + size - 4);
        } else {
            for (std::size_t at = 0; at < size; ++at) to[at] = from[at];
        }
        return to + size;
    }
    template <std::size_t size>
    static void moveOf(const char* from, char* to) {
        char bytes[size];
        std::memcpy(bytes, from, size);
        std::memcpy(to, bytes, size);
    }

    const std::size_t blockSize_;
    ByteChannel* channel_ = nullptr;
    // Two blocks and the slack: a block, room for the pieces kept after it until it goes out,
    // and the spare room that keepRecord() writes into.
    BlockBuffer<char> buffer_;
    std::size_t count_ = 0;  // bytes in the buffer, no more than a block between two calls
    // Two blocks while writing to a blocked channel, otherwise 0, so keeps() refuses.
    std::size_t limit_ = 0;
};

}  // namespace vantrel
