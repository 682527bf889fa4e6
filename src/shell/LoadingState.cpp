/*
 * Drives a level load from entry to the hand-over to play. OnEnter resets the progress and makes
 * the first attempt; Update makes one more per call until Finish has run or the attempts are used
 * up. Finish either raises m_readyToPlay or leaves it down while a campaign mission waits for its
 * tap. OnExit closes the loading movie and then, by Gameplay's m_levelAction, unloads the level or
 * may resume play.
 */
#include "shell/LoadingState.h"

#include "resources/AKLogger.h"
#include "shell/Application.h"
#include "shell/Gameplay.h"
#include "shell/iFPS.h"
#include "hud/Hud.h"
#include "menus/MenuManager.h"
#include "world/World.h"
#include "zanith/video/IVideoDriver.h"

LoadingState* LoadingState::s_instance = nullptr;

namespace {

zanith::video::IVideoDriver* Driver()
{
    return Application::s_instance != nullptr ? Application::s_instance->GetVideoDriver() : nullptr;
}

} // namespace

LoadingState::LoadingState(StateAutomat::Interface* owner, Structs::SA_State* record) : GameState(owner, record)
{
    s_instance = this;
}

LoadingState::~LoadingState()
{
    // If another instance has taken the pointer over since, it is left in place.
    if (s_instance == this)
        s_instance = nullptr;
}

void LoadingState::OnEnter()
{
    GameState::OnEnter();
    m_active = true;
    if (Application::s_instance != nullptr)
        Application::s_instance->SetLoadingMode(true);
    // These are cleared before TryLoad, because a load that completes at once runs Finish inside
    // this call and its results must stay.
    m_readyToPlay = false;
    m_finished = false;
    m_failedLoads = 0;
    if (Gameplay::s_instance != nullptr)
        Gameplay::s_instance->ResetLoading();
    TryLoad();
}

void LoadingState::TryLoad()
{
    Gameplay* gameplay = Gameplay::s_instance;
    if (gameplay != nullptr && gameplay->LoadLevel()) {
        Finish();
        return;
    }
    ++m_failedLoads;
    AKLogger::Log(AKLP_GENERAL, 3, "ERROR: loading world %d did not finish (attempt %d of %d)\n",
                  gameplay != nullptr ? gameplay->m_currentWorldId : -1, m_failedLoads, kMaxLoadAttempts);
    // Entry makes attempt 1 and the updates make 2 to 8. Update then stops calling TryLoad, so
    // this branch runs once per entry.
    if (m_failedLoads == kMaxLoadAttempts) {
        // Back to the main menu: the machine leaves this state as after a
        // mission left for the menu, and the menus show the error.
        if (gameplay != nullptr)
            gameplay->m_levelAction = 0;
        // m_finished stays false on this way out; the zero m_levelAction set above makes OnExit
        // unload the level.
        m_readyToPlay = true;
        if (Application::s_instance != nullptr)
            Application::s_instance->ShowErrorMP(0, true);
    }
}

void LoadingState::Update(std::int32_t dt)
{
    GameState::Update(dt);
    zanith::video::IVideoDriver* driver = Driver();
    if (!m_finished) {
        if (m_failedLoads < kMaxLoadAttempts)
            TryLoad();
        // Tested again because TryLoad may just have finished the load, and the frame then goes on
        // to the menus.
        if (!m_finished) {
            if (driver != nullptr)
                driver->restoreGLState();
            return;
        }
    }
    MenuManager::GetInstance()->Update(dt);
    if (driver != nullptr) {
        driver->setClearColor(0);
        driver->clearBuffers(1);
        driver->restoreGLState();
    }
}

void LoadingState::Finish()
{
    m_finished = true;
    Application::ClearTrackedTouches();
    Gameplay* gameplay = Gameplay::s_instance;
    std::int32_t chapter = -1;
    std::int32_t map = -1;
    // The null test comes first, so a true campaign also means that gameplay can be used below
    // without another test.
    const bool campaign =
        gameplay != nullptr && gameplay->FindWorldInCampaign(gameplay->m_currentWorldId, chapter, map);
    // The level the command line named plays at once; no mission after it.
    auto* game = dynamic_cast<iFPS*>(Application::s_instance);
    const bool waitForTap = game == nullptr || !game->m_playNamedLevelAtOnce;
    // Used up by this load, so a later campaign mission waits for the tap again.
    if (game != nullptr)
        game->m_playNamedLevelAtOnce = false;
    if (campaign && gameplay->m_levelAction != 2 && waitForTap) {
        if (gameplay->m_hud != nullptr)
            gameplay->m_hud->OnLoadingDone();
        // m_readyToPlay is still false here: the level is loaded, but the state is not done until
        // the flag is set from elsewhere.
        return;
    }
    m_readyToPlay = true;
    if (gameplay == nullptr)
        return;
    if (gameplay->m_world != nullptr)
        gameplay->m_world->StartMusic(false, 0);
    if (gameplay->m_levelAction == 2 && gameplay->m_hud != nullptr)
        MenuManager::GetInstance()->PopState(gameplay->m_hud->m_inGameMenuMovieIndex, true);
}

void LoadingState::OnExit()
{
    Application::ClearTrackedTouches();
    m_active = false;
    GameState::OnExit();
    Gameplay* gameplay = Gameplay::s_instance;
    if (gameplay != nullptr && gameplay->m_hud != nullptr)
        gameplay->m_hud->CloseLoadingMovie();
    // Read before the level can be unloaded below. A multiplayer world keeps the application's
    // loading mode on after this state.
    const bool multiplayer = gameplay != nullptr && gameplay->m_world != nullptr && gameplay->m_world->m_isMultiplayer;
    if (!multiplayer && Application::s_instance != nullptr)
        Application::s_instance->SetLoadingMode(false);
    // Actions 0 and 4 drop the level, and both flags go down with it, so they no longer report a
    // load whose level is gone.
    if (gameplay != nullptr && (gameplay->m_levelAction == 0 || gameplay->m_levelAction == 4)) {
        gameplay->UnloadLevel();
        m_readyToPlay = false;
        m_finished = false;
    } else if (gameplay != nullptr && gameplay->m_hud != nullptr && MenuManager::GetInstance()->IsMovieHost()) {
        // The loading screen's movie hands play over and shows the HUD; the
        // movie host loads none yet, so play resumes here.
        gameplay->m_hud->ResumeGame(true);
    }
}
