// The system calls of a conversion with none of its work: reads SOURCE in blocks of 512 bytes
// (or of VANTREL_BLOCK_SIZE, where it is built with one) and, keeping pace with it, writes
// blocks of blanks of that size to TARGET until TARGET holds BYTES bytes, the last block short.
// What Vantrel takes beyond this is its own.
//
//   vantrel_io_floor SOURCE TARGET BYTES      (TARGET is created or emptied)

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

#ifndef VANTREL_BLOCK_SIZE
#define VANTREL_BLOCK_SIZE 512
#endif
constexpr std::size_t blockSize = VANTREL_BLOCK_SIZE;

[[noreturn]] void die(const char* what) {
    std::fprintf(stderr, "vantrel_io_floor: %s: %s\n", what, std::strerror(errno));
    std::exit(1);
}

void writeBlock(int fd, const char* bytes, std::size_t size) {
    if (::write(fd, bytes, size) != static_cast<ssize_t>(size)) die("write");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: vantrel_io_floor SOURCE TARGET BYTES\n");
        return 2;
    }
    const int source = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    if (source < 0) die(argv[1]);
    const int target = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (target < 0) die(argv[2]);
    const std::uint64_t total = std::stoull(argv[3]);
    struct stat info {};
    if (::fstat(source, &info) != 0) die("fstat");
    const auto sourceSize = static_cast<std::uint64_t>(info.st_size);

    static std::array<char, blockSize> in{};
    static std::array<char, blockSize> out{};
    out.fill(' ');
    std::uint64_t bytesIn = 0;
    std::uint64_t bytesOut = 0;
    // A block goes out once the input has come as far as a conversion's would have for it.
    auto due = [&] {
        std::uint64_t next = bytesOut + blockSize;
        return next <= total && next * sourceSize <= bytesIn * total;
    };
    for (;;) {
        ssize_t got = ::read(source, in.data(), in.size());
        if (got < 0) die("read");
        if (got == 0) break;
        bytesIn += static_cast<std::uint64_t>(got);
        for (; due(); bytesOut += blockSize) writeBlock(target, out.data(), out.size());
    }
    for (; bytesOut + blockSize <= total; bytesOut += blockSize) {
        writeBlock(target, out.data(), out.size());
    }
    if (bytesOut < total) writeBlock(target, out.data(), total - bytesOut);
    if (::close(target) != 0) die("close");
    ::close(source);
    return 0;
}
