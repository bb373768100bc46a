#pragma once

#include <cstddef>

#include "conversion/LineSlack.h"

namespace vantrel::test {

// Reads the lineSlack bytes after `text`, as the copy path may. A buffer that lacks them fails
// here under AddressSanitizer, for every text a test makes, not only where the copy path
// happens to move a short text near the buffer's end.
inline void readSlack(SlackText text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data()) + text.size();
    volatile unsigned char sink = 0;
    for (std::size_t i = 0; i < lineSlack; ++i) sink = sink ^ bytes[i];
}

}  // namespace vantrel::test
