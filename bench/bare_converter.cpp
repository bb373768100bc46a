// The least that converting the benchmark's sources can cost: their CR LF lines into the same
// ANSI file, with the same reads and writes (of 512 bytes, the dialogue's blocks, or of the
// command line's large blocks when built with VANTREL_BLOCK_SIZE), and nothing else a conversion
// has to do (no NUL, Ctrl+Z or lone LF, no line longer than a block, no failure handled, no
// progress). Its time above the floor's is the price of the per-line work itself on the
// machine, which Vantrel's copy loop can approach but not pass.
//
//   vantrel_bare_converter SOURCE TARGET      (TARGET is created or emptied)

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#ifndef VANTREL_BLOCK_SIZE
#define VANTREL_BLOCK_SIZE 512
#endif
constexpr std::size_t blockSize = VANTREL_BLOCK_SIZE;
constexpr std::string_view colours[7] = {"\x1b[37m", "\x1b[31m", "\x1b[32m", "\x1b[33m",
                                         "\x1b[34m", "\x1b[35m", "\x1b[36m"};
constexpr std::string_view resetBold = "\x1b[0;1m";
constexpr std::string_view recordEnd = "\r\n\x1b[0;1m";
constexpr std::string_view trailer = "\x1b[0m\r\n";

char* put(char* to, std::string_view bytes) { return std::copy(bytes.begin(), bytes.end(), to); }

// A block is read behind the unused rest of the one before, as Vantrel reads.
alignas(64) char in[2 * blockSize + 128];
alignas(64) char out[2 * blockSize + 256];
std::uint64_t crs[2 * blockSize / 64 + 1];  // bit i % 64 of word i / 64: byte i is a CR

void markCrs(std::size_t from, std::size_t to) {
    for (std::size_t word = from / 64; word * 64 < to; ++word) {
        std::uint64_t bits = 0;
#if defined(__SSE2__)
        const __m128i cr = _mm_set1_epi8('\r');
        for (std::size_t step = 0; step < 4; ++step) {
            const __m128i bytes =
                _mm_load_si128(reinterpret_cast<const __m128i*>(in + word * 64 + step * 16));
            bits |= std::uint64_t{static_cast<std::uint16_t>(
                        _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr)))}
                    << (step * 16);
        }
#else
        for (std::size_t i = 0; i < 64; ++i) bits |= std::uint64_t{in[word * 64 + i] == '\r'} << i;
#endif
        crs[word] = bits;
    }
}

std::size_t nextCr(std::size_t from, std::size_t count) {
    std::size_t word = from / 64;
    std::uint64_t bits = crs[word] & (~std::uint64_t{0} << (from % 64));
    while (bits == 0) {
        if (++word * 64 >= count) return count;
        bits = crs[word];
    }
    const std::size_t at = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
    return at < count ? at : count;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vantrel_bare_converter SOURCE TARGET\n");
        return 2;
    }
    const int source = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    const int target = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (source < 0 || target < 0) {
        std::perror("vantrel_bare_converter");
        return 1;
    }
    std::uint32_t state = 0x050000;
    std::uint32_t previous = 0;
    std::size_t position = blockSize;
    std::size_t count = blockSize;
    auto written = static_cast<std::size_t>(put(out, resetBold) - out);
    for (;;) {
        const std::size_t cr = nextCr(position, count);
        if (cr + 1 >= count) {
            const std::size_t kept = count - position;
            if (kept > blockSize) {
                std::fprintf(stderr, "vantrel_bare_converter: a line longer than a block\n");
                return 1;
            }
            std::memmove(in + blockSize - kept, in + position, kept);
            position = blockSize - kept;
            const ssize_t got = ::read(source, in + blockSize, blockSize);
            if (got <= 0) break;
            count = blockSize + static_cast<std::size_t>(got);
            markCrs(position, count);
            continue;
        }
        std::uint32_t colour = 0;
        do {
            state = (state * 0xFD43FDu + 0xC39EC3u) & 0xFFFFFFu;
            colour = ((7u * state) >> 24) + 1;
        } while (colour == previous);
        previous = colour;
        const std::size_t length = cr - position;
        char* to = put(out + written, colours[colour - 1]);
        std::memcpy(to, in + position, length <= 128 ? 128 : length);
        to = put(to + length, recordEnd);
        written = static_cast<std::size_t>(to - out);
        position = cr + (in[cr + 1] == '\n' ? 2 : 1);
        while (written > blockSize) {
            if (::write(target, out, blockSize) != static_cast<ssize_t>(blockSize)) return 1;
            written -= blockSize;
            std::memmove(out, out + blockSize, written);
        }
    }
    written = static_cast<std::size_t>(put(out + written, trailer) - out);
    if (::write(target, out, written) != static_cast<ssize_t>(written) || ::close(target) != 0) {
        return 1;
    }
    return 0;
}
