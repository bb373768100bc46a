#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "conversion/LineEndMarks.h"

namespace vantrel {

class ByteChannel;

// What ends a source line: with Dos, a CR or a CR LF, while a lone LF stays inside its line;
// with Any, a lone LF as well, as Unix text ends its lines.
enum class LineEnds { Dos, Any };

// The source's line rules over a channel read in blocks of 512 bytes. A line ends at a CR,
// which takes an LF directly after it along; by the Dos rule an LF alone is text, and so is a CR
// directly after one, while by the Any rule an LF alone ends the line too. NUL bytes are skipped. A
// Ctrl+Z ends the data unless the channel takes it as a byte.
class LineReader {
public:
    static constexpr std::size_t blockSize = 512;
    static constexpr std::size_t maxLineLength = 32766;
    static_assert(blockSize == markedBlockSize);

    // Reads from `channel` from its first byte on; `beforeWait`, when set, runs before every
    // read that may have to wait for its bytes. Both must outlive the reading.
    void start(ByteChannel& channel, const std::function<void()>& beforeWait,
               LineEnds lineEnds = LineEnds::Dos);
    void stop();

    // True when no further line can be read. Fails with BadFileMode when not reading.
    bool atEnd() {
        // Inline for the copy loop's sake. `special_` marks the next NUL or Ctrl+Z, never lies
        // past the bytes read and is 0 unless reading: a read position before it means that
        // some other byte is waiting, so a line is to come.
        return position_ < special_ ? false : atEndByLooking();
    }
    // The next line without its line end; valid until the next call.
    std::string_view readLine() {
        // Inline for the copy loop's sake: most lines end inside the block, before any NUL or
        // Ctrl+Z, with the byte after a CR there as well, and are handed out from the block
        // itself. By the Dos rule a CR directly after an LF is no line end; by the Any rule a
        // line end is never after an LF.
        if (position_ < special_) {
            const std::size_t stop = nextLineEnd(position_);
            if (stop < special_) {
                const std::string_view line(buffer_.data() + position_, stop - position_);
                if (buffer_[stop] == '\n') {
                    position_ = stop + 1;
                    return line;
                }
                if (stop + 1 < count_ && (stop == position_ || buffer_[stop - 1] != '\n')) {
                    position_ = stop + (buffer_[stop + 1] == '\n' ? 2 : 1);
                    return line;
                }
            }
        }
        return readLineTheLongWay();
    }

private:
    // atEnd() the long way: reads the next byte, refilling the buffer if need be, and gives it
    // back.
    bool atEndByLooking();
    // readLine() of any line, such as one that does not lie whole in the buffer.
    std::string_view readLineTheLongWay();
    std::string_view collectLine();
    // Where the first line end in the buffer lies, from `from` (before the block's end) on: a
    // CR, or by the Any rule a CR or an LF; the block size when there is none.
    std::size_t nextLineEnd(std::size_t from) const {
        std::size_t word = from / 64;
        std::uint64_t marks = lineEnds_[word] & (~std::uint64_t{0} << (from % 64));
        while (marks == 0) {
            if (++word == lineEnds_.size()) return blockSize;
            marks = lineEnds_[word];
        }
        return word * 64 + static_cast<std::size_t>(std::countr_zero(marks));
    }
    // Where the line that runs from `from` ends before `to`: nextLineEnd(), or `to`.
    const char* findLineEnd(const char* from, const char* to) const;
    // Appends to the line, failing when it would grow past the limit.
    void append(const char* from, const char* to);
    // Where the next NUL or data-ending Ctrl+Z in the buffer lies, from `from` on; the end of
    // the bytes when there is none.
    std::size_t firstSpecial(std::size_t from) const;
    // Refills the buffer when it is used up; false at the end of the data.
    bool available();
    int nextByte();  // -1 at the end of the data
    void refill();

    ByteChannel* channel_ = nullptr;
    const std::function<void()>* beforeWait_ = nullptr;
    bool endsAtCtrlZ_ = true;
    LineEnds rule_ = LineEnds::Dos;
    std::array<char, blockSize> buffer_{};
    std::size_t count_ = 0;     // bytes in the buffer
    std::size_t position_ = 0;  // the next byte to read from it
    std::size_t special_ = 0;   // firstSpecial() as last found; looked for again once passed
    // The buffer's line ends by the rule in force; past the bytes read they mean nothing.
    LineEndMarks lineEnds_{};
    bool end_ = false;              // the data is exhausted; nothing more is read
    std::unique_ptr<char[]> line_;  // the line being read, maxLineLength bytes
    std::size_t lineLength_ = 0;
};

}  // namespace vantrel
