#pragma once

#include "conversion/ConsoleDevices.h"
#include "conversion/FileName.h"
#include "platform/HostFile.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

// One file slot: the source, read line by line, or the ANSI file, written through a block
// buffer. Closed until opened; closing it again does nothing.
class TextFile {
public:
    static constexpr std::size_t blockSize = 512;
    static constexpr std::size_t maxLineLength = 32766;

    explicit TextFile(const ConsoleDevices& devices) : devices_(devices) {}
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;
    // Closes quietly: what is still buffered is written out if the host takes it.
    ~TextFile();

    void openForReading(std::string_view name);
    // Fails with FileAlreadyOpen, creating and changing nothing, when the name denotes the
    // open `source`. A missing file is created empty; an existing one keeps its contents until
    // the first block is written out.
    void openForWriting(std::string_view name, const TextFile& source);

    // True when no further line can be read.
    bool atEnd() {
        // Inline for the copy loop's sake. `special_` marks the next NUL or Ctrl+Z, never lies
        // past the bytes read and is 0 unless reading: a read position before it means that
        // some other byte is waiting, so a line is to come.
        return position_ < special_ ? false : atEndByLooking();
    }
    // The next line without its line end; valid until the next call.
    std::string_view readLine();

    void write(std::string_view bytes) {
        // Inline for the copy loop's sake: almost every piece fits in the buffer as it stands.
        if (count_ + bytes.size() < bufferedLimit_) {
            std::copy_n(bytes.data(), bytes.size(), buffer_.data() + count_);
            count_ += bytes.size();
            return;
        }
        writeThrough(bytes);
    }
    void writeLine(std::string_view bytes);

    // Writes out what is buffered, then releases the file. A write-out that fails releases the
    // file at once, keeping what the host stored, and then fails.
    void close();
    bool isOpen() const { return direction_ != Direction::Closed; }

private:
    enum class Direction { Closed, Reading, Writing };
    // Through the block buffer; a transfer at a time on a host character device; or to one of
    // the console's devices.
    enum class Route { Buffered, Raw, Keyboard, Screen, Console };

    void open(const FileName& name, Direction direction);
    void openHost(const std::string& path, Direction direction);
    void require(Direction direction) const;
    bool denotes(const FileName& name) const;
    // atEnd() the long way: reads the next byte, refilling the buffer if need be, and gives it
    // back.
    bool atEndByLooking();
    // readLine() of a line that does not lie whole in the buffer.
    std::string_view collectLine();
    // Appends to the line, failing when it would grow past the limit.
    void append(const char* from, const char* to);
    // Where the next NUL or data-ending Ctrl+Z in the buffer lies, from `from` on; the end of
    // the bytes when there is none.
    std::size_t firstSpecial(std::size_t from) const;
    // Refills the buffer when it is used up; false at the end of the data.
    bool available();
    int nextByte();  // -1 at the end of the data
    void refill();
    // write() of what does not simply fit in the buffer, or goes elsewhere.
    void writeThrough(std::string_view bytes);
    void writeOut();
    void deliver(std::string_view bytes);
    void reset();

    const ConsoleDevices& devices_;
    Direction direction_ = Direction::Closed;
    Route route_ = Route::Buffered;
    HostFile file_;
    std::optional<HostFile::Identity> identity_;
    std::string path_;
    std::array<char, blockSize> buffer_{};
    std::size_t count_ = 0;     // bytes in the buffer
    // The block size while writing through the buffer, otherwise 0: write() then takes a piece
    // straight into the buffer when the piece leaves room after it.
    std::size_t bufferedLimit_ = 0;
    std::size_t position_ = 0;  // the next byte to read from it
    std::size_t special_ = 0;   // firstSpecial() as last found; looked for again once passed
    bool end_ = false;          // the data is exhausted; nothing more is read
    bool discard_ = false;      // the earlier contents are still to be cut away
    bool mayWait_ = false;      // reading may wait for bytes to arrive: not a disk file
    std::unique_ptr<char[]> line_;  // the line being read, maxLineLength bytes
    std::size_t lineLength_ = 0;
};

}  // namespace vantrel
