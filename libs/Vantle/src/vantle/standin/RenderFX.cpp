/*
 * Links the host to its player: looks up script classes in the player's engine and tracks one
 * focused character per controller. Player and characters are held weakly, so each use first
 * checks whether they still exist.
 */
#include "vantle/standin/RenderFX.h"

#include "vantle/core/String.h"
#include "vantle/player/Player.h"
#include "vantle/script/ASClass.h"
#include "vantle/standin/CharacterHandle.h"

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

void RenderFX::setFocus(const CharacterHandle& to, int controller, bool notify)
{
    if (controller < 0 || controller >= kControllers)
        return;
    // Strong references keep both characters alive while the focus handlers below run.
    SmartPtr<Character> old(m_focus[controller].get());
    SmartPtr<Character> holder(to.getCharacter());
    // Refocusing the same holder sends no events; a holder that is gone counts as no focus.
    if (old.get() == holder.get())
        return;
    // Stored before the handlers run, so a handler that calls getFocus already sees the new
    // holder.
    m_focus[controller] = holder.get();
    if (!notify)
        return;
    if (old)
        old->onKillFocus();
    if (holder)
        holder->onFocus();
}

Character* RenderFX::getFocus(int controller) const
{
    if (controller < 0 || controller >= kControllers)
        return nullptr;
    return m_focus[controller].get();
}

} // namespace vantle
