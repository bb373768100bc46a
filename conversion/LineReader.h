#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

namespace vantrel {

class ByteChannel;

// What ends a source line: with Dos, a CR or a CR LF, while a lone LF stays inside its line;
// with Any, a lone LF as well, as Unix text ends its lines.
enum class LineEnds { Dos, Any };

// The source's line rules over a channel read in blocks of 512 bytes. A line ends at a CR,
// which takes an LF directly after it along; by the Dos rule an LF alone is text, and so is a CR
// directly after one, while by the Any rule an LF alone ends the line too. NUL bytes are skipped. A Ctrl+Z ends the data unless the channel takes it as a byte.
class LineReader {
public:
    static constexpr std::size_t blockSize = 512;
    static constexpr std::size_t maxLineLength = 32766;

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
    std::string_view readLine();

private:
    // atEnd() the long way: reads the next byte, refilling the buffer if need be, and gives it
    // back.
    bool atEndByLooking();
    // readLine() of a line that does not lie whole in the buffer.
    std::string_view collectLine();
    // Where the line that runs from `from` ends before `to`: its first CR, or by the Any rule
    // its first CR or LF; `to` when there is none.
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
    LineEnds lineEnds_ = LineEnds::Dos;
    std::array<char, blockSize> buffer_{};
    std::size_t count_ = 0;     // bytes in the buffer
    std::size_t position_ = 0;  // the next byte to read from it
    std::size_t special_ = 0;   // firstSpecial() as last found; looked for again once passed
    bool end_ = false;          // the data is exhausted; nothing more is read
    std::unique_ptr<char[]> line_;  // the line being read, maxLineLength bytes
    std::size_t lineLength_ = 0;
};

}  // namespace vantrel
