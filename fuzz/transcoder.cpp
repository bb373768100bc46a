// Arbitrary bytes as the text of source lines (cut at each LF), through the transcoder in
// every direction: UTF-8 written as UTF-8 is valid and unchanged where nothing was replaced; a
// code page 437 file gets no control byte the source did not hold; code page 437 text turned
// into UTF-8 and back is the same bytes with nothing replaced; the first replacement's place
// lies within its line; and the count is the number of replacement marks written.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "conversion/Transcoder.h"
#include "fuzz/FuzzCheck.h"
#include "text/Utf8.h"

namespace vantrel::fuzz {
namespace {

constexpr std::string_view replacementCharacter = "\xEF\xBF\xBD";

bool validUtf8(std::string_view text, std::size_t& characters) {
    characters = 0;
    while (!text.empty()) {
        const utf8::Decoded decoded = utf8::decode(text);
        if (decoded.status != utf8::Decoded::Status::Complete) return false;
        text.remove_prefix(decoded.length);
        ++characters;
    }
    return true;
}

std::size_t occurrences(std::string_view text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos;
         at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

std::array<std::size_t, 256> controlCounts(std::string_view text) {
    std::array<std::size_t, 256> counts{};
    for (char byte : text) {
        const auto code = static_cast<unsigned char>(byte);
        if (code < 0x20 || code == 0x7F) ++counts[code];
    }
    return counts;
}

void checkReplacement(const Transcoder& transcoder, std::uint64_t lines) {
    const auto& first = transcoder.firstReplacement();
    require(first.has_value() == (transcoder.replaced() != 0), "a first place iff a replacement");
    if (first)
        require(first->line >= 1 && first->line <= lines && first->column >= 1,
                "the first place lies in the text");
}

void run(std::string_view bytes) {
    Transcoder toUtf8(Encoding::Utf8, Encoding::Utf8);
    Transcoder toCp437(Encoding::Utf8, Encoding::Cp437);
    Transcoder there(Encoding::Cp437, Encoding::Utf8);
    Transcoder back(Encoding::Utf8, Encoding::Cp437);
    for (Transcoder* transcoder : {&toUtf8, &toCp437, &there, &back}) transcoder->startSource();
    std::uint64_t lines = 0;
    std::uint64_t marks = 0;
    std::uint64_t questionMarksAdded = 0;
    for (std::size_t start = 0; start <= bytes.size(); ++lines) {
        const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
        std::string_view line = bytes.substr(start, end - start);
        start = end + 1;
        const bool dropsMark = lines == 0 && line.starts_with("\xEF\xBB\xBF");
        const std::string_view text = dropsMark ? line.substr(3) : line;

        const std::uint64_t replacedBefore = toUtf8.replaced();
        const std::string utf8(toUtf8.convert(line));
        std::size_t characters = 0;
        require(validUtf8(utf8, characters), "UTF-8 written is valid");
        if (toUtf8.replaced() == replacedBefore)
            require(utf8 == text, "valid UTF-8 passes as it is");
        marks += occurrences(utf8, replacementCharacter) - occurrences(text, replacementCharacter);

        const std::string cp437(toCp437.convert(line));
        require(cp437.size() <= text.size(), "code page 437 text is never longer than its UTF-8");
        require(controlCounts(cp437) == controlCounts(text), "only the source's controls");
        questionMarksAdded += occurrences(cp437, "?") - occurrences(text, "?");

        const std::string glyphs(there.convert(line));
        require(there.replaced() == 0, "every code page 437 byte has a UTF-8 form");
        const std::uint64_t backBefore = back.replaced();
        // The first line's glyphs never begin with a byte order mark: EFh BBh BFh are three
        // code page 437 characters, none of them U+FEFF.
        require(back.convert(glyphs) == line, "code page 437 to UTF-8 and back is the same bytes");
        require(back.replaced() == backBefore, "and nothing is replaced on the way back");
    }
    require(toUtf8.replaced() == marks, "the count is the U+FFFD written");
    require(toCp437.replaced() == questionMarksAdded, "the count is the '?' written");
    for (const Transcoder* transcoder : {&toUtf8, &toCp437}) checkReplacement(*transcoder, lines);
}

}  // namespace
}  // namespace vantrel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vantrel::fuzz::run({reinterpret_cast<const char*>(data), size});
    return 0;
}
