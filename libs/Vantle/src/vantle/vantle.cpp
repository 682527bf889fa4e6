#include "vantle/vantle.h"

#include "vantle/core/unit_heap/heap.h"
#include "vantle/script/BuiltinTables.h"
#include "vantle/script/EventId.h"
#include "vantle/script/StandardMembers.h"
#include "vantle/script/inst_info_avm2.h"

#include <atomic>

namespace vantle {

namespace {
// Read by every thread that logs.
std::atomic<HostInterface*> s_host{nullptr};
}

void initBase(HostInterface* host)
{
    initHeaps();
    s_host.store(host);
}

void shutdownBase()
{
    // The pools report their leaks through the host, so it stays until then.
    shutdownHeaps();
    s_host.store(nullptr);
}

void init(HostInterface* host)
{
    initBase(host);
    registerStandardMembers();
    registerBuiltinTables();
}

void shutdown()
{
    clearStandardMembers();
    clearBuiltinTables();
    EventId::clearFunctionNames();
    clearAvm2Instructions();
    shutdownBase();
}

HostInterface* getHostInterface()
{
    return s_host.load();
}

} // namespace vantle
