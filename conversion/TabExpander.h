#pragma once

#include <cstddef>
#include <string_view>
#include "conversion/LineSlack.h"
#include "conversion/Transcoder.h"

namespace vantrel {

// Writes each tab of a line as the blanks up to the next multiple of `stops` columns, as
// `expand -t` does, so that every viewer shows the line alike. Columns are what a viewer shows
// of the encoding: a byte each in code page 437, a character's own width in UTF-8.
class TabExpander {
public:
    TabExpander(std::size_t stops, Encoding encoding)
        : stops_(stops), utf8_(encoding == Encoding::Utf8) {}

    // The line itself when it holds no tab; else its text with the tabs expanded, valid until
    // the next call. `column`: where the line starts, for a piece of a line.
    SlackText expand(SlackText text, std::size_t column = 0);
    // The columns a viewer shows a text in.
    std::size_t columnsOf(std::string_view text) const;

private:
    std::size_t stops_;
    bool utf8_;
    SlackBuffer output_;
};

}  // namespace vantrel
