#include "conversion/TextSource.h"

#include <utility>

#include "conversion/FileName.h"
#include "conversion/NamedChannel.h"
#include "platform/Failure.h"

namespace vantrel {

TextSource::~TextSource() {
    try {
        close();
    } catch (...) {
    }
}

void TextSource::openForReading(std::string_view name) {
    if (isOpen()) fail(FileAlreadyOpen);
    openForReading(openNamedChannel(FileName(name), HostFile::Access::Read, devices_));
}

void TextSource::openForReading(std::unique_ptr<ByteChannel> channel,
                                const std::function<void()>* beforeWait) {
    if (isOpen()) fail(FileAlreadyOpen);
    reader_.start(*channel, beforeWait ? *beforeWait : devices_.showScreen, lineEnds_);
    channel_ = std::move(channel);
}

void TextSource::close() {
    const std::unique_ptr<ByteChannel> channel = std::move(channel_);
    reader_.stop();
    if (channel) channel->close();
}

}  // namespace vantrel
