#include "conversion/TextSource.h"
#include "platform/HostChannel.h"

#include "bench/BenchFiles.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>

namespace vantrel {
namespace {

// readLine over a whole source of `range(0)` bytes that the host holds in its cache.
void readLine(benchmark::State& state) {
    bench::ScratchDirectory scratch;
    const std::string name = scratch.file("source.txt");
    const std::string text = bench::sourceText(static_cast<std::size_t>(state.range(0)));
    std::ofstream(name, std::ios::binary) << text;
    TextSource source;
    std::int64_t lines = 0;
    for (auto _ : state) {
        source.openForReading(HostChannel::open(name, HostFile::Access::Read));
        while (!source.atEnd()) {
            benchmark::DoNotOptimize(source.readLine().data());
            ++lines;
        }
        source.close();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.counters["lines"] =
        benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}
BENCHMARK(readLine)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vantrel
