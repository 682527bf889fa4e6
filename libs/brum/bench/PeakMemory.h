#pragma once

// Peak resident memory of a benchmark case beyond what was resident when it
// started: constructing a PeakMemory hands the heap's free memory back and
// resets the kernel's high-water mark, and Report gives the growth as the
// "peak_rss_MiB" counter, which scripts/bench.sh prints beside the case's time.
// MeasureWarm times a case on a warm heap and still reports that growth.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <cstring>

namespace benchsupport {

// Kibibytes of the /proc/self/status line starting with key ("VmHWM:", "VmRSS:").
inline long StatusKiB(const char* key)
{
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    char line[256];
    long value = 0;
    const std::size_t length = std::strlen(key);
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, key, length) == 0) {
            std::sscanf(line + length, "%ld", &value);
            break;
        }
    }
    std::fclose(status);
    return value;
}

struct PeakMemory
{
    PeakMemory()
    {
        malloc_trim(0);
        // Writing 5 resets the peak resident size to the current one.
        if (FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", refs);
            std::fclose(refs);
        }
        base = StatusKiB("VmRSS:");
    }
    void Report(benchmark::State& state) const
    {
        state.counters["peak_rss_MiB"] = static_cast<double>(StatusKiB("VmHWM:") - base) / 1024.0;
    }
    long base = 0;
};

// Keeps freed memory in the heap rather than handing it back to the system
// after each use: otherwise whether a case's memory is faulted in afresh on
// every iteration depends on its size and on what ran before it.
inline void KeepFreedMemory()
{
    mallopt(M_MMAP_THRESHOLD, 32 << 20); // the largest glibc accepts
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

// Runs pass once untimed, then once per iteration: the iterations see a warm
// heap, and the peak, measured from a trimmed heap, counts what the case needs.
template <class Pass>
void MeasureWarm(benchmark::State& state, Pass&& pass)
{
    const PeakMemory memory;
    pass();
    for (auto _ : state)
        pass();
    memory.Report(state);
}

} // namespace benchsupport
