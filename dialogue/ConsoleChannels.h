#pragma once

#include "dialogue/ConsoleDevices.h"
#include "platform/ByteChannel.h"

namespace vantrel {

// KYBD: the keyboard's raw bytes, one at a time; Ctrl+Z ends the data.
class KeyboardChannel final : public ByteChannel {
public:
    explicit KeyboardChannel(const ConsoleDevices& devices)
        : ByteChannel({.blocked = false, .endsAtCtrlZ = true, .mayWait = true}),
          devices_(devices) {}

    std::size_t read(char* into, std::size_t size) override;

private:
    const ConsoleDevices& devices_;
};

// SCRN: the bytes go through the console's byte rules, each piece as it comes.
class ScreenChannel final : public ByteChannel {
public:
    explicit ScreenChannel(const ConsoleDevices& devices)
        : ByteChannel({.blocked = false, .endsAtCtrlZ = true, .mayWait = false}),
          devices_(devices) {}

    void write(std::string_view bytes) override { devices_.writeScreen(bytes); }

private:
    const ConsoleDevices& devices_;
};

// CONS: standard output, each piece as it comes, through the console; Ctrl+Z is a byte.
class ConsoleChannel final : public ByteChannel {
public:
    explicit ConsoleChannel(const ConsoleDevices& devices)
        : ByteChannel({.blocked = false, .endsAtCtrlZ = false, .mayWait = true}),
          devices_(devices) {}

    void write(std::string_view bytes) override { devices_.writeConsole(bytes); }

private:
    const ConsoleDevices& devices_;
};

}  // namespace vantrel
