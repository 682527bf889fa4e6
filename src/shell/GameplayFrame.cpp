#include "shell/Gameplay.h"

#include "characters/Character.h"
#include "level/CustomSceneManager.h"
#include "records/WorldDescriptor.h"
#include "resources/AKLogger.h"
#include "shell/Application.h"
#include "shell/GameplayFields.h"
#include "resources/StringTable.h"
#include "hud/Hud.h"
#include "menus/MenuBase.h"
#include "menus/MenuManager.h"
#include "graphics/PostEffects.h"
#include "level/SceneObject.h"
#include "multiplayer/MatchState.h"
#include "settings/GameSettings.h"
#include "weapons/Weapon.h"
#include "multiplayer/WorldSynchronizer.h"
#include "world/World.h"

#include <cstdio>
#include <cstring>

namespace {

// The world's fast-forward step: sixteen animation export frames, truncated.
std::int32_t FastForwardStep()
{
    static const auto step = static_cast<std::int32_t>(SceneObject::k_animExportDT * 16.0f);
    return step;
}

} // namespace

float Gameplay::GetPlayerHealth() const
{
    const auto* player = dynamic_cast<const Character*>(GetPlayer());
    return player != nullptr ? player->health : 0.0f;
}

// ---- The per-frame update.

void Gameplay::Update(std::int32_t dt)
{
    const bool multiplayer = IsMultiplayer();
    if (multiplayer && !m_multiplayerStartDone) {
        if (m_multiplayerStartTimer >= 0) {
            const bool menuOpen = m_menuOpen[0] || m_menuOpen[1] || m_menuOpen[2] || m_menuOpen[3];
            if (menuOpen || GetPlayerHealth() > 0.0f) {
                m_multiplayerStartDone = true;
            } else if (m_multiplayerStartTimer > 999) {
                OpenArmory();
                m_multiplayerStartTimer = 0;
            }
        }
        m_multiplayerStartTimer += dt;
    }
    UpdateReportCountdown(dt);
    if (m_hudRefreshRequest) {
        if (m_hud != nullptr)
            m_hud->ReapplyLayout();
        m_hudRefreshRequest = false;
    }
    UpdateMenuTimers(dt);

    if (m_missionStartCard != nullptr && m_missionStart) {
        if (!m_missionStartCard->IsVisible()) {
            if (m_hud != nullptr)
                m_hud->Reset();
            m_missionStartCard->OnShow();
            m_cardLeaving = false;
            m_cardElapsed = 0;
            m_cardShown = true;
        } else {
            if (!m_paused)
                m_cardElapsed += dt;
            if (m_cardElapsed >= m_cardDuration) {
                m_missionStartCard->OnHide();
                m_cardLeaving = false;
                m_cardShown = true;
                m_missionStart = false;
            }
        }
    }

    bool held = m_paused;
    if (m_synchronizer != nullptr) {
        held = false;
        m_synchronizer->Update(dt);
    }
    if (m_reloadCheckpoint)
        LoadLastCheckpoint();

    const Application* app = Application::s_instance;
    const bool pauseRequested = app != nullptr && app->IsPauseRequested();
    if (!held && !pauseRequested) {
        RunWorldSteps(dt);
    } else {
        if (m_hud != nullptr)
            m_hud->Update(dt);
        if (m_world != nullptr)
            m_world->UpdatePaused(dt);
    }

    if (m_touchClearFrames > 0) {
        --m_touchClearFrames;
        Application::ClearTrackedTouches();
    }
    if (multiplayer)
        UpdateMultiplayer(dt);
}

void Gameplay::RunWorldSteps(std::int32_t dt)
{
    for (std::int32_t steps = 0;; ++steps) {
        if (steps == kMaxFastForwardSteps) {
            AKLogger::Log(AKLP_GENERAL, 2, "WARNING: the world skipped time for %d steps in one frame; stopped\n",
                          steps);
            return;
        }
        const bool skipping = m_world != nullptr && m_world->m_fastForward;
        const std::int32_t step = skipping ? FastForwardStep() : dt;
        if (m_world != nullptr)
            m_world->Update(step);
        if (m_hud != nullptr)
            m_hud->Update(step);
        UpdateScreenEffects(step);
        if (m_world == nullptr || !m_world->m_fastForward)
            return;
        PrepareRender();
        if (m_world->m_sceneManager != nullptr)
            m_world->m_sceneManager->UpdateCamera();
        Application::PumpWhileLoading();
    }
}

void Gameplay::UpdateMultiplayer(std::int32_t dt)
{
    if (m_synchronizer != nullptr)
        m_synchronizer->UpdateWorldStateSync(dt);
    // A match hosted from the command line has no lobby to start it from:
    // its host begins play once a second player is in.
    WorldSynchronizer* sync = m_synchronizer;
    if (m_localMatch && sync != nullptr && sync->IsServer())
        WatchLocalMatchPlayers(sync->GetPlayerCount());
    if (m_beginsLocalMatch && sync != nullptr && sync->IsServer() && sync->IsMatchEnded() &&
        !sync->IsWaitingForPlayers() && sync->GetPlayerCount() >= 2) {
        m_beginsLocalMatch = false;
        AKLogger::Log(AKLP_MULTIPLAYER, 1, "local match: play begins\n");
        sync->BeginMatch();
    }
    DeployForLocalMatchPhase(CurrentLocalMatchPhase());
    UpdateEndOfMatchMP(dt);
}

// A local match has no armoury that deploys the player: as play begins the
// player, armed with its current loadout, resets, which asks for its place
// (the server places its own at once, a client's waits for the server's
// answer). A host's player is deployed so already while it waits for a
// second one: it stands in the level with its loadout's rounds, and the
// match intro gives the HUD the waiting notice; at play's start the intro
// names the match's objective instead.
Gameplay::LocalMatchPhase Gameplay::CurrentLocalMatchPhase() const
{
    const WorldSynchronizer* sync = m_synchronizer;
    if (!m_localMatch || sync == nullptr)
        return LocalMatchPhase::kNone;
    if (sync->IsWaitingForPlayers())
        return LocalMatchPhase::kWaiting;
    return sync->GetMatchState() == MatchState::kPlaying ? LocalMatchPhase::kPlaying : LocalMatchPhase::kNone;
}

void Gameplay::DeployForLocalMatchPhase(LocalMatchPhase phase)
{
    const bool entered = phase != LocalMatchPhase::kNone && phase != m_deployedFor;
    m_deployedFor = phase;
    if (!entered)
        return;
    auto* player = dynamic_cast<Character*>(GetPlayer());
    if (player != nullptr)
        player->Reset();
    if (m_hud != nullptr)
        m_hud->StartMatchIntro();
    if (phase != LocalMatchPhase::kWaiting)
        return;
    const Weapon* weapon = player != nullptr ? player->GetCurrentWeapon() : nullptr;
    AKLogger::Log(AKLP_MULTIPLAYER, 1, "local match: waiting for a second player, armed with %d / %d rounds\n",
                  weapon != nullptr ? weapon->GetClipAmmo() : 0,
                  weapon != nullptr ? player->GetReserveAmmo(weapon->GetAmmoType()) : 0);
}

// A host keeps its match open when a player leaves or stops answering (the
// link's silence time-out): it says so, and once it is alone again the next
// player to come in begins play anew, as the first did. The leave may also
// end the match as its rules give (a lead no longer tied at the time
// limit): the line then says the outcome the HUD and the results page show.
void Gameplay::WatchLocalMatchPlayers(std::uint32_t players)
{
    if (players < m_localMatchPlayers) {
        WorldSynchronizer* sync = m_synchronizer;
        // Play ran until the leave, and the match is decided now.
        const bool over = m_localMatchPlaying && sync != nullptr && sync->IsMatchOver() && !sync->IsMatchEnded();
        const char* outcome = !over              ? "the match stays open for the next player"
                              : IsPlayerWinner() ? "that ends the match: Victory; it stays open for the next player"
                                                 : "that ends the match: Defeat; it stays open for the next player";
        AKLogger::Log(AKLP_MULTIPLAYER, 2, "local match: a player left (%u in the match): %s\n", players, outcome);
        std::fprintf(stderr, "arkwarden: a player left the match or stopped answering (%u in it now): %s\n", players,
                     outcome);
        if (players < 2)
            m_beginsLocalMatch = true;
    }
    m_localMatchPlayers = players;
    m_localMatchPlaying = m_synchronizer != nullptr && m_synchronizer->IsMatchRunning();
}

// ---- The mission-start card.

bool Gameplay::IsMissionStartCardShowing(bool ignoreLeaving)
{
    if (!m_cardShown)
        return false;
    if (m_missionStartCard != nullptr && m_missionStartCard->IsVisible())
        return ignoreLeaving || !m_cardLeaving;
    m_cardShown = false;
    return false;
}

void Gameplay::ShowMissionStartCard()
{
    using namespace GameplayFields;
    MenuManager* menus = MenuManager::GetInstance();
    m_missionStartCard = menus->FindState("menu_MissionStart", -2);
    if (m_missionStartCard == nullptr || m_levelDescriptor == nullptr)
        return;
    static const char* const kLabels[] = {"txtTitle.lbl", "txtPosition.lbl", "txtPerso.lbl", "txtTime.lbl"};
    const std::int32_t fields[] = {kCardTitle, kCardPosition, kCardCharacter, kCardTime};
    StringTable* strings = StringTable::GetInstance();
    const std::int32_t movie = m_hud != nullptr ? m_hud->m_hudMovieIndex : -1;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::int32_t id = m_levelDescriptor->GetWord(fields[i]);
        const char* text = id != -1 && strings != nullptr ? strings->GetString(id) : nullptr;
        const std::string path = std::string(m_missionStartCard->GetName()) + "." + kLabels[i];
        menus->SetClipHtmlText(path.c_str(), text != nullptr ? text : "", vantle::CharacterHandle(), 0, movie);
    }
    m_cardDuration = m_levelDescriptor->GetWord(kCardDisplayTime);
    m_missionStartCount = m_cardDuration;
}

// ---- Drawing.

void Gameplay::PrepareRender()
{
    if (m_world != nullptr)
        m_world->PrepareRender();
}

bool Gameplay::GetClearColor(std::uint32_t& colour)
{
    // Bytes 0, 0, 0, 255 in memory order: opaque black.
    const std::uint8_t bytes[4] = {0, 0, 0, 255};
    std::memcpy(&colour, bytes, sizeof colour);
    return true;
}

bool Gameplay::ShouldRender()
{
    if (m_world == nullptr || !m_world->HoldsFrames())
        return true;
    return m_paused && MenuManager::GetInstance()->TopMovieHasMenu();
}

bool Gameplay::DrawsLevelLive() const
{
    return m_hud != nullptr && m_world != nullptr && !m_world->m_fastForward && !m_paused &&
           !(IsMultiplayer() && (IsArmoryOpen() || IsMatchLobbyOpen()));
}

bool Gameplay::DrawsStill(std::int32_t)
{
    // Paused, the level shows as the picture the menus' background took of
    // it (and the HUD is not drawn): until it must take it again (its first
    // frames, another screen size), the frame under the menus is the same.
    const PostEffects* effects = PostEffects::s_instance;
    return m_paused && m_hud != nullptr && !m_hud->IsForcedVisible() && effects != nullptr &&
           effects->HoldsInGameMenuPicture();
}

bool Gameplay::DrawScene(std::int32_t)
{
    PostEffects* effects = PostEffects::s_instance;
    CustomSceneManager* scene = m_world != nullptr ? m_world->m_sceneManager : nullptr;
    const auto drawScene = [scene] {
        if (scene != nullptr)
            scene->RenderFrame(nullptr);
    };
    if (DrawsLevelLive()) {
        if (effects == nullptr) {
            drawScene();
            return true;
        }
        const Application* app = Application::s_instance;
        const bool scaled = app != nullptr && app->IsRenderScaled();
        const bool nullEffect =
            !effects->HasSelfSufficientEffect() && (effects->HasEffectNeedingBasePass() || scaled);
        if (nullEffect)
            effects->AddEffect(PostEffects::k_null, 0);
        effects->PreRender(false);
        drawScene();
        effects->PostRender(false);
        if (nullEffect)
            effects->RemoveEffect(PostEffects::k_null);
        return true;
    }
    if (effects == nullptr)
        return false;
    if (!effects->BeginInGameMenu()) {
        effects->EndInGameMenu();
        return false;
    }
    const auto* player = dynamic_cast<Character*>(GetPlayer());
    const bool playerBit = player != nullptr && (player->m_flags & 0x2) != 0;
    const std::int32_t mask = Application::s_drawMask;
    if (!playerBit)
        Application::s_drawMask &= ~0x30;
    drawScene();
    Application::s_drawMask = mask;
    effects->EndInGameMenu();
    if (!playerBit && m_postEffectWarmUp < 2) {
        ++m_postEffectWarmUp;
        if (PostEffects::EffectParam* igm = effects->GetParam(PostEffects::k_igm))
            igm->Reset();
    }
    return false;
}

void Gameplay::SetOverlayMenus(bool main, bool alwaysVisible)
{
    MenuManager* menus = MenuManager::GetInstance();
    const auto apply = [menus](const char* name, bool show) {
        // The HUD movie's states of those names, when a loaded movie took
        // them.
        MenuBase* menu = menus->FindState(name, -2);
        if (menu == nullptr || !menu->IsAttached())
            return;
        if (show)
            menu->OnShow();
        else
            menu->OnHide();
    };
    apply("menu_newHUD", main);
    apply("menu_always_visible", alwaysVisible);
}

bool Gameplay::DrawOverlay(std::int32_t)
{
    if (m_hud == nullptr)
        return false;
    const bool multiplayer = IsMultiplayer();
    const bool hidden = (m_paused || m_hud->IsHidden()) && !m_hud->IsForcedVisible() ? true : HasPendingAction();
    const auto setMode = [this, multiplayer](std::int32_t mode, bool main, bool alwaysVisible) {
        if (m_overlayMode == mode)
            return;
        SetOverlayMenus(main, alwaysVisible);
        m_overlayMode = mode;
        if (multiplayer)
            m_hud->UpdateObjectiveIndicators();
    };
    // The card hides the HUD, or only the always-visible menu shows.
    const auto partial = [&]() {
        if (IsMissionStartCardShowing(false) || m_hud->GetFadeInCounter() < 6 || hidden) {
            setMode(0, false, false);
            return true;
        }
        setMode(1, false, true);
        m_hud->Draw();
        return true;
    };
    const bool cardDone = !m_missionStart || m_cardElapsed >= m_cardDuration;
    if (!(cardDone || multiplayer))
        return partial();
    const bool down = Hud::IsPlayerInCutscene() || GetPlayerHealth() <= 0.0f || hidden;
    if (!down) {
        setMode(2, true, true);
        m_hud->Draw();
        return true;
    }
    if (multiplayer && !(m_synchronizer != nullptr && m_synchronizer->HasMatchStarted())) {
        setMode(1, false, true);
        m_hud->Draw();
        return true;
    }
    return partial();
}
