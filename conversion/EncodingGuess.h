#pragma once

#include <cstddef>
#include <string_view>

#include "conversion/Transcoder.h"
#include "text/Utf8Validator.h"

namespace vantrel {

// The encoding that --from=auto takes a source to be in, from its bytes given in order: UTF-8
// when it starts with a byte order mark, or when it is valid UTF-8 throughout and holds a
// character of more than one byte; else code page 437, every byte as it is.
class EncodingGuess {
public:
    // The source's next bytes; false once the guess is settled whatever follows.
    bool feed(std::string_view bytes);
    // The guess on the bytes given: the whole source (a character cut short at their end is
    // invalid) or only its start (it may yet be whole).
    Encoding encoding(bool whole) const;

private:
    static constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

    std::size_t seen_ = 0;       // bytes given, as far as the byte order mark's length
    bool byteOrderMark_ = true;  // while the bytes seen begin one
    utf8::Validator validator_;
};

}  // namespace vantrel
