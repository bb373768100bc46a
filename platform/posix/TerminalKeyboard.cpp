#include "platform/posix/TerminalKeyboard.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Failure.h"
#include "platform/Signals.h"
#include "platform/posix/PosixSignals.h"

namespace vantrel {
namespace {

// A terminal sends the bytes of one key together; a byte that follows an ESC later than this
// was typed as a key of its own.
constexpr int escapeWaitMs = 50;

}  // namespace

std::optional<Key> TerminalKeyboard::nextKey() {
    terminal_.keepSuspendKey(true);
    decoder_.feed(terminal_.takeEarlyInput());
    for (;;) {
        if (std::optional<Key> key = decoder_.takeKey()) return *key;
        std::string bytes;
        const Read read = readInto(bytes, decoder_.pending() ? escapeWaitMs : -1);
        if (read == Read::TerminalChanged) return std::nullopt;
        // kill -INT while a reply is typed: the break key, as Ctrl+C is.
        if (read == Read::Break && takeBreakSignal()) return Key{Key::Kind::Break};
        if (read == Read::Nothing) decoder_.timeout();
        decoder_.feed(bytes);
    }
}

void TerminalKeyboard::discardTypeAhead() {
    ::tcflush(terminal_.fd(), TCIFLUSH);
    takeBreakSignal();  // a break from before the reply, as keys typed ahead of it
    terminal_.takeEarlyInput();
    rawInput_.clear();
    decoder_.clear();
}

bool TerminalKeyboard::awaitAnyKey() {
    terminal_.keepSuspendKey(true);
    decoder_.feed(terminal_.takeEarlyInput());
    std::string bytes;
    if (!decoder_.takeKey() && !decoder_.pending()) {
        Read read = Read::Break;
        while (read == Read::Break) {
            takeBreakSignal();  // not a key here: break checking is off
            read = readInto(bytes, -1);
        }
        if (read == Read::TerminalChanged) return false;
    }
    // The rest of the key's bytes; a change of the terminal meanwhile is for the next wait.
    while (readInto(bytes, escapeWaitMs) != Read::Nothing) {
        takeBreakSignal();
    }
    decoder_.clear();
    return true;
}

int TerminalKeyboard::readByte() {
    // Read as a file, the keyboard's Ctrl+Z is the end of the text, not a stop.
    terminal_.keepSuspendKey(false);
    rawInput_ += terminal_.takeEarlyInput();
    while (rawInput_.empty()) {
        const Read read = readInto(rawInput_, -1);
        if (read == Read::TerminalChanged) return terminalChanged;
        takeBreakSignal();  // a file's byte is read, not a key: a break is passed over
    }
    const auto byte = static_cast<unsigned char>(rawInput_.front());
    rawInput_.erase(0, 1);
    return byte;
}

TerminalKeyboard::Read TerminalKeyboard::readInto(std::string& bytes, int waitMs) {
    for (;;) {
        throwIfSignalled();
        if (breakSignalPending()) return Read::Break;
        pollfd ready{terminal_.fd(), POLLIN, 0};
        const int polled = ::poll(&ready, 1, waitMs);
        if (polled == 0) return Read::Nothing;
        if (polled < 0) {
            if (errno != EINTR) fail(DeviceIoError);
            throwIfSignalled();
            if (terminalSignalPending()) return Read::TerminalChanged;
            if (breakSignalPending()) return Read::Break;
            continue;
        }
        char block[4096];
        const ssize_t count = ::read(terminal_.fd(), block, sizeof block);
        if (count > 0) {
            bytes.append(block, static_cast<std::size_t>(count));
            return Read::Bytes;
        }
        const int error = count < 0 ? errno : 0;
        if (error == EINTR || error == EAGAIN) continue;
        throwIfSignalled();  // a terminal that hangs up also sends SIGHUP, the real cause
        fail(error == 0 || error == EIO ? InputPastEnd : DeviceIoError);
    }
}

}  // namespace vantrel
