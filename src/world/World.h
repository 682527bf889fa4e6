#pragma once

#include <boost/intrusive_ptr.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tymp_emitter_handle.h"
#include "records/MissionStats.h"
#include "level/SceneWorld.h"
#include "physics/RayCast.h"
#include "zanith/core/vector3d.h"

class AIManager;
class AnimationTransitions;
class BulletTraceManager;
class Character;
class CharacterManager;
class CoverZone;
class CustomSceneManager;
class FlareBillboardSceneNode;
class DataStream;
class GameObject;
class GameObjectManager;
class IterationCondition;
class IterationConditionMetatype;
class LightSwitch;
class NavMesh;
class NavMeshPathFinding;
class PhysicsManager;
class PhysicsObject;
class SceneObject;
class WorldSynchronizer;

namespace Structs {
class CheckpointGmaps_;
class RoomDescriptor;
class WorldDescriptor;
}

namespace zanith::core {
template <class T>
class aabbox3d;
using aabbox3df = aabbox3d<float>;
}

namespace zanith::scene {
class ISceneNode;
}

namespace zanith::video {
class SColorf;
}

// The loaded level: one object, created by the in-game state when a level
// starts and deleted when it is left. It owns the level's game objects
// (through its GameObjectManager), the physics world, the navigation, the
// characters by faction, the spawn points, the pooled objects and pooled
// scene objects, the level's models, its lighting and fog state, its music
// state and its clock. Loading, the per-frame update, queries, music and
// rendering are operations of their own. Main thread only.
class World : public SceneWorld
{
public:
    static constexpr std::int32_t kMaxRoomActivators = 128;
    static constexpr std::int32_t kMaxSpawnPoints = 256;
    static constexpr std::int32_t kMaxMountedObjects = 32;
    // The metatype of the multiplayer spawn points a match's start deals
    // out to each team's players.
    static constexpr std::int32_t kTeamSpawnMetatype = 2374;
    // Names of music states 0 to 3.
    static const char* const s_musicStateStr[4];

    // The campaign checkpoint file (CheckPointRecord): "CheckPoint.bin" in
    // the home folder, where the settings and saves are.
    static const char* GetCheckPointPath();
    // The header: version, chapter, map, difficulty and credits earned (null
    // outputs are skipped); false when the stream does not hold them.
    static bool ReadCheckPointHeader(DataStream& stream, std::int32_t* version, std::int32_t* chapter,
                                     std::int32_t* map, std::int32_t* difficulty, std::int32_t* credits);
    // The header of this run: the settings' campaign position and
    // difficulty, the local profile's credits earned.
    static void WriteCheckPointHeader(DataStream& stream);
    // Saves a mission-start record (the campaign position, loadout,
    // statistics and music) or a checkpoint record (also the place of the
    // position object, else of the main character, the HUD's view limits,
    // objective and buttons; m_checkpoint goes up by one and the HUD shows
    // its notice). The file is replaced whole, atomically. Unless forced,
    // nothing is saved during the first updates after a read of the file.
    // False, with one log line, when the file could not be written.
    virtual bool SaveCheckPointFile(bool missionStart, GameObject* positionObject, bool force);
    // Reads the file: with headerOnly just the checkpoint number (kept in
    // m_checkpoint unless the record is a mission start); otherwise what the
    // record restores into the main character, the statistics, the music,
    // the HUD and the objective. A missing file, another version or a
    // damaged record leaves the World as it is (a damaged one logs a line);
    // a record of another chapter, or a mission start read at a chapter's
    // first map, restores only the credits earned and resets the objective.
    void LoadCheckPointFile(bool headerOnly);

    // One pooled scene object of the graphical pool.
    struct PoolSlot
    {
        SceneObject* object = nullptr;
        // The object using it, null while the slot is free.
        GameObject* user = nullptr;
        // m_time when the user took the slot.
        std::int32_t takeTime = 0;
        std::uint8_t option = 0;
    };

    World();
    // Stops the level's sounds, then releases everything the World owns, its
    // objects and the scene's level state; every owned pointer may be null.
    virtual ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // One tick of the level with the frame time dtMs (raw time). Physics,
    // the game mode, the light switch, the timers and the flash run on the
    // raw time; objects, AI, characters, objectives and the clock on the
    // tick time m_frameTime, dtMs scaled by the smoothed time scale with the
    // lost fraction carried over (no scaling in a multiplayer game while the
    // player lives). Also the sound listener and time scale, the hide
    // countdown and, while fast-forwarding, the rooms beyond the camera's
    // room switched off.
    virtual void Update(std::int32_t dtMs);
    // The drawing walk, the body bindings and the mounted objects, once per
    // tick (nothing when no tick ran since the last call).
    virtual void PrepareRender();
    // Play begins (the in-game state is entered): the player's camera
    // becomes the scene's active one.
    void BeginPlay();
    // The update while play is held behind a menu: only the music emitters
    // move on (the end music fading back to the level music).
    void UpdatePaused(std::int32_t dtMs);
    // Restarts the multiplayer match in the loaded level: the game mode's
    // timers and counters start again.
    void RestartMatch();
    // Frames are held back while either counter is above 0 (the in-game
    // state's ShouldRender asks).
    bool HoldsFrames() const { return m_holdCounters[0] > 0 || m_holdCounters[1] > 0; }
    std::int32_t m_holdCounters[2] = {};
    // Raised to 50 by a "cameraCut" event of a model's animation.
    std::int32_t GetCameraCut() const { return m_cameraCut; }
    std::int32_t m_cameraCut = 0;
    // Keeps the text under the game's hash of it (the first text stored
    // under a hash stays) and answers the hash; 0, with nothing stored, for
    // no text.
    std::uint32_t RegisterName(const char* text);
    std::map<std::uint32_t, std::string> m_registeredNames;
    // The frame's graphics state: room settings in force (blended near a
    // portal into a room with other settings), the level decoration, the
    // sun glow, tone and fog, and the highlight colour.
    void Render() override;
    // A full-screen flash: rises at 0.8 per second, turns at 1.2 and falls
    // from 1.0 at 0.25 per second (shown capped at 1.0).
    static constexpr float kFlashRise = 0.8f;
    void StartFlash();
    void StopFlash();
    void UpdateFlash(std::int32_t dtMs);
    // Time-scale smoothing and the tick time of one update.
    void UpdateTimeScale(std::int32_t dtMs);
    void UpdateTickTime(std::int32_t dtMs);

    // ---- Rendering state.
    void UpdateRoomSettings();
    // Copies the record's fog, levels, tone base, blend time, ambient light,
    // decoration height, light-map factor and texture into force.
    void ApplyRoomSettings(const Structs::RoomDescriptor* settings);
    // Fills m_blendRoomSettings between own and other at weight w of own.
    void BlendRoomSettings(const Structs::RoomDescriptor& own, const Structs::RoomDescriptor& other, float w);
    void UpdateLevelDecoration(std::int32_t dtMs);
    void UpdateSunGlow(std::int32_t dtMs);
    void UpdateToneAndFog(std::int32_t dtMs);
    void UpdateHighlightColour();
    // The fade to black: the value at m_time, and a new fade from it.
    float GetBlendValue() const;
    void StartBlend(float target, std::int32_t durationMs);
    // The sun light's direction for the shadow and lighting passes.
    zanith::core::vector3df GetSunLightDirection() const override;
    // The direction in which the level casts shadows: from the sun node
    // towards the camera, normalised (zero without a sun node or a camera,
    // or when they coincide).
    zanith::core::vector3df GetShadowDirection() const override;
    // What the level's scene manager asks besides (SceneWorld).
    std::int32_t GetSceneTime() const override { return m_time; }
    Tone GetSceneTone() const override;
    zanith::scene::ISceneNode* GetCurtainNode() const override { return m_curtainManager.get(); }
    void SetSunGlowEnabled(bool on) override { m_sunGlowEnabled = on; }
    SceneObject* GetLevelDecoration() const override { return m_levelDecoration; }
    std::int32_t GetDynamicModelId() const override;
    // The player's first-person view and the objects outside the rooms, as
    // the scene manager asks them (SceneWorld).
    zanith::scene::ICameraSceneNode* GetArmsCamera() const override;
    zanith::scene::ISceneNode* GetArmsRootNode() const override;
    zanith::scene::ISceneNode* GetWeaponRootNode() const override;
    bool IsArmsCountPending() const override;
    bool IsPlayerSwitchingWeapon() const override;
    bool SaveArmsPose() override;
    void RestoreArmsPose() override;
    void GetFreeEntities(std::vector<SceneEntity*>& out) const override;
    void CreateLevelDecoration(std::int32_t resourceId, std::int32_t angleDegrees);
    void CreateSunGlow(std::int32_t resourceId, std::int32_t angleDegrees);
    // The level music, played on the in-game state's level-music emitter
    // with the interactive state m_currentMusicState (named in
    // m_musicStateNames), and an end music over it on the end-music emitter
    // while the level music waits paused (m_musicFading).
    // Starts m_currentMusicId (stops the music when there is none); a
    // playing level music is kept in a multiplayer level and started again
    // in single player. The pending state (-1 taken as 1) becomes the
    // current one and, unless keepState, the emitter's state. Fade in ms.
    virtual void StartMusic(bool keepState, std::int32_t fade);
    // Switches to another sound; the one in use changes nothing.
    virtual void PlayMusic(std::int32_t soundId, std::int32_t fade);
    void RestoreLevelMusic();
    // Stops a playing level music over 2 s and forgets its emitter.
    virtual void StopMusic();
    void PauseMusic();
    virtual void PlayEndMusic(std::int32_t soundId);
    // Stops the end music over 0.5 s and resumes the level music.
    void StopEndMusic();
    // Every update: the level music comes back when the end music has
    // ended, and the state follows the pending one (in a multiplayer level,
    // or once started by a script) or the fighting: three or more
    // characters in combat raise state 1 to 2, none brings it back to 1.
    // Nothing changes in single player while paused or after a failure.
    void UpdateMusic();
    // Plays on m_emitter unless it is playing.
    void PlayWorldSound(std::int32_t soundId, std::int32_t arg);
    // The ended prompt's sound: 13 for a success, 12 otherwise.
    void PlayResultSound();
    // The match sounds: the bomb's, and every sabotage device's alarm.
    virtual void StopBombSounds();
    // The level's sounds at a mission's end: the music and the world's own
    // emitter.
    virtual void StopLevelSounds();
    // The reverb preset (0 to 3) of the room settings in force, -1 for none.
    std::int32_t GetRoomReverb() const;
    // Music states by name. Ids 0 to 3 hold the built-in names; a name
    // given as text gets its hash (h = h * 31 + c over its signed bytes,
    // 32-bit), a built-in one too, and a new id keeps the name. Null gives 0. SetMusicState makes the named
    // state pending and starts the music; ChangeMusic also switches to the
    // sound.
    virtual std::int32_t GetMusicStateId(const char* name);
    virtual void SetMusicState(const char* name);
    virtual void ChangeMusic(std::int32_t soundId, const char* name);
    // A CustomAlloc copy of a state name, as m_musicStateNames owns them.
    static char* CopyStateName(const char* name);
    // The name of a state id (an empty entry is made for an unknown id).
    const char* GetMusicStateName(std::int32_t state);
    // A multiplayer level for the music: a synchroniser, a multiplayer
    // world record or the multiplayer flag.
    bool IsMultiplayerMusic() const;

    // A table of {count, metatype} pairs of pooled metatypes, as
    // GameObject::CollectSpawnMetatypes fills it.
    struct PoolTable
    {
        static constexpr std::int32_t kMaxPairs = 256;
        std::int32_t pairs[kMaxPairs][2] = {};
        std::int32_t count = 0;
        // The pair of the metatype, -1 when absent.
        std::int32_t Find(std::int32_t metatype) const;
        // A metatype already held keeps the larger count; a new one is
        // appended. False, with a log line, when the table is full.
        bool Add(std::int32_t pairCount, std::int32_t metatype);
    };

    // An object joined or left the object list: a character or vehicle
    // rebuilds the character list (once it exists), a room activator the
    // activator table.
    void OnObjectAdded(GameObject* object);
    void OnObjectRemoved(GameObject* object);

    // Characters and objects. The character list holds every character and
    // vehicle, inactive ones too, ordered faction 1, 3, then 2.
    void CollectCharacters();
    GameObject** GetCharacters(std::int32_t* count);
    GameObject** GetFaction1Characters(std::int32_t* count);
    GameObject** GetFaction3Characters(std::int32_t* count);
    GameObject** GetFaction2Characters(std::int32_t* count);
    // Factions 1 and 2 are each other's enemies; faction 3 is everybody's
    // ally and nobody's enemy. In a multiplayer level an owned object that
    // is no character takes its owner's faction. Null (count 0) for none.
    GameObject** GetEnemiesOf(GameObject* object, std::int32_t* count);
    GameObject** GetAlliesOf(GameObject* object, std::int32_t* count);
    // The nearest of the character's allies other than itself; null for none.
    GameObject* GetNearestAlly(GameObject* character);
    // The first kMaxRoomActivators active non-player objects with 0x400.
    void RebuildRoomActivators();
    GameObject** GetRoomActivators(std::int32_t* count);
    // Into the first slot that is empty, holds the object or holds an
    // inactive one; a full table leaves the object out.
    void AddMountedObject(GameObject* object);
    void RemoveMountedObject(GameObject* object);
    void ClearMountedObjects();
    // Seats every active mounted object that has a mount.
    void UpdateMountedObjects();
    // The main character's item is in use and its extra item attached.
    bool IsMainCharacterItemInUse() const;
    CoverZone** GetCoverZones(std::int32_t* count);
    GameObject** GetPlaceables(std::int32_t* count);
    GameObject** GetMetatype1484Objects(std::int32_t* count);
    // The scene manager has an active camera; ready once the world has also
    // ticked more than twice.
    bool HasCamera() const;
    bool IsReady() const;
    // A synchroniser, or the multiplayer flag.
    bool IsMultiplayer() const;

    // Creation: a model whose root joins the scene root; a physics object
    // for the owner in the world's physics (null, logged, without a body).
    SceneObject* CreateSceneObject(std::int32_t resourceId, std::int32_t flags);
    PhysicsObject* CreatePhysicsObject(std::int32_t physicsResource, GameObject* owner, std::int32_t kind);

    // Dynamic lights of this frame (kind 1 other, 2 ally, 3 player), through
    // the scene's light simulation.
    void AddDynamicLight(zanith::scene::ISceneNode* node, const zanith::video::SColorf& colour, std::int32_t kind);
    void SetDynamicLightColour(zanith::scene::ISceneNode* node, const zanith::video::SColorf& colour);

    // Settings. The stored target time scale is kept within [0, 10] (a level
    // script's value outside logs a line); in a multiplayer level it stays
    // 1.0 while the player lives.
    static constexpr float kMaxTimeScale = 10.0f;
    virtual void SetTargetTimeScale(float scale);
    void SetScriptValues(std::int32_t cutsceneId, GameObject* starter);
    void SetScriptResult(std::int32_t result);
    // A living main character's weapon animation is reset at once; a result
    // of 0 or more becomes the script result.
    void SetGameOver(bool failed, std::int32_t result);

    // The closest hit of the ray from `from` along `vector` (filter info -1
    // is the default filter 6), through the cache when one is given; the
    // hit's surface id into surface when given. A hit inside a room is of
    // kind 1 (the room) unless a game object's body was hit (kind 3).
    static constexpr std::int32_t kDefaultRayFilter = 6;
    // The level's own rays (SceneRayCaster): CastRay without a cache, on
    // every group.
    RayCastResult CastSceneRay(const float from[3], const float vector[3]) override
    {
        return CastRay(from, vector, nullptr, -1, nullptr);
    }
    RayCastResult CastRay(const float from[3], const float vector[3], RayCastCache* cache, std::int32_t filterInfo,
                          std::int32_t* surface);

    // Pools. A free object of the condition: an inactive one without owner
    // at once; else the active character whose time stamp is the smallest
    // non-negative one, else the first other active object; the one taken
    // over is deactivated first. Null when the condition has no object.
    GameObject* FindFreeObject(IterationCondition* condition);
    // With the metatype's cached condition when there is one.
    virtual GameObject* GetFreeObjectOfMetatype(std::int32_t metatype);
    GameObject* FindFreeObjectOfMetatypes(std::int32_t metatypeA, std::int32_t metatypeB);
    // Inactive objects of the metatype without an owner.
    std::int32_t CountFreeObjects(std::int32_t metatype);
    // Among the active objects of the condition activated at least once (or
    // all, with includeNeverActivated), the one activated longest ago.
    GameObject* FindOldestObject(IterationCondition* condition, bool includeNeverActivated);
    GameObject* GetOldestObjectOfMetatype(std::int32_t metatype, bool includeNeverActivated);
    // A free object of the metatype (never one in use), else the one
    // activated longest ago among those activated at least once, deactivated
    // first; null for none.
    GameObject* TakeFreeOrOldestObject(std::int32_t metatype);
    GameObject* FindOldestObjectOfMetatypes(std::int32_t metatypeA, std::int32_t metatypeB,
                                            bool includeNeverActivated);
    // A free object of metatype m_slaveMetatype + index.
    GameObject* GetFreeSlave(std::int32_t index);
    // The multiplayer level's character of an outfit (0 to 11): the first
    // object of metatype m_slaveMetatype + outfit, active or not; null for
    // another outfit or a level without them.
    GameObject* GetMultiplayerCharacter(std::int32_t outfit);
    // The main character (useMainCharacter) or a free slave, into out,
    // spawned at the place and yaw; null when none is free.
    GameObject* SpawnSlave(std::int32_t index, const zanith::core::vector3df& position, float yaw,
                           bool useMainCharacter, GameObject** out);
    // Deactivates every weapon rack (types 2 and 4), at a new match.
    void DeactivateWeaponRacks();
    // Among the active objects of the condition behind the active camera,
    // the one farthest from it; null without a camera or such an object.
    GameObject* FindFarthestBehindCamera(IterationCondition* condition);
    GameObject* FindFarthestBehindCameraOfMetatype(std::int32_t metatype);
    GameObject* FindFarthestBehindCameraOfMetatypes(std::int32_t metatypeA, std::int32_t metatypeB);
    // Single player: the spawn metatypes of every object still marked
    // (runtime 0x100), whose mark is cleared. Multiplayer: every metatype of
    // the pool list resource gets a count of at least 1 (a pair is appended
    // for a new one; a full table leaves it out with a log line).
    static constexpr std::int32_t kMultiplayerPoolResource = 6326;
    void CollectSpawnMetatypes(PoolTable& table);
    // count pooled objects of each pair whose count is above 0.
    void CreatePoolObjects(const PoolTable& table);
    // Frees the cached pool conditions and the object list's caches.
    void ClearPoolConditions();

    // Animation transitions. The table of the object's animation set, read
    // once from the "transitions.trans" beside the set's animations (under
    // "/animations/" or "/Animations/" of the set's path, after the object's
    // animation prefix) when a "transitions_trans" resource of that prefix
    // exists; objects whose files are the same share one table. Null without
    // a model, an animation set, such a file or an entry in it.
    AnimationTransitions* LoadAnimationTransitions(GameObject* object);
    // One pair into the table at tableIndex (see AnimationTransitions::Add);
    // nothing for an index without a table.
    void AddAnimationTransition(std::int32_t tableIndex, std::int32_t from, std::int32_t transition,
                                std::int32_t to);
    // The object's animation indices for a name (see
    // AnimationTransitions::FindAnimations); 0 without a model.
    std::int32_t FindAnimations(const char* name, std::int32_t* out, std::int32_t max, GameObject* object,
                                bool* variants);

    // The graphical pool: copies of a model made at load and lent to the
    // objects that show it. One more copy per call while the entry (or its
    // group's count so far) wants more, none once the model is batched into
    // a room; fog on, and lighting off with flags bit 8, for unbatched ones.
    static constexpr std::int32_t kPoolUnlit = 0x8;
    void AddToGraphicalPool(std::int32_t resourceId, std::int32_t count, std::int32_t flags,
                            std::int32_t sceneObjectFlags, std::uint8_t optionFlag, const char* group);
    // A copy for the requester: a free one or its own, else one taken from
    // another user (never from a player); previousUser receives the slot's
    // user before. Null without an entry or when players hold every copy.
    SceneObject* AcquireSharedSceneObject(std::int32_t resourceId, GameObject* requester,
                                          GameObject** previousUser);
    void ReleaseSharedSceneObject(std::int32_t resourceId, GameObject* user);
    // The user hides and marks its copy handed back.
    void ReleasePoolSlot(PoolSlot& slot);
    // The copies of an entry share the best animation set-up among them.
    void ShareGraphicalPoolAnimations(std::int32_t phase);
    // The load's report of unused and mismatched copies; always true.
    bool ReportSharedSceneObjects();

    // ---- Multiplayer game modes. Events of a character (with an object
    // it acts on, or null) apply the rules of the match's game mode: 1 when
    // the event was handled, 0 when it was refused (refusals change
    // nothing). Nothing happens without a synchroniser. Kinds 5 and 6 of a
    // script event refresh the sabotage displays (6 also shows the
    // sabotage message and answers 1).
    std::int32_t HandleMultiplayerEvent(Character* character, std::int32_t eventType, GameObject* other);
    std::int32_t OnMultiplayerEvent(Character* character, std::int32_t eventType)
    {
        return HandleMultiplayerEvent(character, eventType, nullptr);
    }
    std::int32_t OnScriptEvent(std::int32_t kind);
    // The conquest zone (0 to 2) becomes the team's (0 or 1).
    void CaptureZone(std::int32_t team, std::int32_t zone);
    bool IsFlagHolder(GameObject* character);
    // The timed side of the mode (raw frame time), a new match, the in-game
    // state's enter step, the HUD's damage and respawn steps, and the
    // capture-the-flag carrier timers lowered by the HUD's match timer.
    void UpdateGameMode(std::int32_t dtMs);
    void StartMP();
    void EnterMultiplayer();
    void UpdatePlayerDeath(std::int32_t dtMs);
    void DecreaseFlagTimers(std::int32_t dtMs);
    // A team's flag carrier timer back to its full 30 s and its notice
    // cleared, as a new match and a captured flag start it; other teams
    // are ignored.
    void ResetFlagState(std::int32_t team);
    // The mode of the match settings (0 without settings).
    static std::int32_t GetGameMode();
    // The pause before the next countdown beep: 3000 ms until half the bomb
    // time has run, then falling to 150 ms at its end.
    static std::int32_t BombBeepInterval(std::int32_t total, std::int32_t elapsed);
    // The steps of UpdateGameMode by mode.
    void UpdateFlagCarriers(WorldSynchronizer& synchronizer);
    void UpdateHill(WorldSynchronizer& synchronizer);
    void UpdateZones(WorldSynchronizer& synchronizer, std::int32_t dtMs);
    void UpdateBomb(WorldSynchronizer& synchronizer);
    void UpdateBombBeeps(WorldSynchronizer& synchronizer, std::int32_t dtMs);
    void UpdateVIPs(WorldSynchronizer& synchronizer, std::int32_t dtMs);
    // The event handlers (see HandleMultiplayerEvent); the site, device,
    // zone object or killer is `other`.
    std::int32_t CaptureFlag(Character* character, std::int32_t eventType);
    std::int32_t DropFlag(Character* character, std::int32_t eventType);
    std::int32_t RescueFlag(Character* character);
    std::int32_t ReturnFlag(Character* character);
    std::int32_t PickBomb(Character* character);
    std::int32_t DropBomb(Character* character);
    std::int32_t StartPlantBomb(Character* character, GameObject* site);
    std::int32_t StartDefuseBomb(Character* character);
    std::int32_t CancelDefuseBomb(Character* character);
    std::int32_t CancelPlantBomb(Character* character);
    std::int32_t PlantBomb(Character* character, GameObject* site);
    std::int32_t CompleteSabotage(Character* character, GameObject* device);
    std::int32_t EnterConquestZone(Character* character, GameObject* zoneObject);
    std::int32_t LeaveConquestZone(Character* character, GameObject* zoneObject);
    std::int32_t KillVIP(Character* character, GameObject* killer);
    std::int32_t KilledByVIP(Character* character, GameObject* vip);
    std::int32_t DisconnectVIP(Character* character);
    std::int32_t SetNewVIP(Character* character);
    std::int32_t UsePlacedObject(Character* character, std::int32_t eventType);
    // Spawn points. Registration keeps the first kMaxSpawnPoints. The
    // anchor is the VIP object, else the first spawn point. A team's
    // spawn points of a match are drawn without replacement, then the one
    // at fallbackIndex (the first when that is beyond them); null for a
    // team without. The scored choice keeps a (re)spawning character away
    // from enemies and mode objects and near team-mates, never on the point
    // chosen last; null without spawn points.
    void RegisterSpawnPoint(GameObject* spawnPoint);
    GameObject* GetSpawnAnchor();
    GameObject* TakeTeamSpawnPoint(std::int32_t fallbackIndex, std::int32_t team);
    GameObject* ChooseSpawnPoint(Character* character, bool relaxed);
    // The low count bits of a team spawn mask (count capped at 32).
    static std::uint32_t TeamSpawnBits(std::int32_t count);
    // Killstreaks: index 0 to 8 and the event type that carries it (-1,
    // logged, for any other value); a request (events 13 to 23) checked and
    // launched by the server, shown by a client (1 launched or shown, 0
    // refused; param 1: from the bought stock). A lottery result for the
    // player whose lottery the HUD awaits, and the crate it opens.
    static std::int32_t KillStreakEventTypeToKillStreakIndex(std::int32_t eventType);
    static std::int32_t KillStreakIndexToKillStreakEventType(std::int32_t index);
    std::int32_t HandleKillStreakEvent(Character* character, std::int32_t eventType, std::int32_t param);
    std::int32_t KillStreak(Character* character, std::int32_t eventType, std::int32_t param);
    bool ReceiveLotteryResult(Character* player, std::int32_t value);
    bool ReceiveLotteryCrate(Character* player, std::int32_t value);
    // An air strike: the aircraft (whose targets are its waypoints) aims at
    // a living, targetable enemy of the caller (else a random waypoint) and
    // starts from the waypoint whose approach passes closest to it.
    static constexpr float kApproachLength = 20000.0f;
    void StartAirstrike(GameObject* aircraft, Character* caller);
    void PlaceAtWaypoint(GameObject* aircraft, std::int32_t index, GameObject* caller);
    // The target designator's two pooled markers (near 1299, far 1300):
    // taken, placed at the main character, reset and hidden; or deactivated.
    void SetDesignatorActive(bool active);
    // While aiming, each new screen point (moved 25 pixels up, kept on the
    // screen) casts a ray: a hit places the near marker (up to
    // kDesignatorNearRange) or the far one there and shows it; a miss hides
    // the marker.
    static constexpr float kDesignatorNearRange = 1500.0f;
    void UpdateDesignator(std::int32_t x, std::int32_t y);
    // The same markers aim the player's grenade throw: the one shown is the
    // throw's target (null when none is taken).
    GameObject* GetGrenadeAimMarker() const { return m_designatorActive; }
    // The arc the player's grenade aim draws (index -1 and count 0: none).
    struct ThrowPreview
    {
        std::int32_t index = -1;
        std::int32_t count = 0;
    };
    ThrowPreview m_throwPreview;
    // Rockets fired from mounted weapons.
    std::int32_t m_mountedShotCount = 0;
    // ---- End of the game-mode block.

    // ---- Loading. Turns the world record into a playable level: the level
    // files named after the first graphical map, rooms, room settings, the
    // graphical pool, physics and collision, navigation, then the game
    // objects under the checkpoint rules, the object pools, initialisation
    // and the level's support systems. fromCheckpoint resumes at the
    // checkpoint of the checkpoint file. False, with one log line naming
    // it, when a required file (main map, rooms file, light map) is missing;
    // nothing is loaded then.
    static constexpr std::int32_t kMaxGraphicalPoolCopies = 256;
    static constexpr std::int32_t kMaxPoolCount = 256;
    bool Load(const Structs::WorldDescriptor& record, bool fromCheckpoint);
    // The numbered resource named as the resource's file name cut before
    // its last "_" with the suffix appended; -1 when there is none.
    static std::int32_t FindLevelFile(std::int32_t resourceId, const char* suffix);
    // The level's base name: the resource's file name cut before its last
    // "_" (the whole name without one).
    static std::string LevelBaseName(std::int32_t resourceId);
    // The physics world's box (min x, y, z, max x, y, z) around the rooms'
    // box, widened to hold the origin, with a margin per axis of a tenth of
    // its size but at least 500 (multiplayer: half and 20000).
    static void ComputePhysicsBounds(const zanith::core::aabbox3df& rooms, bool multiplayer, float bounds[6]);
    // Restarts the level at the checkpoint of the checkpoint file without
    // leaving it: frozen gmaps keep their objects, pooled objects stay
    // (deactivated), every other object is made again and initialised.
    virtual void ReloadCheckpoint();
    // The post-load pass: model names, character preparation, transition
    // tables and render options of every object.
    void ResolveObjects();
    // The cached condition of every pooled metatype.
    void RegisterPoolConditions();
    void AddPoolCondition(std::int32_t metatype);
    // Forgets every table of object pointers (pool caches, characters,
    // activators, cover zones, multiplayer lists, spawn points, the main
    // character, VIP, hidden object and designators): before objects are
    // deleted, so that nothing points at a deleted object.
    void ClearObjectTables();
    // The steps of the load and the reload.
    void LoadRoomSettings(const Structs::WorldDescriptor& record);
    void LoadPhysics(std::int32_t mainMap);
    void LoadGameObjects(const Structs::WorldDescriptor& record, bool fromCheckpoint);
    // The level's gmaps but those reset at m_checkpoint (logged as deleted
    // in a reload) and those of frozen (may be null); "-nogp" keeps the
    // first only and no optional one.
    void LoadGmaps(const Structs::WorldDescriptor& record, const Structs::CheckpointGmaps_* frozen, bool reload);
    // The gmap list of the checkpoint in field 90 (reset) or 91 (frozen) of
    // the record; null when none applies.
    static const Structs::CheckpointGmaps_* CheckpointGmaps(const Structs::WorldDescriptor& record,
                                                            std::int32_t field, std::int32_t checkpoint);
    // The first character or vehicle in list order that is a player.
    GameObject* FindMainCharacter();
    // The object pools: the record's entries, the default, extra-effect and
    // always-pooled metatypes, then passes over what the objects created
    // ask for beyond what was made, until nothing more is asked for.
    void CreatePools(const Structs::WorldDescriptor& record);
    void CollectCoverZones();
    // Multiplayer: the team spawn points, placeables and 1484 objects.
    void CollectMultiplayerLists();
    // The team of a multiplayer spawn point's record; -1 for none.
    static std::int32_t GetSpawnPointTeam(GameObject* spawnPoint);

    std::int32_t* m_objectiveProgress;
    std::map<std::int32_t, char*> m_musicStateNames;
    std::int32_t m_modeRepeatTimer = 0;
    std::int32_t m_modeCounters[2] = {};
    bool m_modeFlags[2] = {};
    std::int32_t m_countdownBeepTimer = -1;
    GameObjectManager* m_objectManager = nullptr;
    CharacterManager* m_characterManager = nullptr;
    // The application's scene manager; not owned.
    CustomSceneManager* m_sceneManager = nullptr;
    PhysicsManager* m_physicsManager = nullptr;
    boost::intrusive_ptr<BulletTraceManager> m_bulletTraces;
    boost::intrusive_ptr<zanith::scene::ISceneNode> m_shadowManager;
    boost::intrusive_ptr<zanith::scene::ISceneNode> m_curtainManager;
    SceneObject* m_levelModel = nullptr;
    SceneObject* m_dynamicModel = nullptr;
    SceneObject* m_lightModel = nullptr;
    NavMeshPathFinding* m_pathFinding = nullptr;
    NavMesh** m_navMeshes = nullptr;
    std::int32_t m_navMeshCount = 0;
    // The player; not owned.
    GameObject* m_mainCharacter = nullptr;
    // Set by the player's weapon when its clip runs dry, read by the HUD;
    // the start of a reload clears it.
    std::uint8_t m_clipEmpty = 0;
    // Set when the player's turret overheats, read by the HUD.
    std::uint8_t m_turretOverheated = 0;
    GameObject** m_characters = nullptr;
    std::int32_t m_characterCount = 0;
    GameObject** m_faction3Begin = nullptr;
    GameObject** m_faction2Begin = nullptr;
    GameObject* m_roomActivators[kMaxRoomActivators] = {};
    std::int32_t m_roomActivatorCount = 0;
    std::int32_t m_coverZoneCount = 0;
    CoverZone** m_coverZones = nullptr;
    GameObject* m_scriptValueB = nullptr;
    AIManager* m_aiManager = nullptr;
    // The transition tables read so far, one per file; owned.
    std::vector<AnimationTransitions*> m_transitions;
    std::int32_t m_placeableCount = 0;
    GameObject** m_placeables = nullptr;
    std::int32_t m_metatype1484Count = 0;
    GameObject** m_metatype1484Objects = nullptr;
    SceneObject* m_levelDecoration = nullptr;
    SceneObject* m_sunGlow = nullptr;
    zanith::scene::ISceneNode* m_sunGlowNode = nullptr;
    FlareBillboardSceneNode* m_sunGlowPivot = nullptr;
    zanith::scene::ISceneNode* m_lensFlare = nullptr;
    std::int32_t m_conquestBroadcastTimer = 0;
    float m_sunGlowLevel = 1.0f;
    bool m_sunGlowEnabled = true;
    std::int32_t m_scriptValueA = 0;
    // The object that plays a stealth kill and the stealth kills of the
    // level.
    GameObject* m_stealthKillObject = nullptr;
    std::int32_t m_stealthKillCount = 0;
    float m_creditScale = 0.0f;
    std::int32_t m_currentMusicId = -1;
    std::int32_t m_levelMusicId = -1;
    std::int32_t m_levelMusicState = -1;
    std::int32_t m_currentMusicState = -1;
    std::int32_t m_pendingMusicState = -1;
    bool m_musicStarted = false;
    std::int32_t m_recordValue1 = 0;
    std::int32_t m_recordValue2 = 0;
    std::int32_t m_defaultSurfaceSound = -1;
    std::int32_t m_levelNameId = 0;
    GameObject* m_designatorActive = nullptr;
    GameObject* m_designatorNear = nullptr;
    GameObject* m_designatorFar = nullptr;
    float m_designatorX = 0.0f;
    float m_designatorY = 0.0f;
    GameObject* m_vipObject = nullptr;
    GameObject* m_spawnPoints[kMaxSpawnPoints] = {};
    std::int32_t m_teamSpawnCount[2] = {};
    std::uint32_t m_teamSpawnMask[2] = {};
    GameObject** m_teamSpawns[2] = {};
    GameObject* m_lastChosenSpawnPoint = nullptr;
    std::int32_t m_spawnPointCount = 0;
    std::int32_t m_frameTime = 0;
    std::int32_t m_time = 0;
    std::int32_t m_previousTime = 0;
    std::int32_t m_tickCount = 0;
    std::int32_t m_lastPreparedTime = -1;
    std::map<std::int32_t, std::vector<PoolSlot>> m_graphicalPool;
    std::int32_t m_defaultPoolMetatype = -1;
    std::map<std::string, std::map<std::int32_t, std::int32_t>> m_poolGroupCounts;
    float m_targetTimeScale = 1.0f;
    float m_timeScale = 1.0f;
    // The camera a running cut-scene looks through (-1: none).
    std::int32_t m_cutsceneCameraIndex = -1;
    float m_timeRemainder = 0.0f;
    bool m_fastForward = false;
    std::int32_t m_blackoutTicks = 0;
    std::int32_t m_blackoutTime = 0;
    MissionStats m_missionStats;
    // Set by the level while the player's health must not come back.
    bool m_pauseHealthRegeneration = false;
    // The mission's result value and its two statistics, as the mission's end
    // reports them.
    float m_missionResult = 0.0f;
    std::int32_t m_missionResultStats[2] = {};
    // The end-of-match flags the announcement sets.
    bool m_endOfMatchFlags[2] = {};
    bool m_missionFailed = false;
    std::int32_t m_recordListCount = 0;
    std::int32_t* m_recordList = nullptr;
    std::int32_t m_scriptObjectValue = 0;
    std::int32_t m_pendingObjective = -1;
    std::int32_t m_recordValue5 = 0;
    std::int32_t m_recordValue6 = 0;
    std::int32_t m_recordValue7 = 0;
    std::int32_t m_recordValue8 = 0;
    std::int32_t m_navHeightTolerance = 0;
    // The safe-step probe's settings: the highest step a character takes
    // and the divisor of its slope test (no step is safe without one).
    std::int32_t m_stepHeight = 0;
    std::int32_t m_stepDivisor = 0;
    Structs::RoomDescriptor* m_levelRoomSettings = nullptr;
    Structs::RoomDescriptor* m_blendRoomSettings = nullptr;
    Structs::RoomDescriptor* m_currentRoomSettings = nullptr;
    std::int32_t m_checkpoint = 0;
    // This World saved a checkpoint record itself: a level outside the
    // campaign restores the record it wrote.
    bool m_checkpointWritten = false;
    std::int32_t m_lastWaypointIndex = -1;
    std::int32_t m_promptResult = -1;
    // The script mark set together with the player's stop.
    bool m_playerStopMark = false;
    bool m_promptActive = false;
    // The low-health effect's strength (0 to 0.5), written by the HUD each
    // frame for the post effects.
    float m_lowHealthStrength = 0.0f;
    bool m_hasNextMap = false;
    // Two shared cooldowns (ms) of the characters' behaviours, lowered by
    // every update: the first holds a second flash grenade back, the second
    // the shared script event.
    std::int32_t m_timerA = -1;
    std::int32_t m_timerB = -1;
    std::int32_t m_checkpointSaveDelay = 4;
    std::int32_t m_slaveMetatype = 0;
    GameObject* m_hiddenLevelObject = nullptr;
    GameObject* m_mountedObjects[kMaxMountedObjects] = {};
    bool m_matchFlag = false;
    bool m_isMultiplayer = false;
    // The death messages' string ids and the index of the one shown after
    // the player's death; an index outside the list, or a negative id, is
    // no message.
    std::vector<std::int32_t> m_deathMessages;
    std::int32_t m_deathMessage = -1;
    std::int32_t GetDeathMessageId() const
    {
        return m_deathMessage >= 0 && static_cast<std::size_t>(m_deathMessage) < m_deathMessages.size()
                   ? m_deathMessages[static_cast<std::size_t>(m_deathMessage)]
                   : -1;
    }
    // The player's footsteps: the sound without a surface under them, and
    // the switch that silences them.
    std::int32_t m_defaultFootstepSound = -1;
    bool m_footstepSoundsOff = false;
    tymp::EmitterHandle m_emitter;
    bool m_fireLoopActive = false;
    bool m_fireTailPending = false;
    bool m_musicFading = false;
    std::int32_t m_fireLoopKind = -1;
    // The player's shot statistics: shots fired and shots that hit, the
    // weapon ids fired (one bit each), the weapon of the last hit and the
    // run of hits with it.
    std::int32_t m_shotsFired = 0;
    std::int32_t m_shotsHit = 0;
    std::uint32_t m_usedWeaponsMask = 0;
    std::int32_t m_lastHitWeaponId = -1;
    std::int32_t m_hitStreak = 0;
    float m_lightmapFactor[3] = {};
    float m_sunColour[3] = {0.1f, 0.0f, 0.0f};
    // Owned.
    LightSwitch* m_lightSimulator = nullptr;
    float m_flashLevel = 0.0f;
    float m_flashRate = 0.0f;

    // The fog and tone block: room settings in force and the frame's values.
    float m_fogColour[3] = {1, 1, 1};
    float m_roomLevelA = 0.0f;
    float m_roomLevelB = 0.0f;
    float m_toneGainBase[3] = {1, 1, 1};
    float m_toneOffsetBase[3] = {0, 0, 0};
    float m_fogNear = 500.0f;
    float m_fogFar = 20000.0f;
    float m_appliedFogColour[3] = {1, 1, 1};
    float m_appliedLevelA = 0.0f;
    float m_appliedLevelB = 0.0f;
    float m_toneGain[3] = {1, 1, 1};
    float m_toneOffset[3] = {0, 0, 0};
    float m_toneOffsetTime = 0.0f;
    float m_toneOffsetTarget[3] = {0, 0, 0};
    float m_toneOffsetState[3] = {0, 0, 0};
    float m_toneGainTime = 0.0f;
    float m_toneGainTarget[3] = {1, 1, 1};
    float m_toneGainState[3] = {1, 1, 1};
    float m_sunToneGain[3] = {1, 1, 1};
    float m_sunToneOffset[3] = {0, 0, 0};

    float m_sunFactor = 0.0f;
    std::int32_t m_fogBlendTime = 1000;
    float m_darkToneGain[3] = {1, 1, 1};
    float m_darkToneOffset[3] = {0.07f, 0.07f, 0.07f};
    float m_brightToneGain[3] = {-0.6f, -0.6f, -0.6f};
    float m_brightToneOffset[3] = {-0.0f, -0.0f, -0.0f};
    float m_redTint = 0.0f;
    float m_greenTint = 0.0f;
    std::int32_t m_blendStart = 0;
    std::int32_t m_blendDuration = 0;
    float m_blendFrom = 0.0f;
    float m_blendTo = 0.0f;
    std::int32_t m_levelRoomTexture = -1;
    std::int32_t m_currentRoomTexture = -1;
    float m_viewLightLevel = 0.8f;
    float m_ambientLightLevel = 0.8f;
    // Equal fog distances were reported once.
    bool m_fogRangeLogged = false;
    bool m_infraAvailable = false;
    std::map<std::int32_t, IterationConditionMetatype*> m_poolConditions;
    zanith::core::vector3df m_listenerPosition;
    // The level's base name, from the first graphical map.
    std::string m_levelBaseName;
};
