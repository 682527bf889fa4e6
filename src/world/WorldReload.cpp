// The checkpoint reload: the level starts again at the checkpoint of the
// checkpoint file without being left. Frozen gmaps keep their objects,
// pooled objects stay deactivated, every other object is deleted and made
// again from its gmap, then all are initialised.

#include <algorithm>
#include <vector>

#include "Memory/CustomAlloc.h"
#include "ai/AIManager.h"
#include "characters/Character.h"
#include "level/CustomSceneManager.h"
#include "objects/GameObjectManager.h"
#include "objects/IterationConditionMetatype.h"
#include "physics/PhysicsManager.h"
#include "records/CheckpointGmaps_.h"
#include "records/WorldDescriptor.h"
#include "resources/AKLogger.h"
#include "shell/Application.h"
#include "shell/TouchScreenAndroid.h"
#include "characters/FPArms.h"
#include "characters/CharacterManager.h"
#include "shell/Gameplay.h"
#include "sound/SoundManager.h"
#include "hud/Hud.h"
#include "weapons/Weapon.h"
#include "world/World.h"

namespace {

constexpr std::int32_t kWorldReloadHiddenLevelObject = 2489;
constexpr std::int32_t kWorldReloadLastChapter = 8;
constexpr std::uint32_t kWorldReloadAllSoundGroups = 0xffffffffu;
constexpr std::uint32_t kReloadStoppedGroups = 12;
constexpr std::int32_t kReloadStoppedSound = 6799;

Character* WorldReloadAsCharacter(GameObject* object) { return dynamic_cast<Character*>(object); }

} // namespace

void World::ClearObjectTables()
{
    // The conditions' caches list objects of every kind, placed ones too.
    for (auto& entry : m_poolConditions)
        delete entry.second;
    m_poolConditions.clear();
    if (m_objectManager)
        m_objectManager->ClearCaches();
    CustomFree(m_characters);
    m_characters = nullptr;
    m_characterCount = 0;
    m_faction3Begin = nullptr;
    m_faction2Begin = nullptr;
    std::fill(std::begin(m_roomActivators), std::end(m_roomActivators), nullptr);
    m_roomActivatorCount = 0;
    CustomFree(m_coverZones);
    m_coverZones = nullptr;
    m_coverZoneCount = 0;
    CustomFree(m_placeables);
    m_placeables = nullptr;
    m_placeableCount = 0;
    CustomFree(m_metatype1484Objects);
    m_metatype1484Objects = nullptr;
    m_metatype1484Count = 0;
    for (std::int32_t team = 0; team < 2; ++team) {
        CustomFree(m_teamSpawns[team]);
        m_teamSpawns[team] = nullptr;
        m_teamSpawnCount[team] = 0;
    }
    std::fill(std::begin(m_spawnPoints), std::end(m_spawnPoints), nullptr);
    m_spawnPointCount = 0;
    m_lastChosenSpawnPoint = nullptr;
    m_mainCharacter = nullptr;
    m_vipObject = nullptr;
    m_hiddenLevelObject = nullptr;
    m_designatorActive = nullptr;
    m_designatorNear = nullptr;
    m_designatorFar = nullptr;
    m_scriptValueB = nullptr;
    ClearMountedObjects();
}

void World::ReloadCheckpoint()
{
    Application* app = Application::s_instance;
    Gameplay* gameplay = Gameplay::s_instance;
    Hud* hud = gameplay ? gameplay->m_hud : nullptr;
    if (app && app->m_touchScreen)
        app->m_touchScreen->ClearTouches();
    if (hud) {
        hud->ResetForCheckpointReload();
        hud->ShowControl(2);
    }

    std::int32_t chapter = -1;
    std::int32_t map = -1;
    if (gameplay)
        gameplay->FindWorldInCampaign(gameplay->m_currentWorldId, chapter, map);
    m_missionStats.m_outsideChapter8 = chapter != kWorldReloadLastChapter ? 1 : 0;
    m_missionStats.m_scriptedKills = 0;

    if (Character* player = WorldReloadAsCharacter(m_mainCharacter)) {
        player->m_checkpointStateWord = 0;
        if (player->fpArms)
            player->fpArms->ReleaseLevelState();
        if (player->GetCurrentWeapon())
            player->GetCurrentWeapon()->AttachAttachments(false);
    }
    m_blendDuration = 0;
    m_blendTo = 0.0f;
    m_time = 0;
    m_lastPreparedTime = -1;
    m_blendStart = 0;
    if (m_physicsManager)
        m_physicsManager->CheckpointBindings(2);
    if (m_sceneManager)
        m_sceneManager->ClearLevelFlags();
    if (m_characterManager)
        m_characterManager->Reset();
    if (m_aiManager)
        m_aiManager->ReleaseAll();
    SetScriptValues(0, nullptr);

    const Structs::WorldDescriptor record(gameplay ? gameplay->m_currentWorldId : -1);
    // Without its record the level could not be made again: keep its objects.
    if (!record.IsLoaded()) {
        AKLogger::LogGeneral("ERROR: Reloading checkpoint: the world record %d cannot be read\n",
                             gameplay ? gameplay->m_currentWorldId : -1);
        return;
    }
    m_musicStarted = false;
    SoundManager* sound = SoundManager::s_instance;
    if (sound)
        sound->StopGroups(kWorldReloadAllSoundGroups, 1, 0.5f);
    LoadCheckPointFile(true);
    AKLogger::Log(AKLP_CHECKPOINT, 2, "Reloading checkpoint %d\n", m_checkpoint);
    if (!m_objectManager)
        return;

    // Nothing may point at an object from here until the tables are built
    // again: the next step deletes objects, and the objects made and
    // initialised after it take pooled objects and ask for characters.
    ClearObjectTables();
    const Structs::CheckpointGmaps_* frozen = CheckpointGmaps(record, 91, m_checkpoint);
    // A gmap both reset and frozen at this checkpoint is left out (and
    // logged as deleted): its objects go with the others.
    const Structs::CheckpointGmaps_* reset = CheckpointGmaps(record, 90, m_checkpoint);
    std::vector<std::int32_t> kept;
    for (std::int32_t i = 0; frozen && i < frozen->count; ++i)
        if (!reset || std::find(reset->gmaps, reset->gmaps + reset->count, frozen->gmaps[i]) ==
                          reset->gmaps + reset->count)
            kept.push_back(frozen->gmaps[i]);
    m_objectManager->PrepareCheckpointReload(kept.data(), static_cast<std::int32_t>(kept.size()));

    AKLogger::LogGeneral("World loading: game objects\n");
    GameObjectManager::OpenMetatypesFile(GameObjectManager::kMetatypesResource);
    LoadGmaps(record, frozen, true);
    m_hiddenLevelObject = m_objectManager->CreateObject(kWorldReloadHiddenLevelObject, nullptr);
    if (m_hiddenLevelObject)
        m_hiddenLevelObject->Deactivate(false);
    GameObjectManager::CloseMetatypesFile(false);

    m_mainCharacter = FindMainCharacter();
    ResolveObjects();
    if (m_aiManager && WorldReloadAsCharacter(m_mainCharacter))
        m_aiManager->AssignAwareness(WorldReloadAsCharacter(m_mainCharacter));

    AKLogger::LogGeneral("World loading: initializing objects\n");
    m_objectManager->InitObjects(false);
    LoadCheckPointFile(false);
    if (gameplay)
        gameplay->m_missionStart = m_checkpoint < 1 && !m_isMultiplayer && gameplay->m_missionStartCount > 0;
    Character* player = WorldReloadAsCharacter(m_mainCharacter);
    if (player && player->fpArms)
        player->fpArms->RunCheckpointStep();

    RegisterPoolConditions();
    CollectCharacters();
    RebuildRoomActivators();
    CollectCoverZones();
    if (m_isMultiplayer)
        CollectMultiplayerLists();
    // The player's view becomes the active camera; without one (no player
    // or no first-person arms) the camera in use stays, so the level is
    // still drawn and heard.
    auto* view = dynamic_cast<zanith::scene::ICameraSceneNode*>(player && player->fpArms ? player->fpArms->GetCamera()
                                                                                          : nullptr);
    if (m_sceneManager && view)
        m_sceneManager->SetActiveCamera(view);

    if (sound) {
        sound->StopGroups(kReloadStoppedGroups, 0, 0.5f);
        sound->StopSound(kReloadStoppedSound, 0);
        sound->SetTimeScale(1.0f);
    }
    m_missionFailed = false;
    if (hud)
        hud->ResetWeaponArea();
    m_targetTimeScale = 1.0f;
    m_timeScale = 1.0f;
    if (m_sceneManager)
        m_sceneManager->SetCurrentRoom(nullptr);
    m_missionStats.m_flags[0] = 0;
    m_tickCount = 3;
    StartMusic(true, 0);
    m_blackoutTicks = std::max(m_blackoutTicks, chapter == kWorldReloadLastChapter ? 320 : 5);
    if (!m_infraAvailable && m_sceneManager)
        m_sceneManager->SetInfraMode(false);
    m_greenTint = 0.0f;
    m_redTint = 0.0f;
    if (player && player->GetCurrentWeapon())
        player->GetCurrentWeapon()->AttachAttachments(true);
}
