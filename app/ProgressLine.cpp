#include "app/ProgressLine.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <utility>

#include "conversion/MessageLine.h"
#include "text/CharacterWidth.h"

namespace vantrel {
namespace {

// CR, then EL (ESC [ K): back to the start of the row and clear it to its end.
constexpr std::string_view eraseLine = "\r\x1b[K";

// A number of bytes as people read one: "512 bytes", "1.5 KiB", "152 MiB"; one decimal below
// 10 of a unit, rounded to the nearest.
std::string sizeText(std::uint64_t bytes) {
    if (bytes < 1024) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    constexpr std::array<std::string_view, 6> units = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    double value = static_cast<double>(bytes) / 1024;
    std::size_t unit = 0;
    // 1023.5 KiB would show as 1024 KiB: it is 1.0 MiB.
    for (; value >= 1023.5 && unit + 1 < units.size(); ++unit) value /= 1024;
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), value < 9.95 ? "%.1f %s" : "%.0f %s", value,
                  units[unit].data());
    return text.data();
}

// Cuts UTF-8 text to what a terminal shows in at most `columns` columns.
void cut(std::string& text, std::size_t columns) { text.resize(utf8::fittingBytes(text, columns)); }

}  // namespace

ProgressLine::ProgressLine(Output output, int fileCount, int width, Clock::time_point start)
    : output_(std::move(output)),
      fileCount_(fileCount),
      width_(static_cast<std::size_t>(std::max(width, 2) - 1)),
      start_(start) {}

void ProgressLine::startFile(std::string_view name, std::optional<std::uint64_t> size) {
    name_ = name == "-" ? "standard input" : shownName(name);
    size_ = size;
}

void ProgressLine::update(std::uint64_t bytesRead, Clock::time_point now) {
    if (now - start_ < delay || (drawnOnce_ && now - lastDrawn_ < interval)) return;
    std::string line(eraseLine.substr(0, 1));
    line.append(text(bytesRead)).append(eraseLine.substr(1));
    output_(line);
    lastDrawn_ = now;
    shown_ = true;
    drawnOnce_ = true;
}

void ProgressLine::erase() {
    if (!shown_) return;
    output_(eraseLine);
    shown_ = false;
}

std::string ProgressLine::text(std::uint64_t bytesRead) const {
    std::string line(messagePrefix);
    if (fileCount_ > 1) {
        line += std::to_string(filesDone_) + " of " + std::to_string(fileCount_) + " files done, ";
    }
    line += name_ + " ";
    if (size_ && *size_ > 0) {
        line += std::to_string(std::min<std::uint64_t>(bytesRead * 100 / *size_, 100)) + "%";
    } else {
        line += sizeText(bytesRead) + " read";
    }
    cut(line, width_);
    return line;
}

}  // namespace vantrel
