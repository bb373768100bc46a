#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "conversion/BlockBuffer.h"
#include "conversion/LineSlack.h"
#include "conversion/StopBytes.h"

namespace vantrel {

class ByteChannel;

// What ends a source line: with Dos, a CR or a CR LF, while a lone LF stays inside its line;
// with Any, a lone LF as well, as Unix text ends its lines.
enum class LineEnds { Dos, Any };

// What becomes of a line longer than LineReader::maxLineLength: the dialogue refuses it, the
// command line hands it out in pieces of at most that length.
enum class LongLines { Refused, InPieces };

// What the line rules kept out of a source's lines, so that it can be told.
struct Dropped {
    std::uint64_t nulBytes = 0;
    // The bytes after a Ctrl+Z that ended the data; 0 when nothing followed it, or none did.
    std::uint64_t bytesAfterCtrlZ = 0;
    // That Ctrl+Z stood where a line would have begun, not inside the last line handed out.
    bool ctrlZBeforeALine = false;
};

// The source's line rules over a channel read in blocks of the run's size. A line ends at a CR,
// which takes an LF directly after it along; by the Dos rule an LF alone is text, and so is a CR
// directly after one, while by the Any rule an LF alone ends the line too. NUL bytes are skipped. A
// Ctrl+Z ends the data unless the channel takes it as a byte.
class LineReader {
public:
    static constexpr std::size_t maxLineLength = 32766;

    // blockSize: a multiple of 64 bytes.
    explicit LineReader(std::size_t blockSize = dialogueBlockSize,
                        LongLines longLines = LongLines::Refused);

    // Reads from `channel` from its first byte on; `beforeWait`, when set, runs before every
    // read that may have to wait for its bytes, again after one that a change of the terminal
    // cut short. Both must outlive the reading.
    void start(ByteChannel& channel, const std::function<void()>& beforeWait,
               LineEnds lineEnds = LineEnds::Dos);
    void stop();

    // What the reading from the last start on has dropped; kept after stop().
    const Dropped& dropped() const { return dropped_; }
    // True when, by the Dos rule, the text read held LFs and not one CR: Unix text, read as one
    // line.
    bool heldOnlyLineFeeds() const { return lineFeeds_ == LineFeeds::Only; }

    // True when no further line can be read. Fails with BadFileMode when not reading. Inline
    // for the copy loop's sake: a byte waiting that is no Ctrl+Z means that a line is to come.
    bool atEnd() {
        return position_ < count_ && buffer_[position_] != endOfText ? false : atEndByLooking();
    }
    // The next line without its line end, or its first piece; valid until the next call.
    // Inline for the copy loop's sake. A line too long fails with StringTooLong unless it is
    // read in pieces.
    SlackText readLine() {
        std::string_view line;
        return SlackText(lineInBuffer(line) ? line : readLineTheLongWay());
    }
    // True when the text last handed out is a piece of a line that goes on: readMore() gives
    // the next.
    bool lineGoesOn() const { return goesOn_; }
    SlackText readMore();

private:
    static constexpr char endOfText = 0x1A;  // Ctrl+Z

    // Hands out the next line from the buffer itself when it lies there whole, free of NUL and
    // Ctrl+Z, with its line end and, after a CR, the byte that follows: almost every line.
    bool lineInBuffer(std::string_view& line) {
        const std::size_t stop = nextStop(position_);
        std::size_t next = stop + 1;
        if (stop == count_) return false;
        if (buffer_[stop] == '\r') {
            // By the Dos rule a CR directly after an LF is no line end; by the Any rule a line
            // end never comes after an LF.
            if (next == count_ || (stop > position_ && buffer_[stop - 1] == '\n')) return false;
            if (buffer_[next] == '\n') ++next;
        } else if (buffer_[stop] != '\n') {
            return false;  // a NUL or a Ctrl+Z
        }
        line = {buffer_.data() + position_, stop - position_};
        position_ = next;
        return true;
    }
    // Where the first stop byte from `from` on lies; count_ when there is none.
    std::size_t nextStop(std::size_t from) const {
        std::size_t word = from / 64;
        std::uint64_t marks = marks_[word] & (~std::uint64_t{0} << (from % 64));
        while (marks == 0) {
            if (++word * 64 >= count_) return count_;
            marks = marks_[word];
        }
        const std::size_t at = word * 64 + static_cast<std::size_t>(std::countr_zero(marks));
        return at < count_ ? at : count_;
    }
    // atEnd() the long way: reads the next byte, refilling the buffer if need be, and gives it
    // back.
    bool atEndByLooking();
    // readLine() of any line, such as one that runs past the bytes read.
    std::string_view readLineTheLongWay();
    // Reads the line, or the rest of it, into line_, a run of bytes at a time; `before` is the
    // byte before it in its line, 0 at the line's start.
    std::string_view collectLine(char before);
    // Appends the bytes from position_ up to `to` to the line; false when line_ is full and the
    // line goes on in another piece, failing when it is not read in pieces.
    bool take(std::size_t to);
    // Reads the next block into the buffer's second half, reading again after a change of the
    // terminal; the bytes read, 0 at the end of the data.
    std::size_t readBlock();
    // True when there are bytes to use, reading the next block when the buffer is used up.
    bool available() { return position_ < count_ || refill(); }
    // Reads the next block behind the bytes not used yet and marks the stops; false at the end
    // of the data.
    bool refill();
    int nextByte();  // -1 at the end of the data
    // Ends the data at the Ctrl+Z just read: nothing from there on is used. What follows it is
    // counted; on a channel read in blocks (a file, a pipe) by reading it to its end, for the
    // keyboard's typed Ctrl+Z is all that ends its data.
    void endData(bool beforeALine);
    // Notes whether a block of the text holds LFs, or a CR, which ends the watch.
    void watchLineFeeds(const char* bytes, std::size_t size);

    const std::size_t blockSize_;
    const LongLines longLines_;
    ByteChannel* channel_ = nullptr;
    const std::function<void()>* beforeWait_ = nullptr;
    bool endsAtCtrlZ_ = true;
    StopBytes stops_{false, true};
    // Two blocks and the slack: room for a block read behind the unused part of the one before,
    // so that a line that runs across them is still handed out from here when it is shorter
    // than a block. The slack is for a line that ends near their end.
    BlockBuffer<char> buffer_;
    std::size_t count_ = 0;  // where the bytes read end
    // The stop bytes of the buffer, as StopBytes marks them; one word more than the buffer's
    // bytes need, for a search that starts at its end.
    BlockBuffer<std::uint64_t> marks_;
    std::size_t position_ = 0;  // the next byte to use
    bool end_ = false;          // the data is exhausted; nothing more is read
    Dropped dropped_;
    // Whether the text has LFs and no CR; watched by the Dos rule only, until the first CR.
    enum class LineFeeds : std::uint8_t { Unwatched, None, Only } lineFeeds_ = LineFeeds::Unwatched;
    // The line being collected: maxLineLength bytes and the slack.
    std::unique_ptr<char[]> line_;
    std::size_t lineLength_ = 0;
    bool goesOn_ = false;  // line_ holds a piece of a line that goes on
};

}  // namespace vantrel
