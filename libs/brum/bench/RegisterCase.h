#pragma once

// Registers the I/O benchmark cases the same way in every library: each case
// runs nine times and is compared by its median, and our cases name the peers
// and limits of their path in their label, for scripts/bench.sh.

#include <benchmark/benchmark.h>

#include <string>

namespace benchsupport {

// A case labelled label (empty: no label) for scripts/bench.sh.
inline void RegisterLabelled(const char* name, void (*run)(benchmark::State&), const std::string& label,
                             void (*setup)(const benchmark::State&), benchmark::TimeUnit unit)
{
    auto* bench = benchmark::RegisterBenchmark(name, [run, label](benchmark::State& state) {
        run(state);
        if (!label.empty())
            state.SetLabel(label);
    });
    bench->Repetitions(9)->ReportAggregatesOnly(true)->Unit(unit);
    if (setup)
        bench->Setup(setup);
}

// A case printed beside its peers (comma-separated names; empty: none) as a
// ratio: each peer does the same work on the same bytes and uses its result.
inline void Register(const char* name, void (*run)(benchmark::State&), const std::string& peers,
                     void (*setup)(const benchmark::State&), benchmark::TimeUnit unit)
{
    RegisterLabelled(name, run, peers.empty() ? std::string() : "peer=" + peers, setup, unit);
}

// A self-check: its references do less or other work than the case, so
// scripts/bench.sh prints both times without a ratio.
inline void RegisterCheck(const char* name, void (*run)(benchmark::State&), const std::string& references,
                          void (*setup)(const benchmark::State&), benchmark::TimeUnit unit)
{
    RegisterLabelled(name, run, "check=" + references, setup, unit);
}

} // namespace benchsupport
