#pragma once

#include <cstddef>

namespace vantrel {

// Every line that the copy loop writes lies in a buffer that can be read this many bytes from the
// line's start, however short the line: the line reader's and the transcoder's can. So a line no
// longer than this is copied by one move of this fixed size, never by a loop over its length.
inline constexpr std::size_t lineSlack = 128;

}  // namespace vantrel
