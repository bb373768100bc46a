#include "platform/windows/ConsoleText.h"

#include <algorithm>

#include "platform/Failure.h"
#include "platform/Signals.h"
#include "text/CodePage437.h"

namespace vantrel::windows {
namespace {

void appendUnits(std::wstring& units, char32_t codePoint) {
    if (codePoint < 0x10000) {
        units += static_cast<wchar_t>(codePoint);
        return;
    }
    codePoint -= 0x10000;
    units += static_cast<wchar_t>(0xD800 + (codePoint >> 10));
    units += static_cast<wchar_t>(0xDC00 + (codePoint & 0x3FF));
}

}  // namespace

void ConsoleTextDecoder::decode(std::string_view bytes, std::wstring& units) {
    units.clear();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (text_ == ConsoleText::Cp437) {
            units += cp437::isControl(byte)
                         ? static_cast<wchar_t>(byte)
                         : static_cast<wchar_t>(utf8::decode(cp437::glyph(byte)).codePoint);
            continue;
        }
        const utf8::Decoder::Result result = decoder_.feed(byte);
        units.append(result.rejected, L'\xFFFD');
        if (result.outcome == utf8::Decoder::Outcome::Character) {
            appendUnits(units, result.codePoint);
        } else if (result.outcome == utf8::Decoder::Outcome::Invalid) {
            units += L'\xFFFD';
        }
    }
}

// The mode is the console's, which other programs share: it is changed for the one call.
void writeConsole(HANDLE console, std::wstring_view units) {
    DWORD mode = 0;
    const bool haveMode = GetConsoleMode(console, &mode) != 0;
    if (haveMode) {
        SetConsoleMode(console,
                       mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    }
    bool written = true;
    while (written && !units.empty()) {
        // A console takes at most about 64 KiB in one call.
        const auto piece = static_cast<DWORD>(std::min<std::size_t>(units.size(), 16384));
        DWORD done = 0;
        written = WriteConsoleW(console, units.data(), piece, &done, nullptr) && done > 0;
        units.remove_prefix(done);
    }
    if (haveMode) SetConsoleMode(console, mode);
    if (!written) {
        throwIfSignalled();
        fail(DeviceIoError);
    }
}

}  // namespace vantrel::windows
