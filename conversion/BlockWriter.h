#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace vantrel {

class ByteChannel;

// Writes to a channel in blocks of 512 bytes: a full block goes out only when another byte
// comes, or when the writing ends. A channel that is not blocked takes each piece at once.
class BlockWriter {
public:
    static constexpr std::size_t blockSize = 512;

    void start(ByteChannel& channel);
    void stop();

    // True when a piece of `size` bytes can simply be kept in the block as it stands, with room
    // after it.
    bool keeps(std::size_t size) const { return count_ + size < limit_; }
    // Inline for the copy loop's sake: almost every piece is one that keeps() accepts.
    void keep(std::string_view bytes) {
        std::copy_n(bytes.data(), bytes.size(), buffer_.data() + count_);
        count_ += bytes.size();
    }
    // Any piece: fills the block, writing out each full one before more comes.
    void writeThrough(std::string_view bytes);
    // Writes out what the block holds.
    void flush();

private:
    ByteChannel* channel_ = nullptr;
    std::array<char, blockSize> buffer_{};
    std::size_t count_ = 0;  // bytes in the block
    // The block size while writing to a blocked channel, otherwise 0, so keeps() refuses.
    std::size_t limit_ = 0;
};

}  // namespace vantrel
