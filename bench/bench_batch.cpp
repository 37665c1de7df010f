// The batch sheet command as a whole process, `tallivex sheet FILE --format csv` on a list of 1M
// items, timed against the minimal single-pass reader (bench_sheet_reader) on the same file, both
// writing to /dev/null. Before the timing both write their sheet to a file once, and the two
// sheets must be the same bytes: otherwise the two would not be doing the same work.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "bench/CBenchFolder.h"
#include "bench/CBenchList.h"
#include "bench/CChildRun.h"
#include "bench/CPairTiming.h"

namespace {


std::string Slurp(const std::string& path) {
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char chunk[1 << 16];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) bytes.append(chunk, n);
        std::fclose(f);
    }
    return bytes;
}

void BM_BatchSheetCsv(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string list = CBenchList::FilePath(n);
    const std::vector<std::string> env = {"TALLIVEX_DOCUMENTS=" + CBenchList::ProfileFolder()};
    const CChildRun batch({TALLIVEX_BINARY, "sheet", list, "--format", "csv"}, env);
    const CChildRun reader({SHEET_READER, list}, env);

    const std::string batchOut = CBenchFolder::Shared().FilePath("batch.csv");
    const std::string readerOut = CBenchFolder::Shared().FilePath("reader.csv");
    if (batch.Run(batchOut) < 0) { state.SkipWithError(("failed: " + batch.Describe()).c_str()); return; }
    if (reader.Run(readerOut) < 0) { state.SkipWithError(("failed: " + reader.Describe()).c_str()); return; }
    const std::string a = Slurp(batchOut), b = Slurp(readerOut);
    if (a != b) {
        const auto diff = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
        const std::string at = std::to_string(diff.first - a.begin());
        state.SkipWithError(("the two sheets differ from byte " + at + ": bench_sheet_reader needs updating").c_str());
        return;
    }

    CPairTiming timing;
    bool first = true;
    for (auto _ : state) {
        // The two take turns at going first, so that neither always finds the file freshly cached.
        double seconds = -1.0, reference = -1.0;
        if (first) {
            seconds = batch.Run();
            reference = reader.Run();
        } else {
            reference = reader.Run();
            seconds = batch.Run();
        }
        first = !first;
        if (seconds < 0 || reference < 0) { state.SkipWithError("a run failed"); return; }
        timing.AddSubject(seconds);
        timing.AddBaseline(reference);
        state.SetIterationTime(seconds);
    }
    timing.Report(state, n);
    state.counters["output_mb"] = static_cast<double>(a.size()) / 1e6;
}

}  // namespace

// Ten runs of each whatever the minimum time: the best of a few is what the figure needs.
BENCHMARK(BM_BatchSheetCsv)->Arg(1000000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
