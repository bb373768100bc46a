#include "conversion/StopBytes.h"

#include "text/VectorBytes.h"

namespace vantrel {

StopBytes::StopBytes(bool lineFeeds, bool ctrlZ)
    : bytes_{'\r', '\0', lineFeeds ? '\n' : '\r', ctrlZ ? '\x1a' : '\0'} {}

void StopBytes::mark(const char* text, std::size_t size, std::uint64_t* marks) const {
    // Held apart from the object, which a store to the marks might change as far as the compiler
    // knows, so that each is made a word of its own once rather than once for every 64 bytes.
    const auto [a, b, c, d] = bytes_;
    for (std::size_t word = 0; word * 64 < size; ++word) {
        std::uint64_t bits = 0;
        for (std::size_t step = 0; step < 64 / bytes16::size; ++step) {
            const bytes16::Word bytes = bytes16::load(text + word * 64 + step * bytes16::size);
            bits |= std::uint64_t{bytes16::equalTo(bytes, a, b, c, d)} << (step * bytes16::size);
        }
        marks[word] = bits;
    }
}

}  // namespace vantrel
