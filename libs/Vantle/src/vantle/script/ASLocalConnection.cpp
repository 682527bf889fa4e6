#include "vantle/script/ASLocalConnection.h"

#include "vantle/player/Player.h"
#include "vantle/player/Root.h"
#include "vantle/render/PlayerContext.h"
#include "vantle/script/ClassId.h"
#include "vantle/script/LocalConnectionRegistry.h"
#include "vantle/script/geomObject.h"

namespace vantle {

ASLocalConnection::ASLocalConnection(Player* player)
    : ASObject(player)
{
}

ASLocalConnection::~ASLocalConnection() = default;

bool ASLocalConnection::is(int classId) const
{
    return classId == CLASS_LOCAL_CONNECTION || ASObject::is(classId);
}

void ASLocalConnection::ctor(const FunctionCall& fn)
{
    Player* player = callingPlayer(fn);
    if (!player)
        return;
    ASLocalConnection* connection = new ASLocalConnection(player);
    static const BuiltinFunction kMethods[] = {{"connect", connect}, {"send", send}};
    connection->builtinFunctions(kMethods);
    fn.result->setObject(connection);
}

void ASLocalConnection::connect(const FunctionCall& fn)
{
    if (!fn.thisPtr || !fn.thisPtr->is(CLASS_LOCAL_CONNECTION) || fn.nargs != 1)
        return;
    ASLocalConnection* connection = static_cast<ASLocalConnection*>(fn.thisPtr);
    if (connection->m_name.length() != 0)
        return;
    Player* player = callingPlayer(fn);
    Root* root = player ? player->getRoot() : nullptr;
    if (!root)
        return;
    root->getLocalConnections().connect(connection);
    connection->m_name = fn.arg(0).toString();
}

void ASLocalConnection::send(const FunctionCall& fn)
{
    if (fn.nargs < 2)
        return;
    Player* player = callingPlayer(fn);
    if (!player)
        return;
    LocalConnectionMessage message;
    message.connection = fn.arg(0).toString();
    message.method = fn.arg(1).toString();
    for (std::int32_t i = 2; i < fn.nargs; ++i) {
        ASValue value = fn.arg(i);
        // Only primitive values travel between movies.
        if (value.getType() == ASValue::OBJECT)
            value.setUndefined();
        message.args.push_back(value);
    }
    PlayerContext* context = player->getContext();
    if (!context) {
        if (Root* root = player->getRoot())
            root->getLocalConnections().post(message);
        return;
    }
    const array<Player*>& players = context->getPlayers();
    for (std::int32_t i = 0; i < players.size(); ++i) {
        if (Root* root = players[i] ? players[i]->getRoot() : nullptr)
            root->getLocalConnections().post(message);
    }
}

} // namespace vantle
