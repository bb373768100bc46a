#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vantrel {

// Where an open file's bytes come from or go: a host file, a device of the console, a standard
// stream. A channel only moves bytes; the line rules and the block buffer lie above it.
class ByteChannel {
public:
    // How the bytes are to be taken, fixed when the channel is opened.
    struct Traits {
        bool blocked;      // written in blocks; otherwise each piece goes out at once
        bool endsAtCtrlZ;  // a Ctrl+Z (1Ah) read ends the data; otherwise it is a byte
        bool mayWait;      // a read may wait for bytes to arrive: not a disk file
    };

    explicit ByteChannel(Traits traits) : traits_(traits) {}
    ByteChannel(const ByteChannel&) = delete;
    ByteChannel& operator=(const ByteChannel&) = delete;
    virtual ~ByteChannel() = default;

    const Traits& traits() const { return traits_; }

    // What a read that may wait returns, reading nothing, when a change of the terminal (a
    // resize, a stop, a continue) cuts the wait short: the caller shows the screen anew and
    // reads again.
    static constexpr std::size_t terminalChanged = static_cast<std::size_t>(-1);

    // Up to `size` bytes; 0 at the end of the data; terminalChanged. Fails with BadFileMode
    // unless the channel is read from.
    virtual std::size_t read(char* into, std::size_t size);
    // Hands over every byte, or fails. Fails with BadFileMode unless the channel is written to.
    virtual void write(std::string_view bytes);
    // Releases the channel; fails when the host reports that written data was lost.
    virtual void close() {}
    // True when the host path leads to what this channel reads or writes.
    virtual bool denotes(const std::string& /*hostPath*/) const { return false; }

private:
    Traits traits_;
};

}  // namespace vantrel
