#include "conversion/AnsiWriter.h"

#include "bench/BenchFiles.h"
#include "conversion/LineSlack.h"
#include "conversion/TextSource.h"
#include "platform/HostChannel.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace vantrel {
namespace {

// writeRecord of `range(0)` bytes of source lines into a regular file, in the colours 1 to 7.
void writeRecord(benchmark::State& state) {
    bench::ScratchDirectory scratch;
    const std::string name = scratch.file("out.ans");
    const std::string text = bench::sourceText(static_cast<std::size_t>(state.range(0)));
    // The lines of one buffer, as the copy loop's lie in the line reader's.
    SlackBuffer buffer;
    const SlackText all = buffer.copy(text);
    std::vector<SlackText> lines;
    for (std::size_t start = 0, end = 0; (end = text.find("\r\n", start)) != std::string::npos;
         start = end + 2) {
        lines.push_back(all.substr(start, end - start));
    }
    HostFile::create(name);
    AnsiFile ansi;
    for (auto _ : state) {
        // Each opening cuts away what the round before wrote, at the first write-out.
        ansi.openForWriting(HostChannel::open(name, HostFile::Access::Write));
        AnsiWriter writer(ansi);
        writer.writeHeader();
        int colour = 0;
        for (SlackText line : lines) writer.writeRecord(colour++ % 7 + 1, line);
        writer.writeTrailer();
        ansi.close();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.counters["lines"] = benchmark::Counter(
        static_cast<double>(state.iterations() * lines.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(writeRecord)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantrel
