/*
 * Queues calls sent to named connections and runs them when deliver is called. post copies a
 * message to the end of the queue; deliver walks the queue from the front, calling the method on
 * each connection whose name matches. A message that finds no matching connection or function is
 * dropped with the rest of the delivered ones. Connections are held strongly until clear.
 */
#include "vantle/script/LocalConnectionRegistry.h"

#include "vantle/core/Mutex.h"
#include "vantle/core/log.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASLocalConnection.h"
#include "vantle/script/call_method.h"

#include <mutex>

namespace vantle {

LocalConnectionRegistry::LocalConnectionRegistry() = default;

LocalConnectionRegistry::~LocalConnectionRegistry() = default;

void LocalConnectionRegistry::connect(ASLocalConnection* connection)
{
    m_connections.push_back(SmartPtr<ASLocalConnection>(connection));
}

void LocalConnectionRegistry::post(const LocalConnectionMessage& message)
{
    std::lock_guard<Mutex> lock(getPlayerMutex());
    m_messages.push_back(message);
}

void LocalConnectionRegistry::deliver(Player* player)
{
    // Held for the whole pass, so the script methods called below run under the player lock.
    std::lock_guard<Mutex> lock(getPlayerMutex());
    std::int32_t delivered = 0;
    // The count is read afresh after every message, and the message is copied
    // before any call: a delivered method may send, and the array may move.
    for (; delivered < m_messages.size(); ++delivered) {
        // With 1500 messages pending, 1024 are delivered and 476 stay queued.
        if (delivered == kMaxMessagesPerPass) {
            logError("error: local connection messages past %d wait for the next advance\n", kMaxMessagesPerPass);
            break;
        }
        const LocalConnectionMessage message = m_messages[delivered];
        // Connections made by a delivered method are met from the next
        // message on; the registry keeps each one alive meanwhile.
        for (std::int32_t i = 0; i < m_connections.size(); ++i) {
            SmartPtr<ASLocalConnection> connection(m_connections[i].get());
            if (!connection || connection->getName() != message.connection)
                continue;
            ASValue method;
            if (!ASObject::readMember(connection.get(), message.method, &method) || !method.isFunction())
                continue;
            ASEnvironment env(player);
            // Pushed last to first, so argument 0 ends on top, where getTopIndex points the call.
            for (std::int32_t a = message.args.size(); a-- > 0;)
                env.push(message.args[a]);
            ASValue self;
            self.setObject(connection.get());
            call_method(method, &env, self, message.args.size(), env.getTopIndex(), "localConnection");
        }
    }
    if (delivered == m_messages.size()) {
        m_messages.clear();
        return;
    }
    // Keeps the undelivered tail in arrival order, ahead of anything posted later.
    array<LocalConnectionMessage> rest;
    for (std::int32_t i = delivered; i < m_messages.size(); ++i)
        rest.push_back(m_messages[i]);
    m_messages = rest;
}

void LocalConnectionRegistry::markAlive()
{
    for (std::int32_t i = 0; i < m_connections.size(); ++i)
        ASObject::markReached(m_connections[i].get());
}

void LocalConnectionRegistry::clear()
{
    m_messages.clear();
    m_connections.clear();
}

} // namespace vantle
