#include "conversion/MessageLine.h"

#include "text/Utf8.h"

namespace vantrel {
namespace {

// The length of the printable character at text[at], or 0 when that byte is to be escaped.
std::size_t printableAt(std::string_view text, std::size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) return byte >= 0x20 && byte != 0x7F ? 1 : 0;
    const utf8::Decoded decoded = utf8::decode(text.substr(at));
    if (decoded.status != utf8::Decoded::Status::Complete) return 0;
    // The C1 controls, and the line and paragraph separators, which end a line as LF does.
    const char32_t c = decoded.codePoint;
    return (c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029 ? 0 : decoded.length;
}

// One byte inside $'...': a letter escape where the shell has one, else three octal digits.
void appendEscape(std::string& text, unsigned char byte) {
    constexpr std::string_view codes = "\a\b\t\n\v\f\r";
    constexpr std::string_view letters = "abtnvfr";
    text += '\\';
    if (const std::size_t at = codes.find(static_cast<char>(byte)); at != std::string_view::npos) {
        text += letters[at];
        return;
    }
    text += static_cast<char>('0' + (byte >> 6));
    text += static_cast<char>('0' + ((byte >> 3) & 7));
    text += static_cast<char>('0' + (byte & 7));
}

}  // namespace

std::string quotedName(std::string_view name) {
    std::string text = "'";
    bool escaping = false;
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t length = printableAt(name, at);
        if (length == 0) {
            if (!escaping) text += "'$'";
            escaping = true;
            appendEscape(text, static_cast<unsigned char>(name[at++]));
            continue;
        }
        if (escaping) text += "''";  // ends the escapes and opens the quotes again
        escaping = false;
        if (name[at] == '\'') {
            text += "'\\''";
        } else {
            text += name.substr(at, length);
        }
        at += length;
    }
    return text += '\'';
}

std::string shownName(std::string_view name) {
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t length = printableAt(name, at);
        if (length == 0) return quotedName(name);
        at += length;
    }
    return name.empty() ? quotedName(name) : std::string(name);
}

std::string messageLine(std::string_view name, std::string_view text) {
    return std::string(messagePrefix)
        .append(shownName(name))
        .append(": ")
        .append(text)
        .append("\n");
}

std::string messageLine(std::string_view text) {
    return std::string(messagePrefix).append(text).append("\n");
}

}  // namespace vantrel
