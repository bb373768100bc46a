#include "conversion/TextFile.h"

#include "platform/Failure.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace vantrel {
namespace {

constexpr char endOfText = 0x1A;  // Ctrl+Z

// The first `byte` in [from, to), or `to`.
const char* find(const char* from, const char* to, char byte) {
    const void* found = std::memchr(from, byte, static_cast<std::size_t>(to - from));
    return found ? static_cast<const char*>(found) : to;
}

}  // namespace

TextFile::~TextFile() {
    try {
        close();
    } catch (...) {
    }
}

void TextFile::openForReading(std::string_view name) {
    if (isOpen()) fail(FileAlreadyOpen);
    FileName file(name);
    try {
        // Once, so that reading a line never allocates.
        if (!line_) line_ = std::make_unique<char[]>(maxLineLength);
    } catch (const std::bad_alloc&) {
        fail(OutOfMemory);
    }
    open(file, Direction::Reading);
}

void TextFile::openForWriting(std::string_view name, const TextFile& source) {
    if (isOpen()) fail(FileAlreadyOpen);
    FileName file(name);
    if (source.denotes(file)) fail(FileAlreadyOpen);
    open(file, Direction::Writing);
}

void TextFile::open(const FileName& name, Direction direction) {
    using Device = FileName::Device;
    bool reading = direction == Direction::Reading;
    switch (name.device()) {
    case Device::Keyboard:
        if (!reading) fail(BadFileMode);
        route_ = Route::Keyboard;
        mayWait_ = true;
        break;
    case Device::Screen:
        if (reading) fail(BadFileMode);
        route_ = Route::Screen;
        break;
    case Device::Console:
        if (reading) fail(BadFileMode);
        route_ = Route::Console;
        break;
    case Device::Printer:
        if (reading) fail(BadFileMode);
        openHost(name.hostPath(), direction);
        break;
    case Device::SerialPort:
        openHost(name.hostPath(), direction);
        break;
    case Device::None:
        if (!reading && !HostFile::identityOf(name.hostPath())) HostFile::create(name.hostPath());
        openHost(name.hostPath(), direction);
        break;
    }
    direction_ = direction;
    bufferedLimit_ = route_ == Route::Buffered && !reading ? blockSize : 0;
}

void TextFile::openHost(const std::string& path, Direction direction) {
    bool reading = direction == Direction::Reading;
    HostFile file =
        HostFile::open(path, reading ? HostFile::Access::Read : HostFile::Access::Write);
    HostFile::Status status = file.status();
    if (status.kind == HostFile::Kind::Directory) fail(PermissionDenied);
    route_ = status.kind == HostFile::Kind::CharacterDevice ? Route::Raw : Route::Buffered;
    discard_ = !reading && status.kind == HostFile::Kind::Regular;
    mayWait_ = status.kind != HostFile::Kind::Regular;
    identity_ = status.identity;
    path_ = path;
    file_ = std::move(file);
}

void TextFile::require(Direction direction) const {
    if (direction_ != direction) fail(BadFileMode);
}

bool TextFile::denotes(const FileName& name) const {
    if (!identity_ || name.hostPath().empty()) return false;
    std::optional<HostFile::Identity> identity = HostFile::identityOf(name.hostPath());
    return identity ? identity == identity_ : name.hostPath() == path_;
}

bool TextFile::atEndByLooking() {
    require(Direction::Reading);
    if (nextByte() < 0) return true;
    --position_;  // given back: the next line starts with it
    return false;
}

std::string_view TextFile::readLine() {
    if (atEnd()) fail(InputPastEnd);
    // Most lines end in a CR inside the buffer, with the byte after it there as well; they are
    // handed out from the buffer itself.
    if (special_ < position_) special_ = firstSpecial(position_);
    const char* end = buffer_.data() + count_;
    const char* from = buffer_.data() + position_;
    const char* stop = find(from, buffer_.data() + special_, '\r');
    if (stop + 1 < end && *stop == '\r' && (stop == from || stop[-1] != '\n')) {
        position_ = static_cast<std::size_t>(stop + 1 - buffer_.data());
        if (stop[1] == '\n') ++position_;
        return {from, static_cast<std::size_t>(stop - from)};
    }
    return collectLine();
}

std::string_view TextFile::collectLine() {
    lineLength_ = 0;
    while (available()) {
        // The bytes up to the next CR, NUL or Ctrl+Z go into the line as one run.
        if (special_ < position_) special_ = firstSpecial(position_);
        const char* from = buffer_.data() + position_;
        const char* stop = find(from, buffer_.data() + special_, '\r');
        append(from, stop);
        position_ = static_cast<std::size_t>(stop - buffer_.data());
        if (position_ == count_) continue;
        ++position_;
        if (*stop == '\0') continue;
        if (*stop == endOfText) {
            end_ = true;
            break;
        }
        // An LF alone never ends a line, and a CR directly after one stays in it.
        if (lineLength_ > 0 && line_[lineLength_ - 1] == '\n') {
            append(stop, stop + 1);
            continue;
        }
        int next = nextByte();
        if (next >= 0 && next != '\n') --position_;
        break;
    }
    return {line_.get(), lineLength_};
}

void TextFile::append(const char* from, const char* to) {
    const auto length = static_cast<std::size_t>(to - from);
    if (length > maxLineLength - lineLength_) fail(StringTooLong);
    std::memcpy(line_.get() + lineLength_, from, length);
    lineLength_ += length;
}

std::size_t TextFile::firstSpecial(std::size_t from) const {
    const char* begin = buffer_.data() + from;
    const char* end = find(begin, buffer_.data() + count_, '\0');
    // On a host character device a Ctrl+Z is just a byte.
    if (route_ != Route::Raw) end = find(begin, end, endOfText);
    return static_cast<std::size_t>(end - buffer_.data());
}

bool TextFile::available() {
    if (end_) return false;
    if (position_ == count_) {
        refill();
        if (count_ == 0) end_ = true;
    }
    return !end_;
}

int TextFile::nextByte() {
    if (!available()) return -1;
    int byte = static_cast<unsigned char>(buffer_[position_++]);
    if (byte == endOfText && route_ != Route::Raw) {
        end_ = true;
        return -1;
    }
    return byte;
}

void TextFile::refill() {
    position_ = 0;
    if (mayWait_ && devices_.showScreen) devices_.showScreen();
    if (route_ == Route::Keyboard) {
        std::optional<unsigned char> key = devices_.readKeyboard();
        if (key) buffer_[0] = static_cast<char>(*key);
        count_ = key ? 1 : 0;
    } else {
        // A device is read a byte at a time, so that nothing is taken from it beyond the bytes
        // used.
        count_ = file_.read(buffer_.data(), route_ == Route::Raw ? 1 : buffer_.size());
    }
    special_ = firstSpecial(0);
}

void TextFile::writeThrough(std::string_view bytes) {
    require(Direction::Writing);
    if (route_ != Route::Buffered) {
        deliver(bytes);
        return;
    }
    for (;;) {
        std::size_t taken = std::min(bytes.size(), buffer_.size() - count_);
        std::copy_n(bytes.data(), taken, buffer_.data() + count_);
        count_ += taken;
        bytes.remove_prefix(taken);
        if (bytes.empty()) return;
        writeOut();
    }
}

void TextFile::writeLine(std::string_view bytes) {
    write(bytes);
    write("\r\n");
}

void TextFile::writeOut() {
    deliver({buffer_.data(), count_});
    count_ = 0;
}

void TextFile::deliver(std::string_view bytes) {
    try {
        switch (route_) {
        case Route::Screen: devices_.writeScreen(bytes); break;
        case Route::Console: writeAll(devices_.consoleOutputFd, bytes); break;
        default:
            if (discard_) {
                file_.truncate();
                discard_ = false;
            }
            file_.write(bytes);
        }
    } catch (...) {
        // Trying again at the end of the run would only fail again: the file is released now
        // and keeps what the host stored.
        reset();
        throw;
    }
}

void TextFile::close() {
    if (direction_ == Direction::Writing && (count_ > 0 || discard_)) writeOut();
    HostFile file = std::move(file_);
    reset();
    file.close();
}

void TextFile::reset() {
    direction_ = Direction::Closed;
    file_ = HostFile();
    identity_.reset();
    path_.clear();
    count_ = 0;
    bufferedLimit_ = 0;
    position_ = 0;
    special_ = 0;
    end_ = false;
    discard_ = false;
    mayWait_ = false;
}

}  // namespace vantrel
