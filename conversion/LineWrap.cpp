#include "conversion/LineWrap.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "text/CharacterWidth.h"
#include "text/Utf8.h"
#include "text/VectorBytes.h"

namespace vantrel {
namespace {

constexpr std::size_t wordSize = bytes16::size;
constexpr std::size_t runSize = 2 * wordSize;  // the bytes that tabsAhead() looks at

std::uint32_t tabsOfWord(const char* from) { return bytes16::equalTo(bytes16::load(from), '\t'); }

// Bit i set when the byte at+i of the text is a tab, for the next 32 bytes or as many as are
// left. From the last bytes of a text at least a word long, so nothing past its end is read.
std::uint32_t tabsAhead(std::string_view text, std::size_t at) {
    if (text.size() >= runSize) {
        const std::size_t from = std::min(at, text.size() - runSize);
        const char* const bytes = text.data() + from;
        return (tabsOfWord(bytes) | tabsOfWord(bytes + wordSize) << wordSize) >> (at - from);
    }
    if (text.size() >= wordSize) {
        // The whole text, by its first word and its last.
        const std::size_t last = text.size() - wordSize;
        return (tabsOfWord(text.data()) | tabsOfWord(text.data() + last) << last) >> at;
    }
    std::uint32_t tabs = 0;
    for (std::size_t i = at; i < text.size(); ++i) {
        if (text[i] == '\t') tabs |= 1U << (i - at);
    }
    return tabs;
}

}  // namespace

std::size_t LineWrap::overflowOfBytes(std::string_view line, std::size_t start) const {
    std::size_t column = 0;
    for (std::size_t at = start; at < line.size();) {
        // The bytes up to the next tab, up to 32 of them, at once: they are a column each.
        const std::uint32_t tabs = tabsAhead(line, at);
        const std::size_t plain = tabs == 0 ? std::min(line.size() - at, runSize)
                                            : static_cast<std::size_t>(std::countr_zero(tabs));
        if (column + plain > columns_) return at + (columns_ - column);
        column += plain;
        at += plain;
        if (tabs == 0) continue;
        const std::size_t next = nextTabStop(column);
        if (next > columns_ && at != start) return at;
        column = next;
        ++at;
    }
    return std::string_view::npos;
}

std::size_t LineWrap::overflowOfUtf8(std::string_view line, std::size_t start) const {
    std::size_t column = 0;
    for (std::size_t at = start; at < line.size();) {
        const auto byte = static_cast<unsigned char>(line[at]);
        std::size_t length = 1;
        std::size_t width = 1;
        if (byte == '\t') {
            width = nextTabStop(column) - column;
        } else if (byte >= 0x80) {
            const utf8::Decoded decoded = utf8::decode(line.substr(at));
            if (decoded.status == utf8::Decoded::Status::Complete) {
                length = decoded.length;
                width = static_cast<std::size_t>(utf8::columnsOf(decoded.codePoint));
            }
        }
        // A mark goes with its letter, wherever the letter goes.
        if (width != 0 && column + width > columns_ && at != start) return at;
        column += width;
        at += length;
    }
    return std::string_view::npos;
}

std::size_t LineWrap::tabsIn(SlackText line) {
    std::size_t tabs = 0;
    for (std::size_t at = 0; at < line.size(); at += wordSize) {
        std::uint32_t found = tabsOfWord(line.data() + at);
        if (line.size() - at < wordSize) found &= (std::uint32_t{1} << (line.size() - at)) - 1;
        // A bit at a time: tabs are few, and a popcount may be a call where the processor has none.
        for (; found != 0; found &= found - 1) ++tabs;
    }
    return tabs;
}

std::size_t LineWrap::lastBlank(std::string_view text) {
    std::size_t end = text.size();
    // A word at a time from the end: words run to tens of characters.
    for (; end >= wordSize; end -= wordSize) {
        const bytes16::Mask blanks =
            bytes16::equalTo(bytes16::load(text.data() + end - wordSize), ' ', '\t');
        if (blanks != 0)
            return end - wordSize + 31 - static_cast<std::size_t>(std::countl_zero(blanks));
    }
    while (end > 0 && text[end - 1] != ' ' && text[end - 1] != '\t') --end;
    return end == 0 ? std::string_view::npos : end - 1;
}

}  // namespace vantrel
