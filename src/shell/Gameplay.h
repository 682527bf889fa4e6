#pragma once

#include "objects/GameObject.h"
#include "shell/GameState.h"
#include "tymp_emitter_handle.h"
#include "zanith/video/texture/ITexture.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>

class Character;
class Hud;
class MenuBase;
class MultiplayerMatchSettings;
class ObjectiveEngine;
class World;
class WorldSynchronizer;

namespace Structs {
class Chapter;
class MPGamePreset;
class Story;
class WorldDescriptor;
} // namespace Structs

// The in-game state (descriptor type 2): the campaign bookkeeping (which
// mission and section comes next), the load of a level and its unload, the
// per-frame update of a level being played and the hooks through which the
// application draws it. One instance exists, reachable as s_instance; it owns
// the HUD, the world, the objectives and the multiplayer synchroniser while a
// level is loaded (the HUD also across a pending reload).
//
// The pending level action is what the application's automaton reads to leave
// the state: -1 none, 0 back to the main menu, 1 next mission, 2 next section
// of the same mission, 3 restart of the mission, 4 campaign finished.
//
// The checkpoints, the end of a mission and the in-game menus
// (GameplayCheckpoints.cpp), the multiplayer match flow (GameplayMatch.cpp)
// and the screen effects (GameplayScreenEffects.cpp) are operations of their
// own, as are the small services other subsystems call (GameplayServices.cpp).
// Main thread only.
class Gameplay : public GameState
{
public:
    static inline Gameplay* s_instance = nullptr;
    // True from the end of a load until a mission is completed; the loading
    // loop does not start while it is set.
    static inline bool s_isSectionLoading = false;

    // The world a load creates: tests put a scripted world in its place.
    using WorldFactory = World* (*)();
    static inline WorldFactory s_worldFactory = nullptr;

    // The world GetRandomMultiplayerWorld answers when no map qualifies.
    static constexpr std::int32_t kDefaultMultiplayerWorld = 4751;
    // Resources read at construction.
    static constexpr std::int32_t kPresetsResource = 6336;
    static constexpr std::int32_t kCampaignResource = 6357;
    // The loading loop, and the sounds a multiplayer level loads.
    static constexpr std::int32_t kLoadingLoopSound = 6806;
    // The HUD's controls, shown again for a new mission.
    static constexpr std::int32_t kHudControlCount = 15;
    // The most fast-forward steps in one frame (about nine minutes of game
    // time): a world that never clears its skip flag cannot hang the frame.
    static constexpr std::int32_t kMaxFastForwardSteps = 1000;
    // The in-game-menu background effect.
    static constexpr std::int32_t kMenuBackgroundEffect = 16;

    explicit Gameplay(StateAutomat::Interface* owner = nullptr, Structs::SA_State* record = nullptr);
    ~Gameplay() override;
    Gameplay(const Gameplay&) = delete;
    Gameplay& operator=(const Gameplay&) = delete;

    // ---- Campaign queries (the campaign chapter list unless named otherwise).
    // The first chapter and world index holding the world; false with both -1
    // when none does.
    bool FindWorldInCampaign(std::int32_t worldId, std::int32_t& chapter, std::int32_t& map) const;
    // The first world of multiplayer chapter index; 0 (logged) outside the list.
    std::int32_t GetMultiplayerChapter(std::int32_t index) const;
    // A shuffled pick among the maps that are not hidden.
    std::int32_t GetRandomMultiplayerWorld() const;
    std::int32_t GetChapterLoadingTextId(std::int32_t chapter) const;
    std::int32_t GetWorldNameId(std::int32_t chapter, std::int32_t map) const;
    std::int32_t GetChapterNameId(std::int32_t chapter) const;
    std::int32_t GetChapterDescriptionId(std::int32_t chapter) const;
    std::int32_t GetCampaignChapterCount() const;
    // Null outside the list.
    const Structs::Chapter* GetCampaignChapter(std::int32_t chapter) const;
    // The chapter of the current world in the campaign (-1 when it is not in
    // it), and the campaign's mission count.
    std::int32_t FindWorldInCampaign() const;
    std::int32_t GetCampaignMissionCount() const { return GetCampaignChapterCount(); }
    const Structs::Story* GetCampaign() const { return m_campaign.get(); }
    std::int32_t GetPresetCount() const { return m_presetCount; }
    // Replaces the campaign (tests and tools give one of their own).
    void SetCampaign(std::unique_ptr<Structs::Story> campaign);

    // ---- Selecting what to load.
    void SetCurrentWorld(std::int32_t worldId, bool resume);
    void StartMission(std::int32_t chapter, std::int32_t map, bool resume);
    void GoToNextMission(std::int32_t nextWorldId, bool carryLoadout);
    void RestartMission();
    void RequestMainMenu();
    bool HasPendingAction() const { return m_levelAction != -1; }

    // ---- Loading and unloading. Virtual: the loading state's tests give
    // loads of their own (several calls, or none that finishes).
    virtual void ResetLoading();
    // Loads the current world in one call; always true so that the loading
    // state leaves.
    virtual bool LoadLevel();
    virtual void UnloadLevel();
    void SetLoadingPicture(std::int32_t id);
    void StartLoadingMusic();
    void StartLoadingLoop();

    // ---- The game state's hooks.
    void OnEnter() override;
    void OnExit() override;
    void Update(std::int32_t dt) override;
    void PrepareRender() override;
    bool DrawScene(std::int32_t screen) override;
    bool DrawOverlay(std::int32_t screen) override;
    bool DrawsStill(std::int32_t screen) override;
    bool GetClearColor(std::uint32_t& colour) override;
    bool ShouldRender() override;
    // The level is drawn as it plays, not as the in-game menus' background.
    bool DrawsLevelLive() const;
    virtual void UpdateMultiplayer(std::int32_t dt);
    // The players of a match hosted from the command line, each frame: one
    // fewer is told, and a host left alone begins play again with the next.
    void WatchLocalMatchPlayers(std::uint32_t players);
    // A local match's phases for which its player is deployed (armed with
    // its loadout and placed): a host's wait for a second player, and play.
    enum class LocalMatchPhase { kNone, kWaiting, kPlaying };
    LocalMatchPhase CurrentLocalMatchPhase() const;
    // Deploys the player once for each phase it enters.
    void DeployForLocalMatchPhase(LocalMatchPhase phase);

    bool IsMissionStartCardShowing(bool ignoreLeaving);
    void ShowMissionStartCard();

    // A multiplayer level: a synchroniser exists, the level descriptor (while
    // it exists) or the world (while it exists) is marked multiplayer.
    bool IsMultiplayer() const;
    // The same test for callers that hold a world of their own (may be null).
    static bool IsMultiplayerGame(const World* world);
    // The settings' match settings; null without settings.
    static MultiplayerMatchSettings* MatchSettings();
    // Stores the match settings' 24-bit world id (logged with the old one).
    static void WriteMatchWorldId(std::int32_t worldId);
    bool IsLevelLoaded() const { return m_world != nullptr; }
    // The player character's health; 0 without one.
    float GetPlayerHealth() const;
    bool IsArmoryOpen() const { return m_menuOpen[0]; }
    bool IsMatchLobbyOpen() const { return m_menuOpen[1]; }
    bool IsPauseMenuOpen() const { return m_menuOpen[2]; }
    bool IsReportOpen() const { return m_menuOpen[3]; }

    // The level's HUD; null without a level.
    static Hud* CurrentHud() { return s_instance ? s_instance->m_hud : nullptr; }
    // The multiplayer synchroniser; null outside a multiplayer game.
    static WorldSynchronizer* CurrentSynchronizer() { return s_instance ? s_instance->m_synchronizer : nullptr; }

    // ---- Checkpoints, the end of a mission and the in-game menus of a
    // single-player mission.
    // Restores the last checkpoint in place, then tells the menus
    // "LOAD_LAST_CHECKPOINT_FINISH".
    void LoadLastCheckpoint();
    void ShowCheckpointMenu();
    // Ends the current mission with its debriefing and reward; nextWorldId is
    // what the debrief's next-mission handler goes on with.
    void CompleteMission(std::int32_t nextWorldId);
    // Pauses play behind a menu that is not the pause menu.
    void PauseForOverlay();
    // Whether the HUD's menu movie shows a menu stack (one menu counts only
    // when it is the death menu).
    bool IsMenuStackOpen() const;
    // The single-player shop: the price is written whatever the answer; true
    // when it was paid and the item applied.
    bool BuyHealthRefill(std::int32_t& price);
    bool BuyAmmoRefill(std::int32_t& price);
    // Frames (30 per second) the player still waits to respawn: from 2700
    // while the match lobby is open, else from 900; never below 0.
    std::int32_t GetRespawnFramesLeft() const;

    // ---- The multiplayer match flow.
    void OpenArmory();
    void OpenMatchLobby();
    void ShowMatchReport();
    void StartReportCountdown();
    void UpdateReportCountdown(std::int32_t dt);
    void UpdateMenuTimers(std::int32_t dt);
    void SendLobbyTimer();
    void UpdateEndOfMatchMP(std::int32_t dt);
    void AnnounceMatchResult();
    // 10000 ms in match state 3, else 5000.
    std::int32_t GetEndOfMatchDelay() const;
    bool IsEndOfMatchDelayRunning() const { return m_endOfMatchTimer < GetEndOfMatchDelay(); }
    void ResetEndOfMatchTimer() { m_endOfMatchTimer = 0; }
    void ClearEndOfMatchTimer() { m_endOfMatchTimer = -1; }
    void ReleaseEndOfMatchObject();
    // The score message of a multiplayer game event (the alternative message
    // and points with the flag).
    void ShowGameEventMessage(GameObject* character, std::int32_t event, bool alternative);
    std::int32_t GetGameEventPoints(GameObject* character, std::int32_t event, bool alternative, bool bonus) const;
    void PlayGameModeIntro();

    // ---- Screen effects: the timed effect (ids 0 to 7, -1 none), the speed
    // and boost blur and the low-health desaturation, once per world step.
    void StartScreenEffect(std::int32_t id);
    void UpdateScreenEffects(std::int32_t step);
    void UpdateArmoryDepthOfField(std::int32_t dt);
    // The radial blur of a boost (above 0 while it runs, below 0 while it
    // fades out) and of the player's speed (0 to 1).
    void ApplyBoostBlur(float v);
    // The speed blur of the HUD's speed-blur mode: the step's speed sample
    // and the blur of the weighted mean of the last ten.
    void UpdateSpeedBlur(float speed, std::int32_t step);
    void ApplySpeedBlur(float v);

    // ---- Operations for other subsystems: the off-line disconnect, the
    // pre-match messages, the player's arms refreshed and loadout stored, a
    // chapter's end (on to the next chapter) and a mode event's HUD message
    // (its text from the game-event table, its ally or enemy sound).
    void SendDisconnect();
    void ProcessPreMatchMessages();
    void RefreshArms();
    void StorePlayerLoadout();
    void CompleteChapter(std::int32_t value);
    void ShowModeEventMessage(GameObject* character, std::int32_t event, bool sameTeam);
    // The level scripts' post effect (-1 none); started only while the
    // post-effect manager exists.
    void StartPostEffect(std::int32_t effect);
    // Ends the running screen effect (and the level scripts' post effect):
    // the post effects' current effect is reset.
    void StopPostEffect();
    // While a full-screen video plays (any), or only one that pauses the
    // world (false).
    bool IsPlayingVideo(bool any) const { return playingVideo && (any || videoPausesWorld); }
    bool IsGameOver() const { return gameOver; }
    // The remaining respawn wait after the main character's arms spent
    // msInState in their state: 2700 once the game is over, else 900, less
    // msInState x 30 / 1000 (never below 0).
    std::int32_t GetRemainingRespawnTime(std::int32_t msInState) const;

    // ---- Data (public: the application, the world and the objects read and
    // write the level's state through it).
    std::unique_ptr<Structs::Story> m_campaign;
    Structs::MPGamePreset* m_presets = nullptr;
    std::int32_t m_presetCount = 0;
    bool m_resumeAtCheckpoint = false;
    // Owned (deleted by UnloadLevel unless a reload is pending).
    Hud* m_hud = nullptr;
    std::int32_t m_levelAction = -1;
    std::int32_t m_loadingStep = 0;
    // Alive only during LoadLevel.
    Structs::WorldDescriptor* m_levelDescriptor = nullptr;
    // The descriptor's loading music cue, copied at load (-1 none), and
    // whether it is still to start (it starts once per load).
    std::int32_t m_loadingMusicCue = -1;
    bool m_loadingMusicPending = false;
    // The world to load next (-1 none).
    std::int32_t m_currentWorldId = -1;
    std::int32_t m_nextWorldAfterDebrief = -1;
    // Owned, with the objectives and the synchroniser (deleted by UnloadLevel).
    World* m_world = nullptr;
    ObjectiveEngine* m_objectiveEngine = nullptr;
    bool m_noReward = false;
    std::int32_t m_touchClearFrames = 0;
    // The mission-start card: shown and leaving; pending is m_missionStart.
    bool m_cardShown = false;
    bool m_cardLeaving = false;
    bool m_paused = false;
    // The second pause condition: a paused game shows the score board only
    // while it is set; a full pause clears it.
    bool m_secondPause = false;
    std::int32_t m_overlayMode = 0;
    bool m_lobbyFlag = false;
    // The end phase's match lobby was asked for and the content has no
    // such menu: it is not asked for again until the end phase is left, so
    // the frames between matches keep the menus the player opens.
    bool m_lobbyMissing = false;
    // The character a spectating player watches (-1: none).
    std::int32_t m_spectatedIndex = -1;
    // Armory, match lobby, pause menu, report: kept by the menu-stack handler.
    bool m_menuOpen[4] = {};
    // A match hosted from the command line has no lobby to start it from:
    // its host begins play once a second player is in, and again when it
    // was left alone (m_localMatchPlayers: the players of the last frame).
    bool m_beginsLocalMatch = false;
    std::uint32_t m_localMatchPlayers = 0;
    // Play ran in the last frame, so that a leave that decides the match is
    // told as such.
    bool m_localMatchPlaying = false;
    // A local match (hosted or joined from the menus or the command line)
    // has no armoury to deploy from: the player is deployed as play
    // begins, and a host's already as it waits for a second player
    // (m_deployedFor: the phase it was last deployed for, kNone between
    // phases).
    bool m_localMatch = false;
    LocalMatchPhase m_deployedFor = LocalMatchPhase::kNone;
    WorldSynchronizer* m_synchronizer = nullptr;
    std::int32_t m_endOfMatchTimer = 0;
    MenuBase* m_missionStartCard = nullptr;
    bool m_restart = false;
    std::int32_t m_cardDuration = 0;
    std::int32_t m_cardElapsed = 0;
    // The load-last-checkpoint request.
    bool m_reloadCheckpoint = false;
    std::int32_t m_screenEffect = -1;
    std::int32_t m_screenEffectElapsed = 0;
    float m_blurIntensity = 0.0f;
    struct SpeedSample
    {
        std::int32_t value = 0;
        std::int32_t time = 0;
    };
    SpeedSample m_speedSamples[10] = {};
    std::int32_t m_speedIndex = 0;
    GameObject* m_endOfMatchObject = nullptr;
    std::int32_t m_loadingPictureId = -1;
    boost::intrusive_ptr<zanith::video::ITexture> m_loadingPicture;
    bool m_loadingLoopStarted = false;
    bool m_armoryBlocked = false;
    // Negative once the armoury's movie has announced that it is hiding
    // (NativeArmoryIsHiding); the armoury's close then goes ahead and sets 0.
    std::int32_t m_armoryHiding = 0;
    std::int32_t m_menuRequest = 0;
    std::int64_t m_lastSentLobbyTime = -1;
    std::int32_t m_menuOpenTimer = -1;
    std::int32_t m_reportCountdown = -1;
    std::int32_t m_flashDuration = 0;
    // The debrief chapter value and index, set when a mission ends.
    std::int32_t m_debriefingId = -1;
    std::int32_t m_debriefIndex = -1;
    bool m_hudRefreshRequest = false;
    bool m_multiplayerStartDone = false;
    std::int32_t m_multiplayerStartTimer = -2000;
    std::int32_t m_postEffectWarmUp = 0;
    // The level music and the end-of-level music over it; the world plays
    // on them.
    tymp::EmitterHandle m_levelMusicEmitter;
    tymp::EmitterHandle m_endMusicEmitter;

    // What the world and the objects keep here: the mission-start card's
    // pending flag (set by the world's load of a mission's start) and the
    // card's display time it reads (above 0: the level has a card); the
    // pool-off flag (the graphical pool creates nothing while it is set); the
    // detail mark (when it is clear, mesh variants keep their present
    // choice); the level resource id; the end-of-match count (ms since the
    // match ended, 0 while it runs).
    bool m_missionStart = false;
    std::int32_t m_missionStartCount = 0;
    bool m_poolOff = false;
    bool m_detail = false;
    std::int32_t m_levelResource = -1;
    std::int32_t endOfMatchCount = 0;
    // The level scripts' post effect, and whether the post-effect manager
    // takes one.
    std::int32_t postEffect = -1;
    bool postEffectsManager = true;
    bool playingVideo = false;
    bool videoPausesWorld = false;
    bool gameOver = false;

    // The figures the application's debug line shows: rooms of the level
    // scene and of the world, the camera's room, the player's position,
    // object counts and the world's stop value.
    std::int32_t rooms[2] = {};
    std::string roomName;
    float position[3] = {};
    std::int32_t objects[2] = {};
    float stopValue = 0.0f;

private:
    // LoadLevel's steps after the descriptor is read.
    void LoadLevelWith(Structs::WorldDescriptor& descriptor);
    // Step 19: a multiplayer client drops the objects the host owns.
    void RemoveHostObjects();
    // The fast-forward loop of the update.
    void RunWorldSteps(std::int32_t dt);
    void SetOverlayMenus(bool main, bool alwaysVisible);
    void RegisterMenuStackListener();
    // The player character of the world; null without one.
    GameObject* GetPlayer() const;
    void DeleteLevel(bool keepHud);
    // The shop's refills: boost index, and the item applied once paid.
    bool BuyBoost(std::int32_t boost, void (*apply)(Character& player), std::int32_t& price);
    // One row of the screen-effect table at t seconds; the motion blur.
    void RunScreenEffect(float t);
    void UpdateMotionBlur(float t);
    void UpdateSpeedAndBoostBlur(std::int32_t step);
    std::int32_t PlayerBoostTime() const;
    void UpdateLowHealthDesaturation();
    // The end of match's result handling (steps a to g) and its statistics.
    void HandleMatchResult();
    void RecordMatchStatistics(bool won);
    void LogMatchResult();
    bool IsPlayerWinner() const;

    // What this state's own loads made and still hold: the destructor frees
    // these, whatever state the application ends in. An object a caller put
    // in the public fields stays the caller's.
    struct Made
    {
        Hud* hud = nullptr;
        World* world = nullptr;
        ObjectiveEngine* objectives = nullptr;
        WorldSynchronizer* synchronizer = nullptr;
    };
    Made m_made;
};
