#include "conversion/LineReader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/ByteChannel.h"
#include "platform/Failure.h"

namespace vantrel {

LineReader::LineReader(std::size_t blockSize, LongLines longLines)
    : blockSize_(blockSize), longLines_(longLines) {}

void LineReader::start(ByteChannel& channel, const std::function<void()>& beforeWait,
                       LineEnds lineEnds) {
    // Once, so that reading a line never allocates.
    if (!line_) {
        buffer_.allocate(2 * blockSize_ + lineSlack);
        const std::size_t words = 2 * blockSize_ / 64 + 1;
        marks_.allocate(words);
        std::fill_n(marks_.data(), words, 0);
        try {
            line_ = std::make_unique<char[]>(maxLineLength + lineSlack);
        } catch (const std::bad_alloc&) {
            fail(OutOfMemory);
        }
    }
    stop();
    dropped_ = {};
    lineFeeds_ = lineEnds == LineEnds::Dos ? LineFeeds::None : LineFeeds::Unwatched;
    channel_ = &channel;
    beforeWait_ = channel.traits().mayWait && beforeWait ? &beforeWait : nullptr;
    endsAtCtrlZ_ = channel.traits().endsAtCtrlZ;
    stops_ = StopBytes(lineEnds == LineEnds::Any, endsAtCtrlZ_);
}

void LineReader::stop() {
    channel_ = nullptr;
    beforeWait_ = nullptr;
    count_ = 0;
    position_ = 0;
    end_ = false;
    goesOn_ = false;
}

bool LineReader::atEndByLooking() {
    if (!channel_) fail(BadFileMode);
    if (nextByte() < 0) return true;
    --position_;  // given back: the next line starts with it
    return false;
}

std::string_view LineReader::readLineTheLongWay() {
    if (atEnd()) fail(InputPastEnd);
    // A line that runs past the bytes read, or a CR last among them, and fewer of them than a
    // block: the next block is read in behind, and the line most likely lies whole there.
    const std::size_t stop = nextStop(position_);
    const bool runsPast = stop == count_ || (stop + 1 == count_ && buffer_[stop] == '\r');
    std::string_view line;
    if (runsPast && count_ - position_ <= blockSize_ && refill() && lineInBuffer(line)) return line;
    return collectLine('\0');
}

SlackText LineReader::readMore() {
    if (!goesOn_) fail(InputPastEnd);
    goesOn_ = false;
    return SlackText(collectLine(line_[lineLength_ - 1]));
}

std::string_view LineReader::collectLine(char before) {
    lineLength_ = 0;
    while (available()) {
        // The bytes up to the next stop go into the line as one run.
        const std::size_t stop = nextStop(position_);
        if (!take(stop)) break;
        if (stop == count_) continue;
        const char byte = buffer_[position_++];
        if (byte == '\0') {
            ++dropped_.nulBytes;
            continue;
        }
        if (byte == endOfText) {
            endData(false);
            break;
        }
        if (byte == '\n') break;  // a stop only by the Any rule
        // By the Dos rule an LF alone never ends a line, and a CR directly after one stays in it.
        if ((lineLength_ > 0 ? line_[lineLength_ - 1] : before) == '\n') {
            --position_;
            if (!take(stop + 1)) break;
            continue;
        }
        const int next = nextByte();
        if (next >= 0 && next != '\n') --position_;
        break;
    }
    return {line_.get(), lineLength_};
}

bool LineReader::take(std::size_t to) {
    std::size_t length = to - position_;
    if (length > maxLineLength - lineLength_) {
        if (longLines_ == LongLines::Refused) fail(StringTooLong);
        length = maxLineLength - lineLength_;
        goesOn_ = true;
    }
    std::memcpy(line_.get() + lineLength_, buffer_.data() + position_, length);
    lineLength_ += length;
    position_ += length;
    return !goesOn_;
}

bool LineReader::refill() {
    if (end_) return false;
    // The bytes not used yet go just before the second half of the buffer, and every block is
    // read into that half: one place, aligned, as the host copies fastest.
    const std::size_t kept = count_ - position_;
    std::memmove(buffer_.data() + blockSize_ - kept, buffer_.data() + position_, kept);
    position_ = blockSize_ - kept;
    count_ = blockSize_;
    const std::size_t got = readBlock();
    if (lineFeeds_ != LineFeeds::Unwatched) watchLineFeeds(buffer_.data() + blockSize_, got);
    count_ = blockSize_ + got;
    const std::size_t marked = position_ / 64 * 64;
    stops_.mark(buffer_.data() + marked, count_ - marked, marks_.data() + marked / 64);
    end_ = got == 0;
    return !end_;
}

int LineReader::nextByte() {
    if (!available()) return -1;
    const char byte = buffer_[position_++];
    if (byte == endOfText && endsAtCtrlZ_) {
        endData(true);  // only ever read where a line would begin: before one, or after a CR
        return -1;
    }
    return static_cast<unsigned char>(byte);
}

std::size_t LineReader::readBlock() {
    std::size_t got = ByteChannel::terminalChanged;
    while (got == ByteChannel::terminalChanged) {
        if (beforeWait_) (*beforeWait_)();
        got = channel_->read(buffer_.data() + blockSize_, blockSize_);
    }
    return got;
}

void LineReader::endData(bool beforeALine) {
    dropped_.ctrlZBeforeALine = beforeALine;
    dropped_.bytesAfterCtrlZ = count_ - position_;
    end_ = true;
    count_ = position_;
    if (!channel_->traits().blocked) return;
    // The block's half of the buffer holds nothing that is still to be used.
    while (const std::size_t got = readBlock()) dropped_.bytesAfterCtrlZ += got;
}

void LineReader::watchLineFeeds(const char* bytes, std::size_t size) {
    // Whatever follows a Ctrl+Z is no part of the text.
    if (endsAtCtrlZ_) {
        if (const void* end = std::memchr(bytes, endOfText, size)) {
            size = static_cast<std::size_t>(static_cast<const char*>(end) - bytes);
        }
    }
    if (std::memchr(bytes, '\r', size) != nullptr) {
        lineFeeds_ = LineFeeds::Unwatched;
    } else if (std::memchr(bytes, '\n', size) != nullptr) {
        lineFeeds_ = LineFeeds::Only;
    }
}

}  // namespace vantrel
