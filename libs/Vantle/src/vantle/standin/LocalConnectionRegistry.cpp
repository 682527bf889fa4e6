/*
 * Empties the message queue on a poll and keeps the registered connections reachable for the
 * collector.
 */
#include "vantle/standin/LocalConnectionRegistry.h"

#include "vantle/script/ASObject.h"

namespace vantle {

void pollLocalConnections(LocalConnectionRegistry& registry, Player*)
{
    // Only the messages go; the connections stay registered.
    registry.messages.clear();
}

void markLocalConnectionsAlive(LocalConnectionRegistry& registry)
{
    for (std::int32_t i = 0; i < registry.connections.size(); ++i)
        ASObject::markReached(registry.connections[i].get());
}

} // namespace vantle
