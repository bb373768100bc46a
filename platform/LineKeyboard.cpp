#include "platform/LineKeyboard.h"

#ifndef _WIN32
#include <poll.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "platform/Failure.h"
#include "platform/Signals.h"
#include "text/CodePage437.h"
#include "text/Utf8.h"

namespace vantrel {
namespace {

bool isRegularFile(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

LineKeyboard::LineKeyboard(int fd) : fd_(fd), rewindable_(isRegularFile(fd)) {}

LineKeyboard::~LineKeyboard() { giveBack(); }

std::optional<Key> LineKeyboard::nextKey() {
    if (fill(1) == 0) fail(InputPastEnd);
    const char byte = buffer_[next_];
    if (byte == '\n' || byte == '\r') {
        // A CR ends the line only with the LF after it; the input must say which it is.
        if (byte == '\r' && fill(2) < 2) fail(InputPastEnd);
        if (byte == '\n' || buffer_[next_ + 1] == '\n') {
            next_ += byte == '\n' ? 1 : 2;
            giveBack();
            return Key{Key::Kind::Enter};
        }
    }
    // More is read only for a character begun and not complete: a writer that pauses after a
    // line must not keep that line waiting.
    auto waiting = [this] { return std::string_view(buffer_).substr(next_); };
    utf8::Decoded decoded = utf8::decode(waiting());
    while (decoded.status == utf8::Decoded::Status::Incomplete) {
        const std::size_t had = waiting().size();
        if (fill(had + 1) == had) break;
        decoded = utf8::decode(waiting());
    }
    if (decoded.status != utf8::Decoded::Status::Complete) {
        ++next_;
        return Key{Key::Kind::Character, static_cast<unsigned char>(byte)};
    }
    next_ += decoded.length;
    const std::optional<unsigned char> character = cp437::fromCodePoint(decoded.codePoint);
    return character ? Key{Key::Kind::Character, *character} : Key{Key::Kind::Refused};
}

int LineKeyboard::readByte() {
    if (fill(1) == 0) return inputEnded;
    return static_cast<unsigned char>(buffer_[next_++]);
}

// Nothing to discard: piped input holds replies prepared in advance, not keys typed by mistake,
// and once read from a pipe they cannot be told from those still to come.
void LineKeyboard::discardTypeAhead() {}

std::size_t LineKeyboard::fill(std::size_t count) {
    while (buffer_.size() - next_ < count) {
        buffer_.erase(0, next_);
        next_ = 0;
        if (!readBlock()) break;
    }
    return std::min(buffer_.size() - next_, count);
}

bool LineKeyboard::readBlock() {
    for (;;) {
        throwIfSignalled();
        char block[4096];
        // What cannot be set back is read a byte at a time, so that nothing is taken from it
        // beyond the bytes used.
        const ssize_t count = ::read(fd_, block, rewindable_ ? sizeof block : 1);
        if (count > 0) {
            buffer_.append(block, static_cast<std::size_t>(count));
            return true;
        }
        if (count == 0) return false;
        if (errno == EINTR) continue;
#ifndef _WIN32
        if (errno == EAGAIN) {
            // Another program may have left the shared input non-blocking.
            pollfd ready{fd_, POLLIN, 0};
            ::poll(&ready, 1, -1);
            continue;
        }
#endif
        fail(DeviceIoError);
    }
}

void LineKeyboard::giveBack() {
    if (!rewindable_ || next_ == buffer_.size()) return;
    const auto unread = static_cast<off_t>(buffer_.size() - next_);
    // Should the file refuse, the bytes stay here, where the keyboard still reads them.
    if (::lseek(fd_, -unread, SEEK_CUR) < 0) return;
    buffer_.clear();
    next_ = 0;
}

}  // namespace vantrel
