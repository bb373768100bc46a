// Arbitrary bytes read as a source through TextSource, from a disk file by both line rules in the
// dialogue's 512-byte blocks and in blocks of 64 bytes, shorter than many lines, and from the
// keyboard a byte at a time: each gives exactly the lines of a
// plain reading of the whole byte string by its rule, no line holds NUL or 1Ah, and a line longer
// than 32,766 bytes is never returned but fails.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/FileName.h"
#include "conversion/TextSource.h"
#include "dialogue/NamedChannel.h"
#include "fuzz/FuzzCheck.h"
#include "platform/Failure.h"

namespace vantrel::fuzz {
namespace {

struct Reading {
    std::vector<std::string> lines;
    bool tooLong = false;  // the reading stopped at a line longer than a line may be
    friend bool operator==(const Reading&, const Reading&) = default;
};

// The line rules applied to the whole string at once, with no blocks and no bytes given back.
Reading plainReading(std::string_view bytes, LineEnds lineEnds) {
    bytes = bytes.substr(0, bytes.find('\x1a'));  // nothing from the first 1Ah on is data
    Reading reading;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::string line;
        while (at < bytes.size()) {
            char byte = bytes[at++];
            if (byte == '\0') continue;
            if (byte == '\n' && lineEnds == LineEnds::Any) break;
            bool afterLineFeed = !line.empty() && line.back() == '\n';
            if (byte == '\r' && !afterLineFeed) {
                if (at < bytes.size() && bytes[at] == '\n') ++at;
                break;
            }
            line += byte;
        }
        if (line.size() > TextSource::maxLineLength) {
            reading.tooLong = true;
            break;
        }
        reading.lines.push_back(line);
    }
    return reading;
}

Reading readThrough(const ConsoleDevices& devices, const std::string& name,
                    LineEnds lineEnds = LineEnds::Dos, std::size_t blockSize = dialogueBlockSize) {
    TextSource source(blockSize);
    source.setLineEnds(lineEnds);
    source.openForReading(openNamedChannel(FileName(name), HostFile::Access::Read, devices));
    Reading reading;
    try {
        while (!source.atEnd()) {
            const std::string_view line = source.readLine();
            require(line.find('\0') == std::string::npos && line.find('\x1a') == std::string::npos,
                    "a line holds neither NUL nor 1Ah");
            require(line.size() <= TextSource::maxLineLength, "no line is longer than 32,766");
            reading.lines.emplace_back(line);
        }
    } catch (const Failure& failure) {
        require(failure.code() == StringTooLong, "only a line too long fails");
        reading.tooLong = true;
        return reading;
    }
    bool pastEnd = false;
    try {
        source.readLine();
    } catch (const Failure& failure) {
        pastEnd = failure.code() == InputPastEnd;
    }
    require(pastEnd, "reading past the last line fails");
    source.close();
    return reading;
}

// One file for every run, rewritten each time. It is unlinked at once, so that no run leaves
// it behind, and stays open here; TextSource opens it anew by its name under /proc.
int scratchFd() {
    static const int fd = [] {
        const char* folder = std::getenv("TMPDIR");
        std::string pattern = std::string(folder ? folder : "/tmp") + "/vantrel-fuzz-XXXXXX";
        int made = ::mkstemp(pattern.data());
        require(made >= 0 && ::unlink(pattern.c_str()) == 0, "a scratch file can be made");
        return made;
    }();
    return fd;
}

std::string writeSource(std::string_view bytes) {
    int fd = scratchFd();
    require(::ftruncate(fd, 0) == 0, "the scratch file is emptied");
    for (off_t at = 0; !bytes.empty();) {
        ssize_t stored = ::pwrite(fd, bytes.data(), bytes.size(), at);
        require(stored > 0, "the scratch file takes the bytes");
        bytes.remove_prefix(static_cast<std::size_t>(stored));
        at += stored;
    }
    return "/proc/self/fd/" + std::to_string(fd);
}

}  // namespace
}  // namespace vantrel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vantrel;
    using namespace vantrel::fuzz;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Reading expected = plainReading(bytes, LineEnds::Dos);

    ConsoleDevices devices;
    const std::string file = writeSource(bytes);
    require(readThrough(devices, file) == expected, "the disk file reads by the Dos rule");
    const Reading byAny = plainReading(bytes, LineEnds::Any);
    require(readThrough(devices, file, LineEnds::Any) == byAny,
            "the disk file reads by the Any rule");
    require(readThrough(devices, file, LineEnds::Dos, 64) == expected &&
                readThrough(devices, file, LineEnds::Any, 64) == byAny,
            "the disk file reads by both rules in small blocks");

    std::size_t next = 0;
    devices.readKeyboard = [&]() -> std::optional<unsigned char> {
        if (next == bytes.size()) return std::nullopt;
        return static_cast<unsigned char>(bytes[next++]);
    };
    require(readThrough(devices, "KYBD:") == expected, "the keyboard reads by the rules");
    std::size_t endOfText = bytes.find('\x1a');
    require(endOfText == std::string_view::npos || next <= endOfText + 1,
            "nothing after the first 1Ah is taken from the keyboard");
    return 0;
}
