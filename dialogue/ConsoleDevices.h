#pragma once

#include <functional>
#include <optional>
#include <string_view>

namespace vantrel {

// How the devices that are the console are reached; the program's entry wires them.
struct ConsoleDevices {
    // SCRN: the bytes go through the console's byte rules.
    std::function<void(std::string_view)> writeScreen;
    // Brings the screen up to date; called before a read that may have to wait for its bytes (a
    // pipe, a device, the keyboard), so that the dots show what has been done meanwhile.
    std::function<void()> showScreen;
    // KYBD: the next raw byte from the keyboard; nothing when the input has ended.
    std::function<std::optional<unsigned char>()> readKeyboard;
    // CONS: standard output, raw and unbuffered, so the terminal itself acts on ANSI sequences;
    // the console shows what it holds first.
    std::function<void(std::string_view)> writeConsole;
};

}  // namespace vantrel
