/*
 * Passes a class-initialised notice to the Flash movie behind the class's player, dropping it when
 * class, player or movie is missing.
 */
#include "menus/MenuButtonPresses.h"

#include "vantle/player/Player.h"
#include "vantle/render/FlashFX.h"
#include "vantle/script/ASClass.h"

void MenuButtonPresses::onClassInitialized(vantle::ASClass* cls)
{
    vantle::Player* player = cls != nullptr ? cls->getPlayer() : nullptr;
    auto* movie = player != nullptr ? dynamic_cast<vantle::FlashFX*>(player->getRenderFX()) : nullptr;
    if (movie != nullptr)
        movie->onClassInitialized(cls);
}
