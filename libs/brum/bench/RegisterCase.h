#pragma once

// Registers the I/O benchmark cases the same way in every library: each case
// runs nine times and is compared by its median, and our cases name the peers
// and limits of their path in their label, for scripts/bench.sh.

#include <benchmark/benchmark.h>

#include <string>

namespace benchsupport {

inline void Register(const char* name, void (*run)(benchmark::State&), const std::string& peers,
                     void (*setup)(const benchmark::State&), benchmark::TimeUnit unit)
{
    auto* bench = benchmark::RegisterBenchmark(name, [run, peers](benchmark::State& state) {
        run(state);
        if (!peers.empty())
            state.SetLabel("peer=" + peers);
    });
    bench->Repetitions(9)->ReportAggregatesOnly(true)->Unit(unit);
    if (setup)
        bench->Setup(setup);
}

} // namespace benchsupport
