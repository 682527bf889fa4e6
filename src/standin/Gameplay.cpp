/*
 * Logs a mode event as text: event 3 for a null character on the same team ends in "(null) 3
 * ally".
 */
#include "standin/Gameplay.h"

#include "objects/GameObject.h"

void Gameplay::ShowModeEventMessage(GameObject* character, std::int32_t event, bool sameTeam)
{
    CallLog::Record("Gameplay::ShowModeEventMessage " + std::string(character ? character->GetName() : "(null)") + " " +
                    std::to_string(event) + (sameTeam ? " ally" : " enemy"));
}
