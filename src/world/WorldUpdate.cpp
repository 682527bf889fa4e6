// The World's tick: the clock, the smoothed time scale, the order in which
// the level's systems step, the sound listener, the flash and the hide
// countdown; and the drawing preparation once per tick.
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ai/AIManager.h"
#include "ai/NavMeshPathFinding.h"
#include "ai/NavMeshPathFindingNode.h"
#include "characters/Character.h"
#include "level/CustomSceneManager.h"
#include "objects/GameObjectManager.h"
#include "physics/PhysicsManager.h"
#include "shell/Application.h"
#include "characters/CharacterManager.h"
#include "shell/Gameplay.h"
#include "multiplayer/WorldSynchronizer.h"
#include "hud/Hud.h"
#include "world/LightSwitch.h"
#include "weapons/ObjectiveEngine.h"
#include "graphics/PostEffects.h"
#include "level/ScenePortal.h"
#include "level/SceneRoom.h"
#include "sound/SoundManager.h"
#include "weapons/Weapon.h"
#include "tymp_engine.h"

namespace {

// The display mode that shows the scene again once the hide countdown ends.
constexpr std::int32_t kSceneDisplayMode = 5;
// The time scale follows its target by this share of the gap per ms, and
// snaps to it once the gap is smaller than kScaleSnap.
constexpr float kScaleRate = 0.015f;
constexpr float kScaleSnap = 0.01f;
// The flash turns at kFlashTurn and falls from 1.0 at kFlashFall per second.
constexpr float kFlashTurn = 1.2f;
constexpr float kFlashFall = -0.25f;
// Debug boxes: 100 × 10 × 100 units over each spawn point, 0xAARRGGBB.
constexpr float kDebugBoxHalf = 50.0f;
constexpr float kDebugBoxHeight = 10.0f;
constexpr std::uint32_t kCyan = 0xFF00FFFFu;
constexpr std::uint32_t kTeamColours[2] = {0xFF00FF00u, 0xFF0000FFu};

zanith::core::vector3df Normalised(zanith::core::vector3df v)
{
    const float length = std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z);
    if (length > 0.0f) {
        v.X /= length;
        v.Y /= length;
        v.Z /= length;
    }
    return v;
}

void QueueSpawnBox(CustomSceneManager& scene, const GameObject* spawn, std::uint32_t colour)
{
    if (!spawn)
        return;
    const zanith::core::vector3df& p = spawn->GetPosition();
    scene.AddDebugBox(zanith::core::aabbox3df(p.X - kDebugBoxHalf, p.Y, p.Z - kDebugBoxHalf, p.X + kDebugBoxHalf,
                                              p.Y + kDebugBoxHeight, p.Z + kDebugBoxHalf),
                      colour);
}

bool IsLiving(const GameObject* object)
{
    const auto* character = dynamic_cast<const Character*>(object);
    return character && character->health > 0.0f;
}

// The HUD shows the objective that became current: its labels and hint,
// and its start sound (non-positional, full gain).
void ShowCurrentObjective(Hud& hud, ObjectiveEngine& objectives)
{
    hud.ShowObjective(objectives.GetCurrentIndex());
    hud.UpdateObjectives(objectives.GetObjective(-1));
}

} // namespace

void World::StartFlash()
{
    m_flashLevel = 0.0f;
    m_flashRate = kFlashRise;
}

void World::StopFlash()
{
    m_flashLevel = 0.0f;
    m_flashRate = 0.0f;
}

void World::UpdateFlash(std::int32_t dtMs)
{
    m_flashLevel += m_flashRate * 0.001f * static_cast<float>(dtMs);
    float shown = std::min(m_flashLevel, 1.0f);
    if (m_flashRate > 0.0f && m_flashLevel >= kFlashTurn) {
        m_flashLevel = 1.0f;
        m_flashRate = kFlashFall;
        shown = 1.0f;
    } else if (m_flashRate < 0.0f && m_flashLevel <= 0.0f) {
        StopFlash();
        shown = 0.0f;
    }
    if (PostEffects* effects = PostEffects::s_instance)
        effects->SetNukeIntensity(shown);
}

void World::UpdateTimeScale(std::int32_t dtMs)
{
    // The target is kept in range when it is set; one written directly is
    // held there too, so the clock never runs backwards or leaps.
    float target = m_targetTimeScale;
    if (!(target >= 0.0f))
        target = 0.0f;
    else if (target > kMaxTimeScale)
        target = kMaxTimeScale;

    const float gap = target - m_timeScale;
    if (std::fabs(gap) < kScaleSnap) {
        m_timeScale = target;
    } else {
        const bool rising = target > m_timeScale;
        m_timeScale += gap * kScaleRate * static_cast<float>(dtMs);
        if (rising ? m_timeScale > target : m_timeScale < target)
            m_timeScale = target;
    }
    if (SoundManager* sound = SoundManager::s_instance)
        sound->SetTimeScale(m_timeScale);
}

void World::UpdateTickTime(std::int32_t dtMs)
{
    // A multiplayer game (a synchroniser, a multiplayer world record or the
    // flag) keeps real time while the player lives.
    if (Gameplay::IsMultiplayerGame(this) && IsLiving(m_mainCharacter)) {
        m_frameTime = dtMs;
        return;
    }
    const float scaled = static_cast<float>(dtMs) * m_timeScale;
    const float whole = std::floor(scaled);
    m_frameTime = static_cast<std::int32_t>(whole);
    m_timeRemainder += scaled - whole;
    if (m_timeRemainder >= 1.0f) {
        m_frameTime += 1;
        m_timeRemainder -= 1.0f;
    }
}

void World::Update(std::int32_t dtMs)
{
    Application* app = Application::s_instance;
    Gameplay* game = Gameplay::s_instance;

    if (m_blackoutTime > 0) {
        m_blackoutTime -= dtMs;
        if (m_blackoutTime <= 0) {
            m_blackoutTime = 0;
            if (app && app->m_displayMode < kSceneDisplayMode)
                app->m_displayMode = kSceneDisplayMode;
        }
    }

    if (auto* player = dynamic_cast<Character*>(m_mainCharacter))
        if (Weapon* weapon = player->GetCurrentWeapon()) {
            weapon->UpdatePhysicsBody(dtMs);
            weapon->UpdateAttachmentBodies(dtMs);
        }

    if (m_physicsManager)
        m_physicsManager->Step(static_cast<float>(dtMs) * 0.001f);

    if (HasCamera())
        m_listenerPosition = m_sceneManager->GetActiveCameraPosition();
    if (m_sceneManager)
        m_sceneManager->StartIrradianceFrame();

    UpdateTimeScale(dtMs);
    UpdateTickTime(dtMs);

    if (ObjectiveEngine* objectives = game ? game->m_objectiveEngine : nullptr)
        if (objectives->HasObjectives() && !game->IsPlayingVideo(true)) {
            if (objectives->HasChanged() && game->m_hud)
                ShowCurrentObjective(*game->m_hud, *objectives);
            objectives->Update(m_frameTime);
        }

    if (Gameplay::CurrentSynchronizer())
        UpdateGameMode(dtMs);
    if (!game || !game->IsPlayingVideo(false))
        UpdatePlayerDeath(m_frameTime);

    if (m_aiManager)
        m_aiManager->ClearRequests();
    if (m_objectManager)
        m_objectManager->Update(m_frameTime);
    if (m_aiManager)
        m_aiManager->Update(m_frameTime);
    if (m_pathFinding)
        m_pathFinding->Update(m_frameTime);
    if (m_characterManager)
        m_characterManager->Update(m_frameTime);
    UpdateMusic();

    m_timerA -= dtMs;
    m_timerB -= dtMs;

    SoundManager* sound = SoundManager::s_instance;
    if (HasCamera() && sound) {
        const zanith::core::CMatrix4& camera = m_sceneManager->GetActiveCameraTransform();
        const zanith::core::vector3df position = m_sceneManager->GetActiveCameraPosition();
        const zanith::core::vector3df forward = Normalised({-camera[4], -camera[5], -camera[6]});
        const zanith::core::vector3df up = Normalised(m_sceneManager->GetActiveCameraUp());
        const float at[3] = {position.X, position.Y, position.Z};
        const float ahead[3] = {forward.X, forward.Y, forward.Z};
        const float above[3] = {up.X, up.Y, up.Z};
        sound->SetListener(at, ahead, above);
    }

    if (m_emitter.IsValid()) {
        tymp::TympEngine* engine = tymp::TympEngine::GetTympEngine();
        if (!engine || !engine->IsPlaying(m_emitter))
            m_emitter = tymp::EmitterHandle();
    }

    if (Application::s_debugDrawing && m_sceneManager) {
        for (std::int32_t i = 0; i < m_spawnPointCount; ++i)
            QueueSpawnBox(*m_sceneManager, m_spawnPoints[i], kCyan);
        for (std::int32_t team = 0; team < 2; ++team)
            for (std::int32_t i = 0; m_teamSpawns[team] && i < m_teamSpawnCount[team]; ++i)
                QueueSpawnBox(*m_sceneManager, m_teamSpawns[team][i], kTeamColours[team]);
    }

    if (m_blackoutTicks > 0)
        --m_blackoutTicks;
    m_previousTime = m_time;
    ++m_tickCount;
    m_time += m_frameTime;
    // Falls with every tick; anything below 1 reads as expired, so it stops
    // at the floor instead of wrapping round to a long wait.
    if (m_checkpointSaveDelay > std::numeric_limits<std::int32_t>::min())
        --m_checkpointSaveDelay;
    m_missionStats.m_totalTime += static_cast<float>(m_frameTime) * 0.001f;

    if (m_fastForward && m_sceneManager)
        if (SceneRoom* room = m_sceneManager->GetCurrentRoom())
            for (std::int32_t i = 0; i < room->GetPortalCount(); ++i)
                if (SceneRoom* beyond = room->GetPortals()[i]->m_farRoom)
                    beyond->SetInactive();

    if (m_lightSimulator)
        m_lightSimulator->Update(dtMs);

    UpdateFlash(dtMs);
}

void World::PrepareRender()
{
    if (m_time == m_lastPreparedTime)
        return;
    if (m_objectManager)
        m_objectManager->PrepareRender();
    if (m_physicsManager) {
        m_physicsManager->SyncBindings(0);
        m_physicsManager->SyncBindings(1);
    }
    UpdateMountedObjects();
    m_lastPreparedTime = m_time;
}
