#include "vantle/script/abc_def.h"

#include "vantle/player/Player.h"
#include "vantle/script/AS3Engine.h"
#include "vantle/script/ASFunction.h"

namespace vantle {

abc_def::abc_def(Player* player, const String& movieName)
    : m_player(player)
    , m_movieName(movieName)
{
    if (player)
        player->getAS3Engine().addAbc(this);
}

abc_def::~abc_def()
{
    m_method.clear();
}

void abc_def::markReachable()
{
    for (std::int32_t i = 0; i < m_method.size(); ++i)
        if (ASFunction* method = m_method[i].get())
            method->thisAlive();
}

} // namespace vantle
