#include "orrel/Clock.h"

#include <atomic>

#include "webmoor/Thread.h"

namespace orrel {

namespace {
std::atomic<Clock::Source> g_source{nullptr};
}

std::uint64_t Clock::NowMilliseconds()
{
    const Source source = g_source.load();
    return source ? source() : webmoor::GetMilliseconds();
}

void Clock::SetSource(Source source)
{
    g_source.store(source);
}

} // namespace orrel
