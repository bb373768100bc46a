#pragma once
// Text for a console in the characters its bytes stand for, written through WriteConsoleW: the
// console's output code page, which other programs share, is never changed, and escape
// sequences are acted on for the write alone.

#include <windows.h>

#include <string>
#include <string_view>

#include "platform/Output.h"
#include "text/Utf8.h"

namespace vantrel::windows {

// Turns bytes into UTF-16 a write at a time: UTF-8, whose character cut by the end of a write
// is finished by the next, or code page 437, whose control codes stay control codes. A byte of
// no UTF-8 character is U+FFFD.
class ConsoleTextDecoder {
public:
    explicit ConsoleTextDecoder(ConsoleText text = ConsoleText::Utf8) : text_(text) {}

    void setText(ConsoleText text) { text_ = text; }
    // The units of the bytes, in place of what `units` held.
    void decode(std::string_view bytes, std::wstring& units);

private:
    ConsoleText text_;
    utf8::Decoder decoder_;
};

// Writes the units to the console with virtual-terminal processing on for the write, and the
// mode it found given back at once; fails with DeviceIoError.
void writeConsole(HANDLE console, std::wstring_view units);

}  // namespace vantrel::windows
