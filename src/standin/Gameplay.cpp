#include "standin/Gameplay.h"

#include "objects/GameObject.h"
#include "world/World.h"

bool Gameplay::IsMultiplayerGame(const World* world)
{
    return (s_instance && (s_instance->m_synchronizer || s_instance->multiplayerLevel)) ||
           (world && world->m_isMultiplayer);
}

void Gameplay::ShowModeEventMessage(GameObject* character, std::int32_t event, bool sameTeam)
{
    CallLog::Record("Gameplay::ShowModeEventMessage " + std::string(character ? character->GetName() : "(null)") + " " +
                    std::to_string(event) + (sameTeam ? " ally" : " enemy"));
}
