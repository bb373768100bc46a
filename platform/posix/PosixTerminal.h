#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/posix/FileDescriptor.h"

struct termios;

namespace vantrel {

// A terminal in raw mode for the object's life: no echo, no line editing, no signals from
// Ctrl+C or Ctrl+Backslash, no Ctrl+S/Ctrl+Q flow control; the suspend key (stty's susp) stops the
// process as in any program, and output processing stays as it was. The destructor gives back
// the modes it found, exactly.
class PosixTerminal {
public:
    struct Size {
        int rows;
        int columns;
        friend bool operator==(const Size&, const Size&) = default;
    };
    struct Position {
        int row;  // from 1
        int column;
        friend bool operator==(const Position&, const Position&) = default;
    };

    // The process's controlling terminal (/dev/tty), or nothing when it has none.
    static std::optional<FileDescriptor> openControllingTerminal();
    static bool isTerminal(int fd);
    // The size of the terminal that fd is, without taking it into raw mode; nothing when it does
    // not know its size.
    static std::optional<Size> sizeOf(int fd);

    // fd must be a terminal and stay open for the object's life. Fails with DeviceIoError when
    // its modes cannot be read or set.
    explicit PosixTerminal(int fd);
    ~PosixTerminal();
    PosixTerminal(const PosixTerminal&) = delete;
    PosixTerminal& operator=(const PosixTerminal&) = delete;

    int fd() const { return fd_; }

    // Gives the modes back, stops the process (stopProcess), and sets raw mode again once it is
    // continued, whatever the shell left meanwhile.
    void suspend();
    // Sets raw mode again, after a stop and continue that may have changed the modes behind
    // our back; true when they had been changed.
    bool retake();
    // Whether the suspend key stops the process (as it does at first) or arrives as its byte.
    void keepSuspendKey(bool kept);

    // Nothing when the terminal does not know its size.
    std::optional<Size> windowSize() const;

    // Asks the terminal where its cursor is and waits about a second for the answer; nothing
    // when none comes. Bytes that arrive with the answer are kept for takeEarlyInput. Fails
    // with DeviceIoError when the question cannot be written.
    std::optional<Position> cursorPosition();

    // The input that the cursor query read past, to be taken as keys, oldest first.
    std::string takeEarlyInput();

private:
    int fd_;
    std::unique_ptr<termios> saved_;
    std::unique_ptr<termios> raw_;
    std::string earlyInput_;
    bool suspendKey_ = true;
};

}  // namespace vantrel
