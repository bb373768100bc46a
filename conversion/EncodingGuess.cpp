#include "conversion/EncodingGuess.h"

#include <algorithm>

namespace vantrel {

bool EncodingGuess::feed(std::string_view bytes) {
    if (seen_ < byteOrderMark.size()) {
        const std::size_t compared = std::min(byteOrderMark.size() - seen_, bytes.size());
        byteOrderMark_ =
            byteOrderMark_ && bytes.substr(0, compared) == byteOrderMark.substr(seen_, compared);
        seen_ += compared;
        if (seen_ == byteOrderMark.size() && byteOrderMark_) return false;
    }
    return validator_.feed(bytes);
}

Encoding EncodingGuess::encoding(bool whole) const {
    if (seen_ == byteOrderMark.size() && byteOrderMark_) return Encoding::Utf8;
    return validator_.valid(whole) && validator_.heldMultibyte() ? Encoding::Utf8 : Encoding::Cp437;
}

}  // namespace vantrel
