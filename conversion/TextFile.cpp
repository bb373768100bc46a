/*
 * Runs one file slot through its states: closed, reading or writing. Opening by name picks a
 * channel for the device or host path, then hands it to the overload that starts the reader or the
 * writer on it. Written bytes reach the channel through the writer, and a failure there releases
 * the slot before the exception goes on to the caller.
 */
#include "conversion/TextFile.h"

#include <utility>

#include "conversion/ConsoleChannels.h"
#include "conversion/FileName.h"
#include "platform/Failure.h"
#include "platform/HostChannel.h"
#include "platform/HostFile.h"

namespace vantrel {

TextFile::~TextFile() {
    try {
        // The final flush can throw, and an exception leaving a destructor would end the program.
        close();
    } catch (...) {
    }
}

void TextFile::openForReading(std::string_view name) {
    if (isOpen()) fail(FileAlreadyOpen);
    openForReading(openChannel(FileName(name), Direction::Reading));
}

void TextFile::openForWriting(std::string_view name, const TextFile& source) {
    if (isOpen()) fail(FileAlreadyOpen);
    const FileName file(name);
    // Tested before openChannel, which may already create a file on the host.
    if (source.channel_ && source.channel_->denotes(file.hostPath())) fail(FileAlreadyOpen);
    openForWriting(openChannel(file, Direction::Writing));
}

void TextFile::openForReading(std::unique_ptr<ByteChannel> channel) {
    if (isOpen()) fail(FileAlreadyOpen);
    // Started before the slot takes the channel: if this throws, channel_ is still null and the
    // slot counts as closed.
    reader_.start(*channel, devices_.showScreen, lineEnds_);
    channel_ = std::move(channel);
    direction_ = Direction::Reading;
}

void TextFile::openForWriting(std::unique_ptr<ByteChannel> channel) {
    if (isOpen()) fail(FileAlreadyOpen);
    writer_.start(*channel);
    channel_ = std::move(channel);
    direction_ = Direction::Writing;
}

std::unique_ptr<ByteChannel> TextFile::openChannel(const FileName& name,
                                                   Direction direction) const {
    using Device = FileName::Device;
    const bool reading = direction == Direction::Reading;
    const auto access = reading ? HostFile::Access::Read : HostFile::Access::Write;
    switch (name.device()) {
    case Device::Keyboard:
        if (!reading) fail(BadFileMode);
        return std::make_unique<KeyboardChannel>(devices_);
    case Device::Screen:
        if (reading) fail(BadFileMode);
        return std::make_unique<ScreenChannel>(devices_);
    case Device::Console:
        if (reading) fail(BadFileMode);
        return std::make_unique<ConsoleChannel>(devices_);
    case Device::Printer:
        if (reading) fail(BadFileMode);
        break;
    case Device::SerialPort: break;
    case Device::None:
        if (!reading && !HostFile::identityOf(name.hostPath())) HostFile::create(name.hostPath());
        break;
    }
    return HostChannel::open(name.hostPath(), access);
}

void TextFile::writeThrough(std::string_view bytes) {
    // Checked outside the releasing wrapper, so a write in the wrong mode fails without closing a
    // source being read.
    if (direction_ != Direction::Writing) fail(BadFileMode);
    writeReleasingOnFailure([&] { writer_.writeThrough(bytes); });
}

void TextFile::spill() {
    writeReleasingOnFailure([&] { writer_.spill(); });
}

void TextFile::writeLine(std::string_view bytes) {
    write(bytes);
    write("\r\n");
}

template <typename Write>
void TextFile::writeReleasingOnFailure(Write&& write) {
    try {
        write();
    } catch (...) {
        // Trying again at the end of the run would only fail again: the file is released now
        // and keeps what the host stored.
        reset();
        throw;
    }
}

void TextFile::close() {
    if (direction_ == Direction::Writing) writeReleasingOnFailure([&] { writer_.flush(); });
    // Taken out of the slot so that reset leaves it closed even if the channel's own close then
    // throws; the local pointer still frees the channel. On a closed slot it is null and nothing
    // happens.
    const std::unique_ptr<ByteChannel> channel = std::move(channel_);
    reset();
    if (channel) channel->close();
}

void TextFile::reset() {
    direction_ = Direction::Closed;
    // Reader and writer are stopped before the channel they were started on is destroyed.
    reader_.stop();
    writer_.stop();
    channel_.reset();
}

}  // namespace vantrel
