#pragma once

// Peak resident memory of a benchmark case beyond what was resident when it
// started: constructing a PeakMemory resets the kernel's high-water mark, and
// Report gives the growth as the "peak_rss_MiB" counter, which scripts/bench.sh
// prints beside the case's time.

#include <benchmark/benchmark.h>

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

} // namespace benchsupport
