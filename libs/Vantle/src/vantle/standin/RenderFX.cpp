#include "vantle/standin/RenderFX.h"

#include "vantle/core/String.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASClass.h"

namespace vantle {

void RenderFX::setPlayer(Player* player)
{
    m_player = player;
}

weak_ptr<ASClass> RenderFX::findClass(const char* packageName, const char* className)
{
    Player* player = m_player.get();
    if (!player || !packageName || !className)
        return weak_ptr<ASClass>();
    return weak_ptr<ASClass>(player->getAS3Engine().findClass(String(packageName), String(className), true));
}

} // namespace vantle
