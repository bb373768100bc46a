#include "conversion/TabExpander.h"

#include <algorithm>
#include <cstring>

#include "text/CharacterWidth.h"

namespace vantrel {

std::size_t TabExpander::columnsOf(std::string_view text) const {
    return utf8_ ? utf8::columnsOf(text) : text.size();
}

SlackText TabExpander::expand(SlackText text, std::size_t column) {
    const std::string_view line = text;
    std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return text;
    // Room for every byte from the first tab on being one, rather than a pass to count them: a
    // line comes in pieces of at most LineReader::maxLineLength bytes, so the room stays bounded.
    char* const output = output_.room(line.size() + (line.size() - tab) * (stops_ - 1));
    std::size_t size = 0;
    for (std::size_t start = 0;; start = tab + 1, tab = line.find('\t', start)) {
        const std::string_view run = line.substr(start, std::min(tab, line.size()) - start);
        std::memcpy(output + size, run.data(), run.size());
        size += run.size();
        if (tab == std::string_view::npos) break;
        column += columnsOf(run);
        const std::size_t blanks = stops_ - column % stops_;
        std::memset(output + size, ' ', blanks);
        size += blanks;
        column += blanks;
    }
    return output_.text(size);
}

}  // namespace vantrel
