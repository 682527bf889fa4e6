/*
 * Loads the HUD movie and the in-game menu movie into the menu manager, then finds or creates the
 * menu states that the rest of Hud works through. LoadMovies comes first: it stores both movie
 * indices and the state pointers which the small queries further down read and test for null. A
 * match and the campaign share most of the set-up and part at the end, the campaign taking the
 * dialog and top health bar, a match the death interface. SetMultiplayerMessages then adds the
 * message state of a match.
 */
#include "hud/Hud.h"

#include <cmath>
#include <string>

#include "hud/HUDControlBase.h"
#include "resources/AKLogger.h"
#include "shell/ProgressBarSWF.h"
#include "shell/Application.h"
#include "menus/AnswerValues.h"
#include "menus/MenuDialog.h"
#include "menus/MenuHUD.h"
#include "menus/MenuMultiMessage.h"
#include "menus/MenuTrophy.h"
#include "menus/MenuBase.h"
#include "menus/MenuDisplayName.h"
#include "menus/MenuManager.h"
#include "vantle/render/MenuFX.h"

namespace {

// The HUD movie and the in-game menu movies of a match and of the campaign.
constexpr std::int32_t kHudMovie = 14212;
constexpr std::int32_t kInGameMenusMultiplayer = 14217;
constexpr std::int32_t kInGameMenusSinglePlayer = 14218;
// Every movie of the movie host.
constexpr std::int32_t kHudMoviesEveryMovie = -2;

void HideState(MenuBase* state)
{
    if (state)
        state->SetVisible(false);
}

} // namespace

// True for screens within 0.005 of 4:3. 1024 by 768 gives 1.3333 and passes; 1280 by 720 gives
// 1.7778 and does not. The casts keep the division from truncating, and a height of 0 answers
// false before it is reached.
bool Hud::IsStandardRatio(std::int32_t width, std::int32_t height)
{
    if (height == 0)
        return false;
    return std::fabs(static_cast<float>(width) / static_cast<float>(height) - 1.3333334f) <= 0.005f;
}

// Resets the per-level control data first, so that part happens on each call, even when no menu
// manager exists or the campaign reload returns early. The rest runs in a fixed order: load
// movies, find or add states, hide them, and make the in-game menu movie current.
void Hud::LoadMovies(bool multiplayer)
{
    m_actionButtons[0] = m_actionButtons[1] = -1;
    for (std::int32_t i = 0; i < kHideableCount; ++i) {
        m_hideable[i] = HideableControl();
        buttonStates[i] = kButtonShown;
    }
    // Targets belong to the level being left, so their object pointers are dropped along with the
    // count.
    m_screenTargetCount = 0;
    for (ScreenTarget& target : m_screenTargets)
        target.object = nullptr;

    MenuManager* menus = MenuManager::GetInstance();
    if (!menus)
        return;
    if (m_hudEngine && !multiplayer) {
        // A single-player reload keeps every movie, state and bar.
        if (m_menuHud)
            m_menuHud->HideHint();
        // Both ways out with a manager leave the in-game menu movie current, which is what a later
        // call passing -1 acts on.
        menus->SetCurrentMovie(m_inGameMenuMovieIndex);
        HideState(menus->FindState("menu_ProgressBar", kHudMoviesEveryMovie));
        return;
    }
    m_isMultiplayer = multiplayer;
    m_menuManager = menus;
    m_inGameMenuMovieIndex =
        menus->LoadMovie(multiplayer ? kInGameMenusMultiplayer : kInGameMenusSinglePlayer, false, true, true, true);

    const Application* app = Application::s_instance;
    const bool standardRatio = app && IsStandardRatio(app->GetScreenWidth(), app->GetScreenHeight());
    m_hudMovieIndex = menus->LoadMovie(kHudMovie, false, true, false, false);
    menus->PrecacheBitmaps(false);
    // HUD touches go to the control tree, not to the movie.
    menus->SetInputEnabled(false, m_hudMovieIndex, true);
    // Set after both loads, so that both movies are present when every movie is addressed.
    menus->SetRootVariable("isStandardRatio", menuanswer::Flag(standardRatio), kHudMoviesEveryMovie);

    MenuBase** const named[] = {&m_menuNewHud, &m_menuAlwaysVisible, &m_menuSkipAnim, &m_menuCheckpoint,
                                &m_menuMissionStart};
    const char* const names[] = {"menu_newHUD", "menu_always_visible", "menu_SkipAnim", "menu_checkpoint",
                                 "menu_MissionStart"};
    // The two arrays are paired by index, so a new state needs an entry at the same place in each.
    // A name that is not found leaves its member null.
    for (std::size_t i = 0; i < std::size(named); ++i) {
        *named[i] = menus->FindState(names[i], kHudMoviesEveryMovie);
        HideState(*named[i]);
    }

    m_menuDisplayName = new MenuDisplayName(this);
    menus->AddState(static_cast<MenuBase*>(m_menuDisplayName), kHudMoviesEveryMovie);
    m_menuDisplayName->SetVisible(false);
    m_menuDisplayName->ClearAllTargets();
    menus->Update(0);
    m_menuTrophy = new MenuTrophy(m_hudMovieIndex);
    menus->AddState(m_menuTrophy, kHudMoviesEveryMovie);

    if (!multiplayer) {
        // Hidden until its first line: the movie that takes it keeps the
        // visibility its clip was placed with.
        m_menuDialog = new MenuDialog();
        menus->AddState(m_menuDialog, kHudMoviesEveryMovie);
        m_menuDialog->SetVisible(false);
        MenuBase* bar = menus->FindState("menu_ProgressBar", kHudMoviesEveryMovie);
        if (bar) {
            // The top health bar: "Bar" and the label "lbl" below "Text".
            const std::string top = std::string(bar->GetName()) + ".topHealthBar";
            // For a state named menu_ProgressBar the paths are menu_ProgressBar.topHealthBar.Bar
            // and menu_ProgressBar.topHealthBar.Text.lbl.
            m_progressBar = std::make_unique<ProgressBarSWF>(m_hudMovieIndex, (top + ".Bar").c_str(),
                                                             (top + ".Text.lbl").c_str());
            HideState(bar);
            // The state itself is hidden; these flags on its children decide which parts appear
            // once it is shown: the health text and its shadow, but neither the progress bar nor
            // the rank pop-up.
            menus->FindClip(m_hudMovieIndex, top + ".Text").setVisible(true);
            menus->FindClip(m_hudMovieIndex, top + ".lbl_shadow").setVisible(true);
            menus->FindClip(m_hudMovieIndex, std::string(bar->GetName()) + ".topProgressBar").setVisible(false);
            menus->FindClip(m_hudMovieIndex, std::string(bar->GetName()) + ".RankPop").setVisible(false);
        } else {
            AKLogger::Log(AKLP_HUD, 3, "Hud, SA_HUD_Event: the HUD movie has no \"menu_ProgressBar\"\n");
        }
    } else {
        m_menuDeathInterface = menus->FindState("menu_deathInterface", kHudMoviesEveryMovie);
        m_progressBar2 = std::make_unique<ProgressBar>();
        m_progressBar3 = std::make_unique<ProgressBar>();
    }

    m_menuHud = nullptr;
    m_menuHud = new MenuHUD();
    menus->AddState(m_menuHud, kHudMoviesEveryMovie);
    SetHidden(true);
    menus->SetCurrentMovie(m_inGameMenuMovieIndex);
}

bool Hud::IsMenuMovieLoaded() const
{
    // (-1 would name the host's current movie.)
    MenuManager* menus = MenuManager::GetInstance();
    return m_inGameMenuMovieIndex >= 0 && menus != nullptr && menus->GetMovie(m_inGameMenuMovieIndex) != nullptr;
}

bool Hud::IsProgressBarShown() const
{
    // LoadMovies builds this bar for the campaign, and only if the movie has its state, so null
    // simply means not shown.
    return m_progressBar != nullptr && m_progressBar->IsVisible(ProgressBar::kBar | ProgressBar::kText);
}

vantle::RenderFX* Hud::GetHudMovie() const
{
    return m_menuNewHud ? m_menuNewHud->owner : nullptr;
}

bool Hud::IsTopLevelHudClip(const vantle::CharacterHandle& clip) const
{
    // An empty handle is refused here, and a state with an empty clip is skipped below, so two
    // empty handles never count as a match.
    if (!clip.isValid())
        return false;
    for (const MenuBase* state : {m_menuNewHud, m_menuAlwaysVisible})
        if (state && state->clip.isValid() && clip == state->clip)
            return true;
    return false;
}

void Hud::SetMultiplayerMessages(bool multiplayer)
{
    // Set before the manager is looked up, so the flag is right even when the method returns
    // early.
    m_militaryShopShown = !multiplayer;
    m_menuManager = MenuManager::GetInstance();
    if (!m_menuManager)
        return;
    if (multiplayer) {
        m_menuMultiMessage = new MenuMultiMessage();
        m_menuManager->AddState(m_menuMultiMessage, kHudMoviesEveryMovie);
        // A match has an objective of its own, given by its intro: the
        // level's text is not the match's.
        ShowObjectiveLine("");
    }
    m_menuManager->Update(0);
    ClearObjectMarkers();
}
