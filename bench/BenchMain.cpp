// The benchmarks' entry point: the program's module is handed to the framework first, as the
// program's own entry point does, then Google Benchmark runs.
#include <benchmark/benchmark.h>

#include "res/Resources.h"

int main(int argc, char** argv) {
    AfxSetModule(TallivexModule());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
