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

// The sheet command and the reader, timed in the same iterations; the two take turns at going
// first, so that neither always finds the file freshly cached. FALSE when a run failed.
bool TimeInTurns(benchmark::State& state, const CChildRun& batch, const CChildRun& reader, int n) {
    CPairTiming timing;
    bool first = true;
    for (auto _ : state) {
        double seconds = -1.0, reference = -1.0;
        if (first) {
            seconds = batch.Run();
            reference = reader.Run();
        } else {
            reference = reader.Run();
            seconds = batch.Run();
        }
        first = !first;
        if (seconds < 0 || reference < 0) {
            state.SkipWithError(("a run failed: " + batch.Describe()).c_str());
            return false;
        }
        timing.AddSubject(seconds);
        timing.AddBaseline(reference);
        state.SetIterationTime(seconds);
    }
    timing.Report(state, n);
    return true;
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

    if (!TimeInTurns(state, batch, reader, n)) return;
    state.counters["output_mb"] = static_cast<double>(a.size()) / 1e6;
}

// The sheet command as it is used: `tallivex sheet FILE --format F [--jobs 1]`, on the current
// names or the realistic ones (CBenchList::RealisticFilePath), timed in the same iterations
// against a baseline on the same file: for CSV the minimal reader, whose sheet must be the same
// bytes; for text and JSON with one job the reader as well (every format is held to it there);
// for text and JSON with the default jobs the CSV sheet with the same jobs, so that their ratio to
// CSV is taken in the same minutes however the machine's speed drifts between benchmarks.
// Arguments: names (0 current, 1 realistic), format (0 csv, 1 text, 2 json), jobs (0 the default,
// else --jobs N), items. The resident peak of the sheet command is kept as well.
void BM_BatchSheet(benchmark::State& state) {
    const bool realistic = state.range(0) != 0;
    const char* const formats[] = {"csv", "text", "json"};
    const char* format = formats[state.range(1)];
    const int jobs = static_cast<int>(state.range(2));
    const int n = static_cast<int>(state.range(3));
    const std::string list = realistic ? CBenchList::RealisticFilePath(n) : CBenchList::FilePath(n);
    const std::vector<std::string> env = {"TALLIVEX_DOCUMENTS=" + CBenchList::ProfileFolder()};
    auto command = [&](const char* strFormat) {
        std::vector<std::string> args = {TALLIVEX_BINARY, "sheet", list, "--format", strFormat};
        if (jobs > 0) {
            args.push_back("--jobs");
            args.push_back(std::to_string(jobs));
        }
        return CChildRun(args, env);
    };
    const CChildRun batch = command(format);
    const CChildRun reader({SHEET_READER, list}, env);
    const CChildRun csv = command("csv");

    if (state.range(1) == 0) {
        const std::string batchOut = CBenchFolder::Shared().FilePath("batch.csv");
        const std::string readerOut = CBenchFolder::Shared().FilePath("reader.csv");
        if (batch.Run(batchOut) < 0) { state.SkipWithError(("failed: " + batch.Describe()).c_str()); return; }
        if (reader.Run(readerOut) < 0) { state.SkipWithError(("failed: " + reader.Describe()).c_str()); return; }
        if (Slurp(batchOut) != Slurp(readerOut)) {
            state.SkipWithError("the two sheets differ: bench_sheet_reader needs updating");
            return;
        }
        std::remove(batchOut.c_str());
        std::remove(readerOut.c_str());
    }

    long peakKb = 0;
    if (batch.Run("/dev/null", &peakKb) < 0) { state.SkipWithError(("failed: " + batch.Describe()).c_str()); return; }

    const bool againstReader = state.range(1) == 0 || jobs == 1;
    if (!TimeInTurns(state, batch, againstReader ? reader : csv, n)) return;
    state.counters["peak_rss_mb"] = static_cast<double>(peakKb) / 1024.0;
}

void BatchSheetArgs(benchmark::internal::Benchmark* b) {
    for (int names : {0, 1})
        for (int jobs : {1, 0})
            for (int n : {1000000, 5000000}) b->Args({names, 0, jobs, n});
    for (int format : {1, 2})
        for (int jobs : {1, 0}) b->Args({1, format, jobs, 1000000});
    for (int n : {10000, 100000}) b->Args({1, 0, 1, n});
    b->Args({1, 0, 0, 100000});
    b->Args({1, 1, 0, 5000000});
    b->Args({1, 1, 1, 5000000});
}

}  // namespace

// Ten runs of each whatever the minimum time: the best of a few is what the figure needs.
BENCHMARK(BM_BatchSheetCsv)->Arg(1000000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
// Six runs of each: the 5M-item lists take a second or more a run.
BENCHMARK(BM_BatchSheet)->Apply(BatchSheetArgs)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);
