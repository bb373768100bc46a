#include "conversion/AnsiFile.h"

#include <utility>

#include "platform/Failure.h"

namespace vantrel {

AnsiFile::~AnsiFile() {
    try {
        close();
    } catch (...) {
    }
}

void AnsiFile::openForWriting(std::unique_ptr<ByteChannel> channel) {
    if (isOpen()) fail(FileAlreadyOpen);
    writer_.start(*channel);
    channel_ = std::move(channel);
    refused_ = false;
}

void AnsiFile::writeThrough(std::string_view bytes) {
    if (!isOpen()) fail(BadFileMode);
    writeReleasingOnFailure([&] { writer_.writeThrough(bytes); });
}

void AnsiFile::spill() {
    writeReleasingOnFailure([&] { writer_.spill(); });
}

template <typename Write>
void AnsiFile::writeReleasingOnFailure(Write&& write) {
    try {
        write();
    } catch (...) {
        // Trying again at the end of the run would only fail again: the file is released now
        // and keeps what the host stored.
        reset();
        refused_ = true;
        throw;
    }
}

void AnsiFile::flush() {
    if (isOpen()) writeReleasingOnFailure([&] { writer_.flush(); });
}

void AnsiFile::close() {
    flush();
    const std::unique_ptr<ByteChannel> channel = std::move(channel_);
    reset();
    if (!channel) return;
    try {
        channel->close();
    } catch (...) {
        refused_ = true;
        throw;
    }
}

void AnsiFile::reset() {
    writer_.stop();
    channel_.reset();
}

}  // namespace vantrel
