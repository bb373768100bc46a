#include "conversion/LineReader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/ByteChannel.h"
#include "platform/Failure.h"

namespace vantrel {
namespace {

constexpr char endOfText = 0x1A;  // Ctrl+Z

// The first `byte` in [from, to), or `to`.
const char* find(const char* from, const char* to, char byte) {
    const void* found = std::memchr(from, byte, static_cast<std::size_t>(to - from));
    return found ? static_cast<const char*>(found) : to;
}

}  // namespace

void LineReader::start(ByteChannel& channel, const std::function<void()>& beforeWait,
                       LineEnds lineEnds) {
    try {
        // Once, so that reading a line never allocates.
        if (!line_) line_ = std::make_unique<char[]>(maxLineLength);
    } catch (const std::bad_alloc&) {
        fail(OutOfMemory);
    }
    stop();
    channel_ = &channel;
    beforeWait_ = channel.traits().mayWait && beforeWait ? &beforeWait : nullptr;
    endsAtCtrlZ_ = channel.traits().endsAtCtrlZ;
    rule_ = lineEnds;
}

void LineReader::stop() {
    channel_ = nullptr;
    beforeWait_ = nullptr;
    count_ = 0;
    position_ = 0;
    special_ = 0;
    end_ = false;
}

bool LineReader::atEndByLooking() {
    if (!channel_) fail(BadFileMode);
    if (nextByte() < 0) return true;
    --position_;  // given back: the next line starts with it
    return false;
}

std::string_view LineReader::readLineTheLongWay() {
    if (atEnd()) fail(InputPastEnd);
    return collectLine();
}

std::string_view LineReader::collectLine() {
    lineLength_ = 0;
    while (available()) {
        // The bytes up to the next line end, NUL or Ctrl+Z go into the line as one run.
        if (special_ < position_) special_ = firstSpecial(position_);
        const char* from = buffer_.data() + position_;
        const char* stop = findLineEnd(from, buffer_.data() + special_);
        append(from, stop);
        position_ = static_cast<std::size_t>(stop - buffer_.data());
        if (position_ == count_) continue;
        ++position_;
        if (*stop == '\0') continue;
        if (*stop == endOfText) {
            end_ = true;
            break;
        }
        if (*stop == '\n') break;  // found only by the Any rule
        // By the Dos rule an LF alone never ends a line, and a CR directly after one stays in it.
        if (lineLength_ > 0 && line_[lineLength_ - 1] == '\n') {
            append(stop, stop + 1);
            continue;
        }
        int next = nextByte();
        if (next >= 0 && next != '\n') --position_;
        break;
    }
    return {line_.get(), lineLength_};
}

const char* LineReader::findLineEnd(const char* from, const char* to) const {
    const std::size_t stop = nextLineEnd(static_cast<std::size_t>(from - buffer_.data()));
    return std::min(buffer_.data() + stop, to);
}

void LineReader::append(const char* from, const char* to) {
    const auto length = static_cast<std::size_t>(to - from);
    if (length > maxLineLength - lineLength_) fail(StringTooLong);
    std::memcpy(line_.get() + lineLength_, from, length);
    lineLength_ += length;
}

std::size_t LineReader::firstSpecial(std::size_t from) const {
    const char* begin = buffer_.data() + from;
    const char* end = find(begin, buffer_.data() + count_, '\0');
    if (endsAtCtrlZ_) end = find(begin, end, endOfText);
    return static_cast<std::size_t>(end - buffer_.data());
}

bool LineReader::available() {
    if (end_) return false;
    if (position_ == count_) {
        refill();
        if (count_ == 0) end_ = true;
    }
    return !end_;
}

int LineReader::nextByte() {
    if (!available()) return -1;
    int byte = static_cast<unsigned char>(buffer_[position_++]);
    if (byte == endOfText && endsAtCtrlZ_) {
        end_ = true;
        return -1;
    }
    return byte;
}

void LineReader::refill() {
    position_ = 0;
    if (beforeWait_) (*beforeWait_)();
    count_ = channel_->read(buffer_.data(), buffer_.size());
    special_ = firstSpecial(0);
    lineEnds_ = markLineEnds(buffer_.data(), rule_ == LineEnds::Any);
}

}  // namespace vantrel
