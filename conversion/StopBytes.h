#pragma once

#include <cstddef>
#include <cstdint>

namespace vantrel {

// The bytes of a source at which the line rules have to look: CR and NUL always, LF by the
// rule that ends lines with it, Ctrl+Z where it ends the data. Every other byte is text as it
// stands.
class StopBytes {
public:
    StopBytes(bool lineFeeds, bool ctrlZ);

    // Sets bit i % 64 of marks[i / 64] for each stop byte i of text[0, size) and clears it for
    // every other, sixteen bytes at a time. Reads text up to the next multiple of 64 bytes; the
    // marks of the bytes past `size` mean nothing.
    void mark(const char* text, std::size_t size, std::uint64_t* marks) const;

private:
    // CR, NUL, LF or CR again, Ctrl+Z or NUL again: always four to compare with.
    char bytes_[4];
};

}  // namespace vantrel
