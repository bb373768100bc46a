#include "platform/posix/PosixTerminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <string_view>
#include <utility>

#include "platform/Failure.h"
#include "platform/Output.h"
#include "platform/Signals.h"
#include "platform/posix/PosixSignals.h"

namespace vantrel {
namespace {

constexpr std::chrono::milliseconds answerWait{1000};

bool setModes(int fd, const termios& modes) {
    while (::tcsetattr(fd, TCSANOW, &modes) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

struct Report {
    std::size_t start;
    std::size_t length;
    PosixTerminal::Position position;
};

// Finds a complete cursor position report, ESC [ row ; column R, among other input.
std::optional<Report> findReport(std::string_view bytes) {
    for (std::size_t start = bytes.find("\x1b["); start != std::string_view::npos;
         start = bytes.find("\x1b[", start + 1)) {
        const char* next = bytes.data() + start + 2;
        const char* const end = bytes.data() + bytes.size();
        auto number = [&](char terminator) -> std::optional<int> {
            unsigned value = 0;
            auto [after, error] = std::from_chars(next, end, value);
            if (error != std::errc() || after == end || *after != terminator || value > 9999) {
                return std::nullopt;
            }
            next = after + 1;
            return static_cast<int>(value);
        };
        const std::optional<int> row = number(';');
        const std::optional<int> column = row ? number('R') : std::nullopt;
        if (row && column) {
            return Report{
                start, static_cast<std::size_t>(next - bytes.data()) - start, {*row, *column}};
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<FileDescriptor> PosixTerminal::openControllingTerminal() {
    FileDescriptor tty(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!tty) return std::nullopt;
    return tty;
}

bool PosixTerminal::isTerminal(int fd) { return ::isatty(fd) == 1; }

PosixTerminal::PosixTerminal(int fd)
    : fd_(fd), saved_(std::make_unique<termios>()), raw_(std::make_unique<termios>()) {
    if (::tcgetattr(fd_, saved_.get()) != 0) fail(DeviceIoError);
    *raw_ = *saved_;
    termios& raw = *raw_;
    // ICRNL and the like off, so Enter arrives as the CR it sends; ISTRIP off, for UTF-8;
    // BRKINT off, so a line break is no SIGINT.
    raw.c_iflag &= ~tcflag_t(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
    // IEXTEN off, so Ctrl+V and Ctrl+O arrive instead of being taken by the line discipline.
    raw.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | IEXTEN);
    // ISIG stays for the suspend key alone, as the user set it: Ctrl+C and Ctrl+Backslash
    // arrive as keys. NOFLSH: a stop cuts no output short in the middle of a sequence.
    raw.c_lflag |= NOFLSH;
    raw.c_cc[VINTR] = _POSIX_VDISABLE;
    raw.c_cc[VQUIT] = _POSIX_VDISABLE;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (!setModes(fd_, raw)) fail(DeviceIoError);
}

PosixTerminal::~PosixTerminal() { setModes(fd_, *saved_); }

void PosixTerminal::suspend() {
    setModes(fd_, *saved_);
    stopProcess();
    retake();
}

bool PosixTerminal::retake() {
    termios modes = *raw_;
    if (!suspendKey_) modes.c_cc[VSUSP] = _POSIX_VDISABLE;
    termios found{};
    const bool changed = ::tcgetattr(fd_, &found) != 0 || found.c_iflag != modes.c_iflag ||
                         found.c_oflag != modes.c_oflag || found.c_cflag != modes.c_cflag ||
                         found.c_lflag != modes.c_lflag ||
                         !std::equal(found.c_cc, found.c_cc + NCCS, modes.c_cc);
    if (!setModes(fd_, modes)) fail(DeviceIoError);
    return changed;
}

void PosixTerminal::keepSuspendKey(bool kept) {
    if (kept == suspendKey_) return;
    suspendKey_ = kept;
    retake();
}

std::optional<PosixTerminal::Size> PosixTerminal::windowSize() const { return sizeOf(fd_); }

std::optional<PosixTerminal::Size> PosixTerminal::sizeOf(int fd) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
        return std::nullopt;
    }
    return Size{size.ws_row, size.ws_col};
}

std::optional<PosixTerminal::Position> PosixTerminal::cursorPosition() {
    writeAll(fd_, "\x1b[6n");  // DSR 6: the terminal answers with a position report
    const auto deadline = std::chrono::steady_clock::now() + answerWait;
    std::string received;
    for (;;) {
        if (std::optional<Report> report = findReport(received)) {
            earlyInput_ += received.erase(report->start, report->length);
            return report->position;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd ready{fd_, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno == EINTR) {
            throwIfSignalled();
            continue;
        }
        if (polled <= 0) break;
        char block[256];
        const ssize_t count = ::read(fd_, block, sizeof block);
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) {
            throwIfSignalled();
            continue;
        }
        // The end of input or an error: the keyboard's next read meets it again.
        if (count <= 0) break;
        received.append(block, static_cast<std::size_t>(count));
    }
    earlyInput_ += received;
    return std::nullopt;
}

std::string PosixTerminal::takeEarlyInput() { return std::exchange(earlyInput_, {}); }

}  // namespace vantrel
