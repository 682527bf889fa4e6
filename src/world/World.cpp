/*
 * Sets up the World's music state names, tears the level down and keeps texts under their hashes.
 * Most of the code is the destructor, whose order matters: sounds stop first, pooled models and
 * cached conditions go before the game objects, and the scene, physics and navigation follow once
 * the objects and models are gone.
 */
#include "world/World.h"

#include "weapons/BulletTraceManager.h"

#include <cstring>

#include "Memory/CustomAlloc.h"
#include "ai/AIManager.h"
#include "ai/NavMesh.h"
#include "ai/NavMeshPathFinding.h"
#include "ai/NavMeshPathFindingNode.h"
#include "level/CustomSceneManager.h"
#include "objects/GameObjectManager.h"
#include "objects/IterationConditionMetatype.h"
#include "physics/PhysicsManager.h"
#include "records/RoomDescriptor.h"
#include "resources/HashString.h"
#include "characters/CharacterManager.h"
#include "shell/Gameplay.h"
#include "world/LightSwitch.h"
#include "graphics/PostEffects.h"
#include "level/SceneAnimationSet.h"
#include "level/SceneObject.h"
#include "render/CollisionMaterialTexture.h"
#include "sound/SoundManager.h"
#include "world/AnimationTransitions.h"
#include "zanith/scene/ISceneNode.h"

const char* const World::s_musicStateStr[4] = {"ambient", "low_action", "high_action", "high_action2"};

namespace {

// The sound groups 0 and the music groups play on while a level reloads at
// its checkpoint.
constexpr std::uint32_t kAllSoundGroups = 0xffffffffu;
constexpr float kSoundFadeSeconds = 0.5f;

} // namespace

World::World() : m_objectiveProgress(new std::int32_t[3]())
{
    // The names are copied so that the destructor can release each map entry with CustomFree,
    // which the literals themselves would not allow.
    for (std::int32_t id = 0; id < 4; ++id)
        m_musicStateNames[id] = CopyStateName(s_musicStateStr[id]);
}

World::~World()
{
    for (auto& name : m_musicStateNames) {
        CustomFree(name.second);
        name.second = nullptr;
    }

    if (SoundManager* sound = SoundManager::s_instance) {
        const bool resuming = Gameplay::s_instance && Gameplay::s_instance->m_resumeAtCheckpoint;
        // Bits left out of the mask keep playing: a music mask of 0x6 with bit 0 added is 0x7, and
        // its complement 0xfffffff8 spares groups 0 to 2.
        const std::uint32_t mask = resuming ? ~(sound->GetMusicGroupsMask() | 1u) : kAllSoundGroups;
        sound->StopGroups(mask, 1, kSoundFadeSeconds);
        sound->UnloadLevelSounds();
        sound->SetTimeScale(1.0f);
    }

    if (PostEffects* effects = PostEffects::s_instance)
        effects->SetInfraEnabled(false);

    for (auto& entry : m_graphicalPool)
        for (PoolSlot& slot : entry.second) {
            // The slot's user is a game object and belongs to the object manager, so just the
            // model is deleted here.
            delete slot.object;
            slot.object = nullptr;
        }
    m_graphicalPool.clear();

    // The conditions and the manager's caches go before the objects do.
    for (auto& entry : m_poolConditions) {
        delete entry.second;
        entry.second = nullptr;
    }
    if (m_objectManager)
        m_objectManager->ClearCaches();

    delete m_sunGlow;
    delete m_lightSimulator;
    m_lightSimulator = nullptr;
    delete m_levelDecoration;
    delete m_characterManager;
    delete m_objectManager;
    m_objectManager = nullptr;
    // Not owned: the player is one of the manager's objects, so the pointer is cleared rather than
    // deleted.
    m_mainCharacter = nullptr;

    for (AnimationTransitions*& table : m_transitions) {
        delete table;
        table = nullptr;
    }
    m_transitions.clear();

    // These arrays merely point at objects, so the array memory alone is released.
    CustomFree(m_characters);
    CustomFree(m_coverZones);
    CustomFree(m_placeables);
    CustomFree(m_metatype1484Objects);
    // Allocated with new[] in the constructor, hence delete[] and not CustomFree.
    delete[] m_objectiveProgress;

    delete m_levelModel;
    delete m_dynamicModel;
    for (GameObject**& spawns : m_teamSpawns) {
        CustomFree(spawns);
        spawns = nullptr;
    }
    delete m_lightModel;
    CustomFree(m_recordList);

    SceneAnimationSet::DestroyAll();
    // The scene manager belongs to the application and outlives the level, so it is emptied and
    // not deleted.
    if (m_sceneManager) {
        m_sceneManager->DestroyWaterManager();
        m_sceneManager->clear();
    }

    delete m_physicsManager;
    delete m_aiManager;
    delete m_pathFinding;
    for (std::int32_t i = 0; i < m_navMeshCount; ++i)
        delete m_navMeshes[i];
    delete[] m_navMeshes;
    delete m_levelRoomSettings;
    delete m_blendRoomSettings;
    if (m_sceneManager)
        m_sceneManager->DeleteLevelSupport();
    // The collision material textures are the level's: its materials and
    // collision meshes, which held them, are gone.
    CollisionMaterialTexture::ClearAll();

    m_poolConditions.clear();
    m_poolGroupCounts.clear();
    m_curtainManager.reset();
    m_shadowManager.reset();
    m_bulletTraces.reset();
    m_musicStateNames.clear();
}

std::uint32_t World::RegisterName(const char* text)
{
    // Returning early keeps 0 as the answer for no text and stores no entry for it.
    if (!text || !*text)
        return 0;
    const std::uint32_t hash = HashString(text);
    m_registeredNames.emplace(hash, text);
    return hash;
}
