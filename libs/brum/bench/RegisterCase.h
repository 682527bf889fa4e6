#pragma once

// Registers and runs the benchmark cases the same way in every library: each
// case runs nine times, its repetitions shuffled among all the program's cases,
// and is compared by its median; our cases name the peers and limits of their
// path in their label, for scripts/bench.sh.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace benchsupport {

// Repetitions of every case: one run alone pairs a case with a peer timed at
// another moment, so a ratio would carry whatever the machine did in between.
inline constexpr int kRepetitions = 9;

// Every benchmark program's entry (BenchMain.cpp, or a program's own main after
// it registers its cases): runs each case kRepetitions times (a case that sets
// its own count keeps it) in random order among all cases, showing only the
// aggregates on the console (the output file keeps every run, so a run that
// skipped itself is seen there). Options given on the command line come after these defaults and
// so override them.
inline int RunBenchmarks(int argc, char** argv)
{
    std::string repetitions = "--benchmark_repetitions=" + std::to_string(kRepetitions);
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    std::string aggregates = "--benchmark_display_aggregates_only=true";
    std::vector<char*> args{argv[0], repetitions.data(), interleaving.data(), aggregates.data()};
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// A case labelled label (empty: no label) for scripts/bench.sh.
inline void RegisterLabelled(const char* name, void (*run)(benchmark::State&), const std::string& label,
                             void (*setup)(const benchmark::State&), benchmark::TimeUnit unit)
{
    auto* bench = benchmark::RegisterBenchmark(name, [run, label](benchmark::State& state) {
        run(state);
        if (!label.empty())
            state.SetLabel(label);
    });
    bench->Repetitions(kRepetitions)->DisplayAggregatesOnly(true)->Unit(unit);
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
