/*
 * Hands over one keyboard byte per read, however large the buffer.
 */
#include "dialogue/ConsoleChannels.h"

#include <optional>

namespace vantrel {

std::size_t KeyboardChannel::read(char* into, std::size_t size) {
    // Checked first, so no key is taken and lost.
    if (size == 0) return 0;
    const std::optional<unsigned char> key = devices_.readKeyboard();
    if (!key) return 0;
    into[0] = static_cast<char>(*key);
    return 1;
}

}  // namespace vantrel
