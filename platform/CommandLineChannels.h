#pragma once
// The channels of the command line, where names are host paths taken as they are.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ByteChannel.h"
#include "platform/FileReplacement.h"
#include "platform/HostFile.h"

namespace vantrel {

// A source file or standard input, read in blocks, with its bytes counted as they are read. A
// regular file that ends before the size it had when opened has shrunk while being read, which
// fails: the end of its data is not known. One that a short read has taken to that size ends
// there, without a read that would return nothing.
class SourceChannel final : public ByteChannel {
public:
    // Fails for a directory, with the host's reason.
    static std::unique_ptr<SourceChannel> open(const std::string& path);
    static std::unique_ptr<SourceChannel> standardInput();

    std::size_t read(char* into, std::size_t size) override;
    void close() override { file_.close(); }

    const HostFile::Status& status() const { return status_; }
    // A regular file's bytes from where the reading stands to its end, given to `each` a
    // buffer's worth at a time until it returns false; the reading then stands where it stood.
    void lookAhead(std::span<char> buffer, const std::function<bool(std::string_view)>& each);
    // A stream's first bytes, of one read of up to `size`, which the reads then hand out
    // again first.
    std::string_view readFirst(std::size_t size);
    std::uint64_t bytesRead() const { return bytesRead_; }
    // Called after every read, with the bytes read so far.
    void onRead(std::function<void(std::uint64_t)> hook) { onRead_ = std::move(hook); }

private:
    SourceChannel(HostFile file, const HostFile::Status& status);
    std::size_t readFile(char* into, std::size_t size);

    HostFile file_;
    HostFile::Status status_;
    std::uint64_t bytesRead_ = 0;
    bool atEnd_ = false;          // the end of the data has been reached; nothing more is read
    std::vector<char> first_;     // the bytes of readFirst
    std::size_t firstTaken_ = 0;  // of them, those the reads have handed out
    std::function<void(std::uint64_t)> onRead_;
};

// The temporary file of a FileReplacement, written in blocks. Closing it does not put it in the
// target's place: that is the replacement's commit, once the whole conversion has succeeded.
class ReplacementChannel final : public ByteChannel {
public:
    explicit ReplacementChannel(FileReplacement& replacement)
        : ByteChannel({.blocked = true, .endsAtCtrlZ = false, .mayWait = false}),
          replacement_(replacement) {}

    void write(std::string_view bytes) override { replacement_.file().write(bytes); }
    void close() override { replacement_.finishWriting(); }

private:
    FileReplacement& replacement_;
};

}  // namespace vantrel
