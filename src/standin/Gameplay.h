#pragma once

#include "standin/CallLog.h"
#include "standin/Hud.h"

#include <cstdint>
#include <string>

class WorldSynchronizer;

// Stand-in for the in-game state as the application frame, the World and the
// objects see it: whether a level is loaded (s_instance set), its pause flag,
// its HUD, its resume-at-checkpoint flag, its multiplayer synchroniser (null
// outside a multiplayer game) and the figures of its world and level scene
// that the debug line shows; the loading music, the loading loop, the
// disconnect message and the pre-match messages are recorded.
class Gameplay
{
public:
    static inline Gameplay* s_instance = nullptr;

    static void StartLoadingMusic() { CallLog::Record("Gameplay::StartLoadingMusic"); }
    static void StartLoadingLoop() { CallLog::Record("Gameplay::StartLoadingLoop"); }
    void SendDisconnect() { CallLog::Record("Gameplay::SendDisconnect"); }
    void RequestMainMenu() { CallLog::Record("Gameplay::RequestMainMenu"); }
    void ProcessPreMatchMessages() { CallLog::Record("Gameplay::ProcessPreMatchMessages"); }

    bool levelLoaded = true;
    bool paused = false;
    bool hasSynchroniser = false;
    // Whether the world is ready, the level is a multiplayer one and the
    // local player's death flag and health.
    bool worldReady = true;
    bool multiplayerLevel = false;
    bool playerDead = false;
    float playerHealth = 100.0f;
    Hud* hud = nullptr;
    float timeScale = 1.0f;
    bool m_resumeAtCheckpoint = false;
    // The graphical pool is switched off; the level's resource id.
    bool m_poolOff = false;
    std::int32_t m_levelResource = -1;
    WorldSynchronizer* m_synchronizer = nullptr;
    // The debug line's figures: rooms of the level scene and of the world,
    // the camera's room, the player's position, object counts and the
    // world's stop value.
    std::int32_t rooms[2] = {};
    std::string roomName;
    float position[3] = {};
    std::int32_t objects[2] = {};
    float stopValue = 0.0f;
};
