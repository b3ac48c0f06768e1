#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

namespace veskary::bench {

// Times ours and raw DES in the same iterations, alternating which goes
// first, and reports both per call and their ratio, so the ratio holds on a
// machine that is busy with other work. The benchmark's own time is ours.
template <typename Ours, typename Raw>
void MeasureAgainstRaw(benchmark::State& state, std::int64_t callsPerRound, std::int64_t bytesPerCall, Ours&& ours,
                       Raw&& raw) {
    using Clock = std::chrono::steady_clock;
    std::chrono::duration<double> oursTotal{};
    std::chrono::duration<double> rawTotal{};
    std::int64_t calls = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        const auto runOurs = [&] {
            const auto start = Clock::now();
            for (std::int64_t i = 0; i < callsPerRound; ++i) {
                ours();
            }
            return std::chrono::duration<double>(Clock::now() - start);
        };
        const auto runRaw = [&] {
            const auto start = Clock::now();
            for (std::int64_t i = 0; i < callsPerRound; ++i) {
                raw();
            }
            return std::chrono::duration<double>(Clock::now() - start);
        };
        std::chrono::duration<double> oursRound{};
        if (oursFirst) {
            oursRound = runOurs();
            rawTotal += runRaw();
        } else {
            rawTotal += runRaw();
            oursRound = runOurs();
        }
        oursFirst = !oursFirst;
        oursTotal += oursRound;
        calls += callsPerRound;
        state.SetIterationTime(oursRound.count());
    }
    const double oursNs = oursTotal.count() * 1e9 / static_cast<double>(calls);
    const double rawNs = rawTotal.count() * 1e9 / static_cast<double>(calls);
    state.SetBytesProcessed(calls * bytesPerCall);
    state.counters["calls"] = static_cast<double>(calls);
    state.counters["ours_ns"] = oursNs;
    state.counters["raw_ns"] = rawNs;
    state.counters["time_vs_raw"] = oursNs / rawNs;
    state.counters["speed_vs_raw"] = rawNs / oursNs;
}

// Enough calls per round that the clock's own cost does not show.
inline std::int64_t CallsPerRound(std::int64_t bytesPerCall) {
    constexpr std::int64_t kBytesPerRound = 256 * 1024;
    return bytesPerCall >= kBytesPerRound ? 1 : kBytesPerRound / bytesPerCall;
}

}  // namespace veskary::bench
