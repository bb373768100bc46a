#pragma once

#include <cstddef>
#include <string>

#include "platform/Keyboard.h"

namespace vantrel {

// Keys from input that is not a terminal, such as a pipe: each line, ended by LF or CR LF,
// gives its characters and then Enter. Valid UTF-8 is taken as code page 437 (a character the
// code page lacks is refused); a byte that is not valid UTF-8 is taken as itself. Fails with
// InputPastEnd when the input ends before the end of a line.
class LineKeyboard : public Keyboard {
public:
    // fd stays open for the object's life.
    explicit LineKeyboard(int fd) : fd_(fd) {}

    Key nextKey() override;
    std::optional<unsigned char> readByte() override;
    void discardTypeAhead() override;

private:
    void readLine();
    // Appends what the input has to buffer_; false at its end.
    bool readBlock();

    int fd_;
    std::string buffer_;
    std::size_t next_ = 0;        // the line's next byte in buffer_
    std::size_t contentEnd_ = 0;  // where the line's text ends, before CR LF or LF
    std::size_t lineEnd_ = std::string::npos;  // after its LF; npos while no line is read
};

}  // namespace vantrel
