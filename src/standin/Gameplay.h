#pragma once

#include "objects/GameObject.h"
#include "shell/GameState.h"
#include "standin/CallLog.h"
#include "standin/Hud.h"
#include "tymp_emitter_handle.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

class ObjectiveEngine;
class World;
class WorldSynchronizer;

// Stand-in for the in-game state as the application frame, the World and the
// objects see it: whether a level is loaded (s_instance set), its pause flag,
// its HUD, its resume-at-checkpoint flag, its multiplayer synchroniser (null
// outside a multiplayer game) and the figures of its world and level scene
// that the debug line shows; the loading music, the loading loop, the
// disconnect message and the pre-match messages are recorded. As the
// application's in-game state it also holds the requested world, the pending
// level action, the campaign (chapters of world ids with their briefing and
// debriefing ids) and the current World; level loads answer done after the
// number of calls tests set, and the mission and world choices, loads and
// unloads are recorded.
class Gameplay : public GameState
{
public:
    static inline Gameplay* s_instance = nullptr;

    explicit Gameplay(StateAutomat::Interface* owner = nullptr, Structs::SA_State* record = nullptr)
        : GameState(owner, record)
    {
    }
    ~Gameplay() override
    {
        if (s_instance == this)
            s_instance = nullptr;
    }
    void OnExit() override
    {
        CallLog::Record("Gameplay::OnExit");
        UnloadLevel();
    }

    struct Chapter
    {
        std::vector<std::int32_t> worlds;
        std::int32_t briefingId = -1;
        std::int32_t debriefingId = -1;
    };
    std::vector<Chapter> campaign;

    // The chapter and map of a campaign world; false for any other world.
    bool FindWorldInCampaign(std::int32_t world, std::int32_t& chapter, std::int32_t& map) const
    {
        for (std::size_t c = 0; c < campaign.size(); ++c)
            for (std::size_t m = 0; m < campaign[c].worlds.size(); ++m)
                if (campaign[c].worlds[m] == world) {
                    chapter = static_cast<std::int32_t>(c);
                    map = static_cast<std::int32_t>(m);
                    return true;
                }
        return false;
    }
    void StartMission(std::int32_t chapter, std::int32_t map, bool continuing)
    {
        CallLog::Record("Gameplay::StartMission " + std::to_string(chapter) + " " + std::to_string(map) + " " +
                        (continuing ? "continuing" : "new"));
        const bool known = chapter >= 0 && map >= 0 && std::size_t(chapter) < campaign.size() &&
                           std::size_t(map) < campaign[std::size_t(chapter)].worlds.size();
        m_requestedWorld = known ? campaign[std::size_t(chapter)].worlds[std::size_t(map)] : -1;
    }
    void SetCurrentWorld(std::int32_t world, bool continuing)
    {
        CallLog::Record("Gameplay::SetCurrentWorld " + std::to_string(world) + (continuing ? " continuing" : " new"));
        m_requestedWorld = world;
    }
    void ResetLoading() { CallLog::Record("Gameplay::ResetLoading"); }
    // True once the level is loaded. Each load numbers its objects from 0.
    bool LoadLevel()
    {
        if (!loadUnderWay)
            GameObject::s_loadedObjectsCount = 0;
        CallLog::Record("Gameplay::LoadLevel " + std::to_string(m_requestedWorld));
        const bool done = ++loadCalls >= loadCallsToFinish;
        loadUnderWay = !done;
        return done;
    }
    bool loadUnderWay = false;
    void UnloadLevel() { CallLog::Record("Gameplay::UnloadLevel"); }

    std::int32_t m_requestedWorld = -1;
    // -1 none, 0 main menu, 1 next chapter, 2 next map, 3 restart, 4 campaign over.
    std::int32_t m_levelAction = -1;
    bool m_reloadCheckpoint = false;
    std::int32_t m_debriefingId = -1;
    World* m_world = nullptr;
    std::int32_t loadCallsToFinish = 1;
    std::int32_t loadCalls = 0;

    static void StartLoadingMusic() { CallLog::Record("Gameplay::StartLoadingMusic"); }
    static void StartLoadingLoop() { CallLog::Record("Gameplay::StartLoadingLoop"); }
    void SendDisconnect() { CallLog::Record("Gameplay::SendDisconnect"); }
    void RequestMainMenu() { CallLog::Record("Gameplay::RequestMainMenu"); }
    void ProcessPreMatchMessages() { CallLog::Record("Gameplay::ProcessPreMatchMessages"); }
    // The campaign chapter of the current world, and the campaign's mission
    // count.
    std::int32_t FindWorldInCampaign() const { return campaignChapter; }
    std::int32_t GetCampaignMissionCount() const { return campaignMissionCount; }
    // The player's first-person arms refresh their weapons.
    void RefreshArms() { CallLog::Record("Gameplay::RefreshArms"); }
    // The player character stores its weapons' attachments and its grenade
    // kind into the settings' loadout.
    void StorePlayerLoadout() { CallLog::Record("Gameplay::StorePlayerLoadout"); }

    // ---- Game modes: the HUD text and sound of a mode event in its ally
    // or enemy form (recorded), and the end-of-match count (ms since the
    // match ended, 0 while it runs; set by tests).
    void ShowModeEventMessage(GameObject* character, std::int32_t event, bool sameTeam);
    std::int32_t endOfMatchCount = 0;
    // ---- End of the game-mode block.

    bool levelLoaded = true;
    bool paused = false;
    bool hasSynchroniser = false;
    // Whether the world is ready, the level is a multiplayer one and the
    // local player's death flag and health.
    bool worldReady = true;
    bool multiplayerLevel = false;
    bool playerDead = false;
    // The player character is a multiplayer one; the current world's campaign
    // chapter and the campaign's mission count.
    bool multiplayerCharacter = false;
    std::int32_t campaignChapter = 0;
    std::int32_t campaignMissionCount = 32;
    float playerHealth = 100.0f;
    Hud* hud = nullptr;
    float timeScale = 1.0f;
    bool m_resumeAtCheckpoint = false;
    // Clear: mesh variants keep their present choice.
    bool m_detail = false;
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

    // The game-over flag and the remaining respawn wait after the main
    // character's arms spent msInState in their state: 2700 once the game is
    // over, else 900, less msInState x 30 / 1000 (never below 0).
    bool gameOver = false;
    bool IsGameOver() const { return gameOver; }
    std::int32_t GetRemainingRespawnTime(std::int32_t msInState) const
    {
        const std::int64_t limit = gameOver ? 2700 : 900;
        const std::int64_t spent = static_cast<std::int64_t>(msInState) * 30 / 1000;
        return static_cast<std::int32_t>(limit - std::min(std::max<std::int64_t>(spent, 0), limit));
    }

    // The level's HUD; null without a level.
    static Hud* CurrentHud() { return s_instance ? s_instance->hud : nullptr; }
    // The multiplayer synchroniser; null outside a multiplayer game.
    static WorldSynchronizer* CurrentSynchronizer() { return s_instance ? s_instance->m_synchronizer : nullptr; }

    // The world being played, the objective engine (null when the level has
    // none) and the two music emitters the World plays on: the level music
    // and the end-of-level music over it.
    std::int32_t m_currentWorldId = -1;
    ObjectiveEngine* m_objectiveEngine = nullptr;
    tymp::EmitterHandle m_levelMusicEmitter;
    tymp::EmitterHandle m_endMusicEmitter;
};
