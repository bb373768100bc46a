#include "platform/LineKeyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/CodePage437.h"
#include "platform/Failure.h"
#include "platform/Signals.h"
#include "platform/Utf8.h"

namespace vantrel {

Key LineKeyboard::nextKey() {
    if (lineEnd_ == std::string::npos) readLine();
    if (next_ == contentEnd_) {
        buffer_.erase(0, lineEnd_);
        lineEnd_ = std::string::npos;
        return {Key::Kind::Enter};
    }
    const std::string_view rest(buffer_.data() + next_, contentEnd_ - next_);
    const utf8::Decoded decoded = utf8::decode(rest);
    if (decoded.status != utf8::Decoded::Status::Complete) {
        ++next_;
        return {Key::Kind::Character, static_cast<unsigned char>(rest[0])};
    }
    next_ += decoded.length;
    const std::optional<unsigned char> byte = cp437::fromCodePoint(decoded.codePoint);
    return byte ? Key{Key::Kind::Character, *byte} : Key{Key::Kind::Refused};
}

std::optional<unsigned char> LineKeyboard::readByte() {
    if (lineEnd_ != std::string::npos) {
        // A line whose keys are partly taken: the rest of it, line end included, comes as bytes.
        buffer_.erase(0, next_);
        lineEnd_ = std::string::npos;
    }
    if (buffer_.empty() && !readBlock()) return std::nullopt;
    const auto byte = static_cast<unsigned char>(buffer_.front());
    buffer_.erase(0, 1);
    return byte;
}

// Nothing to discard: piped input holds replies prepared in advance, not keys typed by mistake,
// and once read from a pipe they cannot be told from those still to come.
void LineKeyboard::discardTypeAhead() {}

void LineKeyboard::readLine() {
    std::size_t searched = 0;
    std::size_t newline = 0;
    while ((newline = buffer_.find('\n', searched)) == std::string::npos) {
        searched = buffer_.size();
        if (!readBlock()) fail(InputPastEnd);
    }
    next_ = 0;
    contentEnd_ = newline > 0 && buffer_[newline - 1] == '\r' ? newline - 1 : newline;
    lineEnd_ = newline + 1;
}

bool LineKeyboard::readBlock() {
    for (;;) {
        throwIfSignalled();
        char block[4096];
        const ssize_t count = ::read(fd_, block, sizeof block);
        if (count > 0) {
            buffer_.append(block, static_cast<std::size_t>(count));
            return true;
        }
        if (count == 0) return false;
        if (errno == EINTR) continue;
        if (errno == EAGAIN) {
            // Another program may have left the shared input non-blocking.
            pollfd ready{fd_, POLLIN, 0};
            ::poll(&ready, 1, -1);
            continue;
        }
        fail(DeviceIoError);
    }
}

}  // namespace vantrel
