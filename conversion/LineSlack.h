#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

namespace vantrel {

// Every text that the copy loop writes lies in a buffer that can be read this many bytes past
// the text's end. So a text no longer than this is copied by one move of this fixed size, never
// by a loop over its length.
inline constexpr std::size_t lineSlack = 128;

// A text followed by lineSlack bytes that may be read (what they hold means nothing). Only the
// buffers that keep that room make one: the line reader's and a SlackBuffer. Any piece of it is
// one too, as the room after the whole text is after every piece of it.
class SlackText {
public:
    operator std::string_view() const { return text_; }  // NOLINT(google-explicit-constructor)
    std::string_view view() const { return text_; }
    const char* data() const { return text_.data(); }
    std::size_t size() const { return text_.size(); }
    bool empty() const { return text_.empty(); }
    SlackText substr(std::size_t start, std::size_t count = std::string_view::npos) const {
        return SlackText(text_.substr(start, count));
    }

    friend bool operator==(const SlackText& text, std::string_view other) {
        return text.text_ == other;
    }

private:
    friend class LineReader;
    friend class SlackBuffer;
    explicit SlackText(std::string_view text) : text_(text) {}

    std::string_view text_;
};

// Room for one text at a time and the slack after it. Grown, never shrunk, so the texts after
// the longest cost no allocation.
class SlackBuffer {
public:
    // Where a text of up to `bytes` bytes is written; what the buffer held is lost.
    char* room(std::size_t bytes) {
        const std::size_t needed = bytes + lineSlack;
        if (bytes_.size() < needed) {
            bytes_.clear();
            bytes_.resize(std::max(needed, 2 * bytes_.capacity()));
        }
        room_ = bytes;
        return bytes_.data();
    }
    // The first `size` bytes of the room last asked for, no more than it.
    SlackText text(std::size_t size) const {
        return SlackText({bytes_.data(), std::min(size, room_)});
    }
    // A copy of `text`.
    SlackText copy(std::string_view text) {
        std::copy_n(text.data(), text.size(), room(text.size()));
        return this->text(text.size());
    }

private:
    std::vector<char> bytes_;
    std::size_t room_ = 0;
};

}  // namespace vantrel
