#pragma once
// The command line's progress line on standard error: how far the current file is, as a share of
// its size or, where that is unknown, the bytes read ("152 MiB"), and of several files how many
// are done of all. It appears only once the work has lasted half a second, is redrawn at
// most five times a second, and is erased before any other text goes to standard error and at
// the end. It knows no terminal: the caller decides that standard error is one and hands it
// the time.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

class ProgressLine {
public:
    using Clock = std::chrono::steady_clock;
    using Output = std::function<void(std::string_view)>;

    static constexpr Clock::duration delay = std::chrono::milliseconds(500);
    static constexpr Clock::duration interval = std::chrono::milliseconds(200);

    // width: the terminal's columns; the line stays shorter, so that it never wraps.
    ProgressLine(Output output, int fileCount, int width, Clock::time_point start);

    // The next file starts; its size when known. A name of - is standard input.
    void startFile(std::string_view name, std::optional<std::uint64_t> size);
    void finishFile() { ++filesDone_; }
    // Redraws the line if it is due.
    void update(std::uint64_t bytesRead, Clock::time_point now);
    // Takes the line off the terminal, if it is on it; a later update draws it again.
    void erase();

private:
    std::string text(std::uint64_t bytesRead) const;

    Output output_;
    int fileCount_;
    std::size_t width_;
    Clock::time_point start_;
    Clock::time_point lastDrawn_{};
    int filesDone_ = 0;
    std::string name_;
    std::optional<std::uint64_t> size_;
    bool shown_ = false;
    bool drawnOnce_ = false;
};

}  // namespace vantrel
