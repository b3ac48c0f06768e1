#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

namespace veskary::bench {

// Times ours and raw DES in turn within every iteration, alternating which
// goes first, and reports both per call and their ratio. The ratio is the
// median over iterations, so a burst of other work on the machine that hits
// a few iterations does not move it. The benchmark's own time is ours.
template <typename Ours, typename Raw>
void MeasureAgainstRaw(benchmark::State& state, std::int64_t callsPerRound, std::int64_t bytesPerCall, Ours&& ours,
                       Raw&& raw) {
    using Clock = std::chrono::steady_clock;
    const auto timeCalls = [callsPerRound](auto& call) {
        const auto start = Clock::now();
        for (std::int64_t i = 0; i < callsPerRound; ++i) {
            call();
        }
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    std::vector<double> oursSeconds;
    std::vector<double> rawSeconds;
    std::vector<double> ratios;
    bool oursFirst = true;
    for (auto _ : state) {
        double oursRound = 0;
        double rawRound = 0;
        if (oursFirst) {
            oursRound = timeCalls(ours);
            rawRound = timeCalls(raw);
        } else {
            rawRound = timeCalls(raw);
            oursRound = timeCalls(ours);
        }
        oursFirst = !oursFirst;
        oursSeconds.push_back(oursRound);
        rawSeconds.push_back(rawRound);
        ratios.push_back(oursRound / rawRound);
        state.SetIterationTime(oursRound);
    }
    const auto median = [](std::vector<double>& values) {
        std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
        return values[values.size() / 2];
    };
    const double perCall = 1e9 / static_cast<double>(callsPerRound);
    const double ratio = median(ratios);
    state.SetBytesProcessed(state.iterations() * callsPerRound * bytesPerCall);
    state.counters["ours_ns"] = median(oursSeconds) * perCall;
    state.counters["raw_ns"] = median(rawSeconds) * perCall;
    state.counters["time_vs_raw"] = ratio;
    state.counters["speed_vs_raw"] = 1 / ratio;
}

// Enough calls per iteration that the clock's own cost does not show, few
// enough that a burst of other work spoils only a few iterations.
inline std::int64_t CallsPerRound(std::int64_t bytesPerCall) {
    constexpr std::int64_t kBytesPerRound = 64 * 1024;
    return bytesPerCall >= kBytesPerRound ? 1 : kBytesPerRound / bytesPerCall;
}

}  // namespace veskary::bench
