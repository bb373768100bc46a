#pragma once

#include <string_view>

#include "text/Utf8.h"

namespace vantrel::utf8 {

// Whether a text, given in pieces of any size, is strict UTF-8 (the Decoder's rules) and whether
// it holds a character of more than one byte. Runs of ASCII are passed over a word at a time, so
// that a text is checked about as fast as it is read.
class Validator {
public:
    // The next piece of the text; false from the first byte on that shows it is not UTF-8.
    bool feed(std::string_view piece);
    // True while nothing shows the text not to be UTF-8; ended where it stands, a character cut
    // short by its end shows it.
    bool valid(bool ended) const { return valid_ && !(ended && decoder_.pending()); }
    bool heldMultibyte() const { return multibyte_; }

private:
    bool feedHeld(std::string_view piece, std::size_t& at);

    Decoder decoder_;  // a character that runs from one piece into the next
    bool valid_ = true;
    bool multibyte_ = false;
};

}  // namespace vantrel::utf8
