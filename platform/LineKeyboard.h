#pragma once

#include <cstddef>
#include <string>

#include "platform/Keyboard.h"

namespace vantrel {

// Keys from input that is not a terminal, such as a pipe: each line, ended by LF or CR LF,
// gives its characters and then Enter. Valid UTF-8 is taken as code page 437 (a character the
// code page lacks is refused); a byte that is not valid UTF-8 is taken as itself. Keys are
// handed out as the bytes come, so a line of any length needs no more than a block of memory.
// Nothing past the bytes used is taken from the input: a regular file is read in blocks and set
// back after each line and when the keyboard goes, anything else is read a byte at a time, so
// that whatever reads the input next (/dev/stdin as a source, the next program) gets the rest
// whole. Fails with InputPastEnd when the input ends before the end of a line.
class LineKeyboard : public Keyboard {
public:
    // fd stays open for the object's life.
    explicit LineKeyboard(int fd);
    ~LineKeyboard() override;
    LineKeyboard(const LineKeyboard&) = delete;
    LineKeyboard& operator=(const LineKeyboard&) = delete;

    std::optional<Key> nextKey() override;
    int readByte() override;
    void discardTypeAhead() override;
    bool typedByAPerson() const override { return false; }

private:
    // Reads until `count` bytes are waiting, or the input ends; the bytes that are waiting.
    std::size_t fill(std::size_t count);
    // Appends what the input has to buffer_; false at its end.
    bool readBlock();
    // Sets a regular file back to just after the bytes taken, and forgets the rest.
    void giveBack();

    int fd_;
    bool rewindable_;  // a regular file, which can be set back
    std::string buffer_;
    std::size_t next_ = 0;  // the next byte in buffer_; those before it are taken
};

}  // namespace vantrel
