#include "hud/Hud.h"

#include <memory>

#include "characters/Character.h"
#include "hud/HUDControl.h"
#include "multiplayer/WorldSynchronizer.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "menus/MenuDialog.h"
#include "menus/MenuHUD.h"
#include "menus/MenuDisplayName.h"
#include "menus/MenuBase.h"
#include "menus/MenuManager.h"
#include "menus/MenuMultiMessage.h"
#include "menus/ScoreboardAnswer.h"
#include "vantle/player/Player.h"
#include "vantle/render/PlayerContext.h"
#include "vantle/render/RenderFX.h"
#include "vantle/render/TextureCache.h"
#include "vantle/vantle.h"

// Hiding and showing the HUD movie, the controls a cutscene hides and brings
// back, which in-game menu has the focus, when the score board may show, the
// death interface taken down, the loading screen told that loading is done,
// and the glyph caches of the HUD's texts rebuilt.

namespace {

// The movie host's update while a second cutscene takes over from a first.
constexpr std::int32_t kCutsceneHandoverMs = 33;

constexpr std::int32_t kEntryCrouch = 3;
constexpr std::int32_t kEntryIronSight = 5;
constexpr std::int32_t kEntryFire = 6;
constexpr std::int32_t kEntryGrenades = 7;
constexpr std::int32_t kEntrySprint = 9;

void Show(MenuBase* state)
{
    if (state)
        state->OnShow();
}

void Show(MenuDisplayName* state)
{
    if (state)
        state->SetVisible(true);
}

// Ends the pending mapping of a loaded movie's glyph caches; the HUD clears
// the caches' uploaded marks itself once it has unlocked them.
void UnlockMovieGlyphCaches(MenuManager* menus, std::int32_t index)
{
    // -1 would name the host's current movie, not a movie of the HUD's.
    MenuManager::Movie* movie = menus && index >= 0 ? menus->GetMovie(index) : nullptr;
    const vantle::Player* player = movie && movie->Player() ? movie->Player()->getPlayer() : nullptr;
    vantle::PlayerContext* context = player ? player->getContext() : nullptr;
    if (!context)
        return;
    vantle::unlockGlyphCaches(context);
    for (vantle::TextureCache* cache : {context->getAlphaGlyphCache(), context->getBitmapGlyphCache()})
        if (cache)
            cache->uploaded = 0;
}

} // namespace

void Hud::SetHidden(bool on)
{
    if (hidden == on)
        return;
    hidden = on;
    if (MenuManager* menus = MenuManager::GetInstance())
        menus->SetMovieActive(m_hudMovieIndex, !on);
}

bool Hud::IsHudOnTop() const
{
    if (hidden)
        return false;
    MenuManager* menus = MenuManager::GetInstance();
    const MenuBase* top = menus ? menus->GetTopState(menus->m_currentMovie) : nullptr;
    return !top || top == m_menuNewHud;
}

bool Hud::IsPauseMenuFocused() const
{
    MenuManager* menus = MenuManager::GetInstance();
    if (!menus)
        return false;
    const std::int32_t movie = menus->m_currentMovie;
    return menus->CallStaticMethod(movie, "scriptsAKW.ingamemenu.singleplayer", "MenuPause", "hasFocus") != 0.0 ||
           menus->CallStaticMethod(movie, "scriptsAKW.ingamemenu.multiplayer", "MenuPauseMP", "hasFocus") != 0.0;
}

bool Hud::IsDeathMenuFocused() const
{
    MenuManager* menus = MenuManager::GetInstance();
    if (!menus)
        return false;
    return menus->CallStaticMethod(menus->m_currentMovie, "scriptsAKW.ingamemenu.singleplayer", "MenuDeath",
                                   "hasFocus") != 0.0;
}

bool Hud::CanShowInGameScore() const
{
    const Gameplay* gameplay = Gameplay::s_instance;
    // Over a pause only with the gameplay state's second pause condition.
    if (!gameplay || (gameplay->m_paused && !gameplay->m_secondPause))
        return false;
    if (!m_menuDeathInterface || m_menuDeathInterface->IsVisible() || gameplay->IsGameOver())
        return false;
    WorldSynchronizer* sync = Gameplay::CurrentSynchronizer();
    return sync && !sync->IsMatchOver();
}

void Hud::RefreshScoreboard()
{
    const WorldSynchronizer* synchronizer = Gameplay::CurrentSynchronizer();
    if (!synchronizer)
        return;
    const std::int32_t changes = synchronizer->GetScoreboardChangeCount();
    if (changes == m_scoreboardStamp)
        return;
    m_scoreboardStamp = changes;
    // One place shows the new scores: the score board, else the death
    // interface, else the in-game statistics.
    if (IsInGameScoreShown())
        refreshScoreboardData();
    else if (m_menuDeathInterface && m_menuDeathInterface->IsVisible())
        m_menuDeathInterface->clip.invokeMethod(vantle::String("scoreboardHasChanged"), nullptr, 0);
    else if (m_menuInGameStats && m_menuInGameStats->IsVisible())
        m_menuInGameStats->OnCommand("MPRefreshIGMPlayerStats", "");
}

void Hud::PopDeathInterface()
{
    MenuManager* menus = MenuManager::GetInstance();
    if (!menus || !m_menuDeathInterface || !menus->GetMovie(m_hudMovieIndex))
        return;
    if (menus->GetTopState(m_hudMovieIndex) != m_menuDeathInterface)
        return;
    menus->PopState(m_hudMovieIndex, true);
    menus->RefreshStack(m_hudMovieIndex);
}

void Hud::NotifyLoadingDone()
{
    if (MenuManager* menus = MenuManager::GetInstance())
        menus->OnLoadingDone();
}

void Hud::HideHudForCutscene(bool showSkip)
{
    // A cutscene that follows another starts from the normal HUD, so the
    // flags kept below are the player's and not the first cutscene's.
    if (IsPlayerInCutscene()) {
        ShowHudAfterCutscene();
        if (MenuManager* menus = MenuManager::GetInstance())
            menus->Update(kCutsceneHandoverMs);
    }
    if (m_menuHud)
        m_menuHud->OnHide();
    if (showSkip)
        ShowHudControl(m_ctlSkipCutscene, true);

    m_grenadeSelectorWasShown = m_ctlGrenadeSelector && m_ctlGrenadeSelector->m_visible;
    HideControl(kEntryGrenades);
    if (m_ctlWeaponSelector)
        m_ctlWeaponSelector->SetTouchable(false);
    HideControl(kEntryFire);
    HideControl(kEntryCrouch);
    m_ironSightWasShown = m_ctlIronSight && m_ctlIronSight->m_active;
    HideControl(kEntryIronSight);
    HideControl(kEntrySprint);

    m_militaryShopShownBeforeCutscene = m_ctlMilitaryShop && m_ctlMilitaryShop->m_active;
    if (m_ctlMilitaryShop)
        m_ctlMilitaryShop->Release();
    HideHudControl(m_ctlPause, false);
    HideHudControl(m_ctlRadar, false);
    if (m_ctlHitMarker)
        m_ctlHitMarker->SetVisible(false);
}

void Hud::ShowHudAfterCutscene()
{
    if (m_ctlSkipCutscene) {
        if (m_ctlSkipCutscene->m_active) {
            m_ctlSkipCutscene->Release();
            m_ctlSkipCutscene->ReleaseChildren(true);
        }
        m_ctlSkipCutscene->SetVisible(false);
    }
    if (m_ctlFlashOverlay)
        m_ctlFlashOverlay->SetAlpha(static_cast<std::int32_t>(m_flashAlpha));
    Show(m_menuDisplayName);
    Show(m_menuHud);
    Show(m_menuDialog);

    if (m_grenadeSelectorWasShown)
        ShowControl(kEntryGrenades);
    if (m_militaryShopShownBeforeCutscene && m_ctlMilitaryShop)
        m_ctlMilitaryShop->Activate();

    if (m_ctlWeaponSelector && !(m_player && m_player->mountedOnTurret))
        m_ctlWeaponSelector->SetTouchable(true);
    ShowControl(kEntryFire);
    ShowControl(kEntryCrouch);
    if (m_ironSightWasShown)
        ShowControl(kEntryIronSight);
    ShowControl(kEntrySprint);
    ShowHudControl(m_ctlPause, true);
    ShowHudControl(m_ctlRadar, true);
}

void Hud::RebuildGlyphCaches()
{
    // Without a drawing driver there are no glyph textures to rebuild.
    const Application* application = Application::s_instance;
    if (!application || application->IsNullVideoDriver())
        return;
    const bool match = Gameplay::s_instance && Gameplay::s_instance->IsMultiplayer();
    MenuBase* const states[] = {m_menuHud, m_menuDisplayName, m_menuNewHud, match ? static_cast<MenuBase*>(m_menuMultiMessage) : m_menuDialog,
                                match ? m_menuDeathInterface : nullptr};

    // The texts go aside while the caches empty, so that redrawing the
    // fields builds every glyph they show anew.
    auto kept = std::make_unique<MenuBase::TextStore>();
    for (MenuBase* state : states)
        if (state)
            state->SwapGlyphTexts(*kept, true);
    vantle::clearGlyphCaches(nullptr);
    for (MenuBase* state : states)
        if (state)
            state->RefreshTexts();
    kept->Rewind();
    for (MenuBase* state : states)
        if (state)
            state->SwapGlyphTexts(*kept, false);

    MenuManager* menus = MenuManager::GetInstance();
    UnlockMovieGlyphCaches(menus, m_hudMovieIndex);
    UnlockMovieGlyphCaches(menus, m_inGameMenuMovieIndex);
}
