#pragma once

#include <cstdint>

namespace orrel {

// The layer's monotonic clock, for intervals (service address expiry and the
// like). Tests set a source of their own; null restores the platform's.
class Clock
{
public:
    using Source = std::uint64_t (*)();

    static std::uint64_t NowMilliseconds();
    static std::uint64_t NowSeconds() { return NowMilliseconds() / 1000; }
    static void SetSource(Source source);
};

} // namespace orrel
