/*
 * Handles the World's start, pause and rematch: the main character's camera is made active, music
 * keeps updating while paused, and the match timers, counters and flags are reset.
 */
#include "world/World.h"

#include "characters/Character.h"
#include "resources/AKLogger.h"

void World::BeginPlay()
{
    if (auto* player = dynamic_cast<Character*>(m_mainCharacter))
        player->MakeCameraActive();
}

void World::UpdatePaused(std::int32_t)
{
    UpdateMusic();
}

void World::RestartMatch()
{
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "World::RestartMatch\n");
    m_modeRepeatTimer = 0;
    m_modeCounters[0] = m_modeCounters[1] = 0;
    m_modeFlags[0] = m_modeFlags[1] = false;
    m_countdownBeepTimer = -1;
    m_conquestBroadcastTimer = 0;
}
