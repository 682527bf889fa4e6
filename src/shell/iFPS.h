#pragma once

#include "automat/StateAutomat.h"
#include "shell/Application.h"
#include "webmoor/Webmoor.h"

#include <cstdint>
#include <memory>

class GameSettings;
class GameState;
class MenuManager;
class MultiplayerManager;
class SoundManagerTymp;

// The game's one application object: the frame loop of Application, and the
// owner of the application state machine (resource 13546) whose states are
// the game states (maker logo, preloading, main menu, loading, briefing,
// in-game, debriefing, waiting for a connection). Init brings the game's
// services up in a fixed order on the second frame; every later frame
// advances the machine and lets the current state draw. Main thread only.
//
// When the data folder holds no game content (no resource 13546) there is
// no machine: the fallback state (s_stateFactory's, the program installs the
// demo scene's) is shown instead and the launch words are not read.
class iFPS : public Application, public StateAutomat::Interface
{
public:
    // The application's state-machine resource.
    static constexpr std::int32_t kStateMachineResource = 13546;
    // The animation streaming cache's limit in bytes.
    static constexpr std::int32_t kAnimationCacheLimit = 5242880;

    using StateFactory = GameState* (*)(StateAutomat::Interface* owner);
    // The fallback state's maker; null for a plain GameState.
    static StateFactory s_stateFactory;

    explicit iFPS(brum::ImplAppBase* impl);
    ~iFPS() override;

    using Application::Init;
    using Application::Shutdown;
    // The start-up steps; false (after "Invalid Arguments") when the launch
    // words name a level that cannot be found: the frame then ends the run.
    bool Init(const boost::intrusive_ptr<zanith::IDevice>& device) override;
    bool Shutdown(bool game) override;
    void UpdateAndDraw(std::int32_t dt) override;
    void UpdateStates(std::int32_t dt) override;
    bool DrawScene(std::int32_t screen) override;
    bool DrawOverlay(std::int32_t screen) override;
    bool GetClearColor(std::uint32_t& colour) override;
    bool HasSceneLayer(std::int32_t screen) override;
    bool DrawsSceneOnScreen(std::int32_t screen) override;
    bool DrawsStill(std::int32_t screen) override;
    bool NeedsRendering() override;
    bool IsLoading() override;
    GameState* GetCurrentState() override;
    std::int32_t GetCurrentStateType() override;

    // The machine's owner side.
    Structs::SA_State* CreateStateDescriptor(std::int32_t type, RecordReader& in) override;
    StateAutomat::State* CreateState(StateAutomat* machine, Structs::SA_State* record) override;
    std::int32_t GetConditionValue(StateAutomat::State* state, std::int32_t id) override;
    void OnEnterState(StateAutomat::State* state) override;
    void UpdateState(StateAutomat::State* state, std::int32_t dt) override;
    void OnExitState(StateAutomat::State* state) override;

    // The launch words (argument 1) and their options; false when a named
    // level cannot be found.
    virtual bool LaunchLevel(std::int32_t argc, char** argv);
    // Loads the requested world and leaves it again (the test passes).
    void TestLoadLevel();
    // The local match's options after a level's name: "-join [code]" (see
    // m_joinLocalMatch), "-timeLimit" and "-scoreLimit" for a host; false
    // (said) for a join code that no secret gives.
    bool LaunchLocalMatch(std::int32_t argc, char** argv);
    // Set by "-join": the connection-wait state searches the local network
    // (the broadcast address) and joins the first host that answers.
    bool m_joinLocalMatch = false;
    // Set when the command line names the level to play.
    bool m_levelNamed = false;
    // Set with it: the named level, a campaign mission too, starts once it
    // has loaded, without waiting for the loading page's tap. The loading
    // state clears it as it starts that level: every mission reached later,
    // by the debriefing's Next or through the menus, waits for its tap.
    bool m_playNamedLevelAtOnce = false;

    // Shows a state outside the machine (the fallback, and tests), leaving
    // the one shown before; null shows the machine's again. stateType is
    // the shown state's type.
    void SetCurrentState(GameState* state);
    std::int32_t stateType = 1;

    StateAutomat* m_automat = nullptr;
    GameSettings* m_gameSettings = nullptr;
    webmoor::Webmoor m_webmoor;
    MenuManager* m_menuManager = nullptr;
    MultiplayerManager* m_multiplayerManager = nullptr;
    // The sound manager the start-up made (none when one was already
    // installed), the one Destroy releases.
    SoundManagerTymp* m_soundManager = nullptr;

private:
    // The state the frame talks to: the shown one, else the machine's.
    GameState* CurrentGameState();
    void OpenArchives();
    void EnsureOneCpuWorker();
    bool CurrentStateDone(StateAutomat::State* state);

    std::unique_ptr<GameState> m_shownState;
    bool m_servicesStarted = false;
};
