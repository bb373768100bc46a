#include "conversion/BlockWriter.h"

#include "platform/ByteChannel.h"

namespace vantrel {

void BlockWriter::start(ByteChannel& channel) {
    buffer_.allocate(2 * blockSize_ + lineSlack);
    channel_ = &channel;
    count_ = 0;
    limit_ = channel.traits().blocked ? 2 * blockSize_ : 0;
}

void BlockWriter::stop() {
    channel_ = nullptr;
    count_ = 0;
    limit_ = 0;
}

void BlockWriter::spill() {
    channel_->write(std::string_view(buffer_.data(), blockSize_));
    count_ -= blockSize_;
    std::memmove(buffer_.data(), buffer_.data() + blockSize_, count_);
}

void BlockWriter::writeThrough(std::string_view bytes) {
    if (limit_ == 0) {
        channel_->write(bytes);
        return;
    }
    for (;;) {
        const std::size_t taken = std::min(bytes.size(), blockSize_ - count_);
        keep(bytes.substr(0, taken));
        bytes.remove_prefix(taken);
        if (bytes.empty()) return;
        flush();
    }
}

void BlockWriter::flush() {
    if (count_ == 0) return;
    // Emptied first: a block the host refused is not offered again.
    const std::string_view block(buffer_.data(), count_);
    count_ = 0;
    channel_->write(block);
}

}  // namespace vantrel
