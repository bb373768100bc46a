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

Key TerminalKeyboard::nextKey() {
    decoder_.feed(terminal_.takeEarlyInput());
    for (;;) {
        if (std::optional<Key> key = decoder_.takeKey()) return *key;
        if (!readInput(decoder_.pending() ? escapeWaitMs : -1)) decoder_.timeout();
    }
}

void TerminalKeyboard::discardTypeAhead() {
    ::tcflush(terminal_.fd(), TCIFLUSH);
    terminal_.takeEarlyInput();
    rawInput_.clear();
    decoder_.clear();
}

void TerminalKeyboard::awaitAnyKey() {
    decoder_.feed(terminal_.takeEarlyInput());
    if (!decoder_.takeKey() && !decoder_.pending()) readInput(-1);
    while (readInput(escapeWaitMs)) {
    }
    decoder_.clear();
}

std::optional<unsigned char> TerminalKeyboard::readByte() {
    rawInput_ += terminal_.takeEarlyInput();
    if (rawInput_.empty()) readInto(rawInput_, -1);
    const auto byte = static_cast<unsigned char>(rawInput_.front());
    rawInput_.erase(0, 1);
    return byte;
}

bool TerminalKeyboard::readInput(int waitMs) {
    std::string bytes;
    if (!readInto(bytes, waitMs)) return false;
    decoder_.feed(bytes);
    return true;
}

bool TerminalKeyboard::readInto(std::string& bytes, int waitMs) {
    for (;;) {
        throwIfSignalled();
        pollfd ready{terminal_.fd(), POLLIN, 0};
        const int polled = ::poll(&ready, 1, waitMs);
        if (polled == 0) return false;
        if (polled < 0) {
            if (errno != EINTR) fail(DeviceIoError);
            throwIfSignalled();
            actOnTerminalSignal();
            // Keys that came with an answer the terminal was asked for meanwhile.
            bytes += terminal_.takeEarlyInput();
            if (!bytes.empty()) return true;
            continue;
        }
        char block[4096];
        const ssize_t count = ::read(terminal_.fd(), block, sizeof block);
        if (count > 0) {
            bytes.append(block, static_cast<std::size_t>(count));
            return true;
        }
        const int error = count < 0 ? errno : 0;
        if (error == EINTR || error == EAGAIN) continue;
        throwIfSignalled();  // a terminal that hangs up also sends SIGHUP, the real cause
        fail(error == 0 || error == EIO ? InputPastEnd : DeviceIoError);
    }
}

}  // namespace vantrel
