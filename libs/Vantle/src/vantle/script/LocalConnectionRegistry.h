#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/core/array.h"
#include "vantle/script/ASValue.h"

#include <cstdint>

namespace vantle {

class ASLocalConnection;
class Player;

// A call sent to a connection name: the method name and the primitive
// arguments, in the order of the send call.
struct LocalConnectionMessage
{
    String connection;
    String method;
    array<ASValue> args;
};

// The local connections of one root and the messages sent to them since its
// last advance. Messages arrive from any movie of the player context; posting
// and delivery take the player lock.
class LocalConnectionRegistry
{
public:
    // At most this many messages are delivered in one pass: a method that
    // keeps sending to its own name cannot hold the advance for ever.
    static constexpr std::int32_t kMaxMessagesPerPass = 1024;

    LocalConnectionRegistry();
    ~LocalConnectionRegistry();
    LocalConnectionRegistry(const LocalConnectionRegistry&) = delete;
    LocalConnectionRegistry& operator=(const LocalConnectionRegistry&) = delete;

    // Appends a connected object; the registry holds it until the root goes.
    void connect(ASLocalConnection* connection);
    // Appends a copy of the message under the player lock.
    void post(const LocalConnectionMessage& message);
    // Calls every pending message's method on each connection of its name,
    // in arrival order and connection order, with player's environment;
    // messages posted meanwhile arrive in the same pass, up to the bound.
    void deliver(Player* player);
    // Marks every connected object reached.
    void markAlive();
    // Lets go of every connection and message.
    void clear();

    std::int32_t getConnectionCount() const { return m_connections.size(); }
    std::int32_t getPendingCount() const { return m_messages.size(); }

private:
    array<SmartPtr<ASLocalConnection>> m_connections;
    array<LocalConnectionMessage> m_messages;
};

} // namespace vantle
