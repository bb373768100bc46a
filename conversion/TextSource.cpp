/*
 * Ties a line reader to the channel it reads from, so that both start and stop together.
 */
#include "conversion/TextSource.h"

#include <utility>

#include "platform/Failure.h"

namespace vantrel {

TextSource::~TextSource() {
    try {
        close();
    } catch (...) {
    }
}

void TextSource::openForReading(std::unique_ptr<ByteChannel> channel,
                                const std::function<void()>* beforeWait) {
    if (isOpen()) fail(FileAlreadyOpen);
    // Static, so that a reader started without a beforeWait can go on referring to it after this
    // call.
    static const std::function<void()> nothing;
    reader_.start(*channel, beforeWait ? *beforeWait : nothing, lineEnds_);
    channel_ = std::move(channel);
}

void TextSource::close() {
    const std::unique_ptr<ByteChannel> channel = std::move(channel_);
    reader_.stop();
    if (channel) channel->close();
}

}  // namespace vantrel
