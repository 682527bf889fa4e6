// The application object's machine: records and states by type, the
// condition variables, the state hooks and the frame's queries.
#include "shell/iFPS.h"

#include "brum/TaskDirector.h"
#include "brum/TaskThread.h"
#include "records/RecordReader.h"
#include "records/StructsGameState.h"
#include "resources/AKLogger.h"
#include "resources/FileManager.h"
#include "shell/GameState.h"
#include "shell/LoadingState.h"
#include "shell/PreloadingState.h"
#include "shell/WaitConnection.h"
#include "progression/AchievementsManager.h"
#include "shell/BriefingState.h"
#include "shell/DebriefingState.h"
#include "shell/FlashMenu.h"
#include "settings/GameSettings.h"
#include "shell/Gameplay.h"
#include "records/Chapter.h"
#include "menus/MenuManager.h"
#include "progression/MultiplayerManager.h"
#include "graphics/PostEffects.h"
#include "profile/SaveGameManager.h"
#include "progression/LocalStoreMP.h"
#include "sound/SoundManagerTymp.h"
#include "shell/VantorelLogoState.h"
#include "multiplayer/WorldSynchronizer.h"

#include <chrono>
#include <thread>

iFPS::StateFactory iFPS::s_stateFactory = nullptr;

iFPS::iFPS(brum::ImplAppBase* impl) : Application(impl) {}

iFPS::~iFPS()
{
    // The CPU_TASK workers (Init makes sure one runs) end before anything
    // they may reach goes, the framework's globals included: stopped, then
    // waited for, at most a couple of seconds.
    brum::TaskDirector& director = brum::TaskDirector::s_TaskDirectorInstance;
    director.RetireThreads(brum::TaskDirector::Holder<brum::CPU_TASK, brum::null_t>::s_ThreadListInstance);
    // Each round collects the workers that have ended and sleeps 1 ms only while some remain. The
    // 2000 rounds bound the wait, so a worker that never ends cannot hang the exit.
    for (int wait = 0; wait < 2000 && director.GetRetiringCount() > 0; ++wait) {
        director.CleanupThreads();
        if (director.GetRetiringCount() > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Runs the shown state's OnExit while the menu manager and the other services its exit may use
    // still exist.
    SetCurrentState(nullptr);
    delete PostEffects::s_instance;
    // The automaton goes before the settings and the menu manager, which its states reach for.
    if (m_automat != nullptr) {
        m_automat->Stop();
        delete m_automat;
        m_automat = nullptr;
    }
    delete m_gameSettings;
    m_gameSettings = nullptr;
    delete m_menuManager;
    m_menuManager = nullptr;
    // What Init brought up, in this order; nothing for an application that
    // never started.
    if (m_servicesStarted) {
        // The global is cleared only if it still points at this object's manager, and before the
        // delete, so that it is never left dangling and another manager's registration survives.
        if (SoundManager::s_instance == m_soundManager)
            SoundManager::s_instance = nullptr;
        delete m_soundManager;
        m_soundManager = nullptr;
        FileManager::Destroy();
        if (MultiplayerManager::s_instance == m_multiplayerManager)
            MultiplayerManager::s_instance = nullptr;
        delete m_multiplayerManager;
        m_multiplayerManager = nullptr;
        AchievementsManager::DestroyInstance();
        delete LocalStoreMP::s_instance;
        LocalStoreMP::s_instance = nullptr;
        savemanager::SaveGameManager::FreeInstance();
    }
}

bool iFPS::Shutdown(bool game) { return Application::Shutdown(game); }

// A state set through SetCurrentState takes precedence over the automaton's. The cast is
// unchecked, so whatever CreateState returns must derive from GameState. Null until there is an
// automaton or a shown state.
GameState* iFPS::CurrentGameState()
{
    if (m_shownState)
        return m_shownState.get();
    return m_automat != nullptr ? static_cast<GameState*>(m_automat->GetCurrentState()) : nullptr;
}

GameState* iFPS::GetCurrentState() { return CurrentGameState(); }

std::int32_t iFPS::GetCurrentStateType()
{
    // A shown state has no automaton entry to ask, so its type is the one kept in stateType.
    // CurrentStateDone picks its test by this value, and -1 falls to its default.
    if (m_shownState)
        return stateType;
    return m_automat != nullptr ? m_automat->GetCurrentStateType() : -1;
}

// Takes ownership of the state; null just removes the shown one. The old state leaves while it is
// still current, and the new one is already current when its OnEnter runs, so queries made from
// either hook reach the right state.
void iFPS::SetCurrentState(GameState* state)
{
    if (m_shownState)
        m_shownState->OnExit();
    m_shownState.reset(state);
    if (m_shownState)
        m_shownState->OnEnter();
}

void iFPS::UpdateAndDraw(std::int32_t dt)
{
    // Preparation happens even with the null video driver; just the base's pass below is skipped
    // then.
    if (GameState* state = CurrentGameState())
        state->PrepareRender();
    if (!IsNullVideoDriver())
        Application::UpdateAndDraw(dt);
}

void iFPS::UpdateStates(std::int32_t dt)
{
    // While a state is shown it runs alone: neither the base's state update nor the automaton
    // advances.
    if (m_shownState) {
        m_shownState->Update(dt);
        return;
    }
    if (m_automat == nullptr)
        return;
    // The first update with an automaton starts it. The effects are made before Restart, so that
    // they exist by the time the first state is entered; a level below 1 makes none.
    if (!m_automat->IsRunning()) {
        if (m_postEffectsLevel >= 1 && !PostEffects::s_instance) {
            auto* effects = new PostEffects(GetDevice());
            if (m_startPostEffect)
                effects->AddEffect(PostEffects::k_bloom, 2);
        }
        m_automat->Restart();
    }
    Application::UpdateStates(dt);
    m_automat->Update(dt);
}

bool iFPS::DrawScene(std::int32_t screen)
{
    GameState* state = CurrentGameState();
    return state != nullptr && state->DrawScene(screen);
}

bool iFPS::DrawOverlay(std::int32_t screen)
{
    GameState* state = CurrentGameState();
    return state != nullptr && state->DrawOverlay(screen);
}

bool iFPS::GetClearColor(std::uint32_t& colour)
{
    // The base's colour wins; the state is asked only when the base has none, as when the logo
    // state answers 0.
    if (Application::GetClearColor(colour))
        return true;
    GameState* state = CurrentGameState();
    return state != nullptr && state->GetClearColor(colour);
}

bool iFPS::HasSceneLayer(std::int32_t screen)
{
    GameState* state = CurrentGameState();
    return state != nullptr && state->UsesPostEffects(screen);
}

bool iFPS::DrawsSceneOnScreen(std::int32_t screen)
{
    GameState* state = CurrentGameState();
    return state != nullptr && state->DrawsSceneOnScreen(screen);
}

bool iFPS::DrawsStill(std::int32_t screen)
{
    GameState* state = CurrentGameState();
    return state != nullptr && state->DrawsStill(screen);
}

// True without a state, unlike the queries above, so frames are still rendered before one is
// current.
bool iFPS::NeedsRendering()
{
    GameState* state = CurrentGameState();
    return state == nullptr || state->ShouldRender();
}

// Asks the automaton itself, so a shown state does not count. Loading is over at m_finished, but
// the state is left only at m_readyToPlay: between the two this is false while the type is still
// 4.
bool iFPS::IsLoading()
{
    if (m_automat == nullptr || m_automat->GetCurrentStateType() != 4)
        return false;
    const auto* loading = dynamic_cast<const LoadingState*>(m_automat->GetCurrentState());
    return loading != nullptr && !loading->m_finished;
}

Structs::SA_State* iFPS::CreateStateDescriptor(std::int32_t type, RecordReader& in)
{
    Structs::GameState* record = Structs::GameState::Create(type);
    // For a type without a record nothing is read, and the reader stays where it was.
    if (record != nullptr)
        record->Read(in);
    return record;
}

StateAutomat::State* iFPS::CreateState(StateAutomat*, Structs::SA_State* record)
{
    // A missing record counts as type 1, the plain state. The numbers are the same as in
    // CurrentStateDone: a new type without a case there would be done at once.
    switch (record != nullptr ? record->type : 1) {
    case 1: return new GameState(this, record);
    case 2: {
        auto* gameplay = new Gameplay(this, record);
        // Set at creation, ahead of the state's entry, because GetConditionValue reads the level's
        // outcome through this pointer.
        Gameplay::s_instance = gameplay;
        return gameplay;
    }
    case 3: return new FlashMenu(this, record);
    case 4: return new LoadingState(this, record);
    case 5: return new PreloadingState(this, record);
    case 6: return new WaitConnection(this, record);
    case 7: return new BriefingState(this, record);
    case 8: return new DebriefingState(this, record);
    case 9: return new VantorelLogoState(this, record);
    default: return nullptr;
    }
}

bool iFPS::CurrentStateDone(StateAutomat::State* state)
{
    // A function rather than a value, so that the messages are processed only when a menu or
    // connection wait asks.
    const auto preMatchPassed = [] { return WorldSynchronizer::ProcessPreMatchMessages(); };
    // The test goes by the current type, not by the state passed in; if the two disagree, the cast
    // gives null and the state counts as not done.
    switch (GetCurrentStateType()) {
    case 4: {
        const auto* loading = dynamic_cast<const LoadingState*>(state);
        return loading != nullptr && loading->m_readyToPlay;
    }
    case 5: {
        const auto* preloading = dynamic_cast<const PreloadingState*>(state);
        return preloading != nullptr && preloading->m_loaded;
    }
    case 6: return preMatchPassed();
    case 3: {
        const auto* menu = dynamic_cast<const FlashMenu*>(state);
        // A requested level start ends the menu by itself, and the message pass is then not run.
        return (menu != nullptr && menu->IsLevelStartRequested()) || preMatchPassed();
    }
    case 7: {
        const auto* briefing = dynamic_cast<const BriefingState*>(state);
        return briefing != nullptr && briefing->IsFinished();
    }
    case 8: {
        const auto* debriefing = dynamic_cast<const DebriefingState*>(state);
        return debriefing != nullptr && debriefing->IsFinished();
    }
    case 9: {
        const auto* logo = dynamic_cast<const VantorelLogoState*>(state);
        return logo != nullptr && logo->IsFinished();
    }
    default: return true;
    }
}

std::int32_t iFPS::GetConditionValue(StateAutomat::State* state, std::int32_t id)
{
    const Gameplay* gameplay = Gameplay::s_instance;
    // Without gameplay the action is -1, which makes 394, 395, 396 and 401 all false.
    const std::int32_t action = gameplay != nullptr ? gameplay->m_levelAction : -1;
    switch (id) {
    case -1: return CurrentStateDone(state);
    case 394: return action == 0 || action == 4;
    case 395: return action == 1 || action == 2;
    case 396: return action == 3;
    case 398: return m_gameSettings != nullptr && m_gameSettings->loopbackConnection;
    case 399: return gameplay != nullptr && gameplay->m_currentWorldId != -1;
    case 400: {
        if (gameplay == nullptr || IsInNetworkSession())
            return false;
        std::int32_t chapter = -1;
        std::int32_t map = -1;
        // The search fills in chapter and map before map is compared. Only the first map of a
        // chapter (map 0) can have a briefing, and a start from a checkpoint skips it.
        if (!gameplay->FindWorldInCampaign(gameplay->m_currentWorldId, chapter, map) || map != 0)
            return false;
        return gameplay->GetCampaignChapter(chapter)->briefingId >= 0 &&
               !gameplay->m_reloadCheckpoint && !gameplay->m_resumeAtCheckpoint;
    }
    // True for actions 0, 1, 2 and 4 when a debriefing is set. An action of 0 or more implies that
    // gameplay exists, so the pointer needs no check of its own.
    case 401: return action >= 0 && action != 3 && action <= 4 && gameplay->m_debriefingId >= 0;
    default: return false;
    }
}

// The automaton's states get their calls through this hook and the two below; a shown state is
// called directly by SetCurrentState and UpdateStates. A null state logs an empty name and enters
// nothing.
void iFPS::OnEnterState(StateAutomat::State* state)
{
    // The loader has dropped the names.
    const auto* record = state != nullptr ? state->m_record : nullptr;
    AKLogger::LogGeneral("iFPS->%s", record != nullptr && record->name != nullptr ? record->name : "");
    if (auto* game = static_cast<GameState*>(state))
        game->OnEnter();
}

void iFPS::UpdateState(StateAutomat::State* state, std::int32_t dt)
{
    if (auto* game = static_cast<GameState*>(state))
        game->Update(dt);
}

void iFPS::OnExitState(StateAutomat::State* state)
{
    if (auto* game = static_cast<GameState*>(state))
        game->OnExit();
}
