#include "bench_settings.h"

#include <benchmark/benchmark.h>

// The deployment settings exist before the first benchmark runs, because the
// process reads them once, on its first cipher call.
int main(int argc, char** argv) {
    const veskary::bench::ScopedDeploymentSettings settings;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
