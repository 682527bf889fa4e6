#include "vantle/vantle.h"

#include "vantle/core/unit_heap/heap.h"

#include <atomic>

namespace vantle {

namespace {
// Read by every thread that logs.
std::atomic<HostInterface*> s_host{nullptr};
}

void init(HostInterface* host)
{
    initHeaps();
    s_host.store(host);
}

void shutdown()
{
    // The pools report their leaks through the host, so it stays until then.
    shutdownHeaps();
    s_host.store(nullptr);
}

HostInterface* getHostInterface()
{
    return s_host.load();
}

} // namespace vantle
