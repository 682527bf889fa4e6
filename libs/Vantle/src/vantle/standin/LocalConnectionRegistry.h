#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/core/array.h"
#include "vantle/script/ASValue.h"

namespace vantle {

class ASObject;
class Player;

// The local connections of one root and the messages sent to them between
// frames (connection name, method name, arguments).
struct LocalConnectionRegistry
{
    struct Message
    {
        String connection;
        String method;
        array<ASValue> args;
    };

    array<SmartPtr<ASObject>> connections;
    array<Message> messages;
};

// Delivers the queued messages. LocalConnection objects are not built yet:
// the messages are dropped.
void pollLocalConnections(LocalConnectionRegistry& registry, Player* player);
// Marks every registered connection object reached.
void markLocalConnectionsAlive(LocalConnectionRegistry& registry);

} // namespace vantle
