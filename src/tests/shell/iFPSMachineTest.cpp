// The application object's state machine: records and runtime states by
// type, the machine's start and restart through UpdateStates, the loading
// query and the condition variables.

#include <gtest/gtest.h>

#include "records/StructsFlashMenu.h"
#include "shell/LoadingState.h"
#include "shell/PreloadingState.h"
#include "shell/WaitConnection.h"
#include "shell/BriefingState.h"
#include "shell/DebriefingState.h"
#include "shell/FlashMenu.h"
#include "settings/GameSettings.h"
#include "shell/VantorelLogoState.h"
#include "multiplayer/WorldSynchronizer.h"
#include "settings/MultiplayerMatchSettings.h"
#include "support/SyncRole.h"
#include "support/LevelKitCampaign.h"
#include "brum/TaskManager.h"
#include "support/ApplicationMachine.h"
#include "zanith/TaskKinds.h"
#include "support/ConsoleCapture.h"
#include "support/LogFilterScope.h"
#include "support/CallLog.h"
#include "support/RecordingKinds.h"

#include <functional>
#include <typeinfo>

namespace {

using gametest::AppState;
using gametest::Logged;
using gametest::MachineKit;

// The table is indexed by a state's position in the machine and gives the type its record carries,
// and the two numberings differ: position 0 holds type 9, position 8 type 1. GetState and
// SetNextState take positions, GetCurrentStateType answers with a type, so the other tests here
// depend on this mapping.
TEST(iFPSMachine, EachTypeGetsItsRecordAndStateAndTheMenuKeepsItsMovieIds)
{
    MachineKit kit;
    kit.SetMachine(gametest::StartUpMachine());
    iFPS& app = kit.Start();
    StateAutomat& machine = kit.Bind();
    // An ASSERT, because the loop below reads nine positions and has nothing to compare when the
    // count differs.
    ASSERT_EQ(9, machine.GetStateCount());
    const std::vector<std::pair<std::int32_t, const std::type_info*>> expected = {
        {9, &typeid(VantorelLogoState)}, {5, &typeid(PreloadingState)}, {3, &typeid(FlashMenu)},
        {4, &typeid(LoadingState)},      {2, &typeid(Gameplay)},        {6, &typeid(WaitConnection)},
        {7, &typeid(BriefingState)},     {8, &typeid(DebriefingState)}, {1, &typeid(GameState)}};
    for (std::int32_t i = 0; i < 9; ++i) {
        StateAutomat::State* state = machine.GetState(i);
        ASSERT_NE(nullptr, state);
        // typeid on the dereferenced pointer gives the exact runtime class, which matters for the
        // last entry: a dynamic_cast to the base GameState would accept every other state as well.
        EXPECT_EQ(*expected[std::size_t(i)].second, typeid(*state)) << i;
        EXPECT_EQ(expected[std::size_t(i)].first, state->m_record->type) << "the type is read again";
    }
    // static_cast checks nothing at run time, so it relies on position 2 being the FlashMenu, as
    // in the table above.
    const auto* menu = static_cast<FlashMenu*>(machine.GetState(2));
    EXPECT_EQ(101, menu->m_movieIds[0]);
    EXPECT_EQ(102, menu->m_movieIds[1]);
    EXPECT_EQ(103, menu->m_movieIds[2]);
    // Binding alone sets these two instances, before any update; the tests below use
    // Gameplay::s_instance straight after Bind for that reason.
    EXPECT_EQ(machine.GetState(4), Gameplay::s_instance);
    EXPECT_EQ(machine.GetState(3), LoadingState::s_instance);
    EXPECT_EQ(-1, app.GetCurrentStateType()) << "bound, not started";
}

// Each pass spoils one of two records and leaves the other good. The count is still 0 both times,
// so one bad record refuses the whole machine instead of being skipped.
TEST(iFPSMachine, UnknownTypesAndAMenuRecordWithoutItsMovieIdsAreRefused)
{
    for (const bool cutMenu : {false, true}) {
        MachineKit kit;
        std::vector<gametest::StateSpec> states = {AppState(9), AppState(3)};
        if (cutMenu)
            states[1].extra.resize(8);
        else
            states[0].type = 10;
        kit.SetMachine(states);
        iFPS& app = kit.Start();
        gametest::LogFilterScope filters(true, 0);
        // The capture has to be open before Bind, which is where the refusal is printed.
        gametest::ConsoleCapture console;
        StateAutomat& machine = kit.Bind();
        const std::string out = console.Take();
        EXPECT_EQ(0, machine.GetStateCount()) << cutMenu;
        EXPECT_NE(std::string::npos, out.find("automaton resource 13546 refused")) << out;
        // An update on a machine without states must leave the application with no current state
        // rather than start position 0.
        app.UpdateStates(16);
        EXPECT_EQ(-1, app.GetCurrentStateType());
        EXPECT_EQ(nullptr, app.GetCurrentState());
    }
}

// The machine starts on the first UpdateStates (post effects made first when
// the profile asks for them), runs logo → preloading → main menu → loading →
// in-game, answers IsLoading only while the level loads, and is restarted
// after it stops.
TEST(iFPSMachine, UpdateStatesStartsTheMachineAndIsLoadingFollowsTheLoadingState)
{
    MachineKit kit;
    kit.SetMachine(gametest::StartUpMachine());
    // World 30: a single-player level without objectives.
    gametest::WorldSpec world30;
    world30.words = {{96, 0}, {100, 0}};
    // Key 30 is the same number the campaign lists as its map and m_currentWorldId selects further
    // down.
    kit.resources.Set(30, gametest::BuildWorldRecord(world30));
    iFPS& app = kit.Start();
    StateAutomat& machine = kit.Bind();
    // Both fields are set before the first UpdateStates, since that call is the one that makes the
    // post effects.
    app.m_postEffectsLevel = 1;
    app.m_startPostEffect = true;
    EXPECT_FALSE(app.IsLoading()) << "not started";
    // The post effects' materials are prepared at once, as on the main thread.
    brum::TaskManager& graphics = brum::TaskManager::Holder<zanith::CPU_GRAPHICS_TASK>::s_TaskManagerInstance;
    // The task manager is one static instance for the whole process, so the last line of the test
    // sets it back to 0.
    graphics.m_RunInPlace = 1;

    gametest::LogFilterScope filters(true, 0);
    {
        gametest::ConsoleCapture console;
        app.UpdateStates(16);
        EXPECT_NE(std::string::npos, console.Take().find("iFPS->")) << "entries logged with the dropped name";
    }
    // Kept so that the restart at the end can be shown to reuse the same object.
    PostEffects* const effects = PostEffects::s_instance;
    ASSERT_NE(effects, nullptr);
    EXPECT_EQ((std::vector<PostEffects::Entry>{{2, PostEffects::k_bloom}}), effects->GetRunningEffects());
    EXPECT_EQ(9, app.GetCurrentStateType());
    // A transition found in an update is taken by the next one, which runs
    // the chain of states entered: the preloading state is done after its
    // first update (dt 0 here), so the chain goes on to the main menu.
    static_cast<VantorelLogoState*>(machine.GetState(0))->m_finished = true;
    app.UpdateStates(0);
    EXPECT_EQ(9, app.GetCurrentStateType());
    // Two states are entered within this one call. Type 5 is never current between updates, so its
    // passage is checked on the state object at position 1 instead.
    app.UpdateStates(0);
    EXPECT_TRUE(static_cast<PreloadingState*>(machine.GetState(1))->m_loaded);
    EXPECT_EQ(0, static_cast<PreloadingState*>(machine.GetState(1))->m_time);
    EXPECT_EQ(3, app.GetCurrentStateType());
    EXPECT_FALSE(app.IsLoading());

    // A campaign mission loads in one call on entry, then waits for the
    // player's tap.
    Gameplay::s_instance->SetCampaign(gametest::MakeStory({{{30}, -1, -1}}));
    Gameplay::s_instance->m_currentWorldId = 30;
    // Stands in for the player's choice in the menu. As with the logo, one update finds the
    // transition and the next takes it, hence the pairs of calls.
    static_cast<FlashMenu*>(machine.GetState(2))->m_levelStartRequested = true;
    app.UpdateStates(16);
    app.UpdateStates(16);
    // Must stop the test on failure, because the current state is cast to LoadingState without a
    // check below.
    ASSERT_EQ(4, app.GetCurrentStateType());
    EXPECT_FALSE(app.IsLoading()) << "finished, before the player taps";
    EXPECT_TRUE(Gameplay::s_instance->IsLevelLoaded());
    static_cast<LoadingState*>(app.GetCurrentState())->m_readyToPlay = true;
    app.UpdateStates(16);
    app.UpdateStates(16);
    EXPECT_EQ(2, app.GetCurrentStateType());
    EXPECT_FALSE(app.IsLoading());

    // Stopped machines start again at state 0; post effects are made once.
    static_cast<VantorelLogoState*>(machine.GetState(0))->m_finished = false;
    // -1 is no state's position and stops the machine; after the two updates it is back at
    // position 0, type 9. The logo's m_finished was cleared first because the same state object is
    // entered again.
    machine.SetNextState(-1);
    app.UpdateStates(16);
    CallLog::Clear();
    app.UpdateStates(16);
    EXPECT_EQ(9, app.GetCurrentStateType());
    EXPECT_EQ(effects, PostEffects::s_instance);
    graphics.m_RunInPlace = 0;
}

TEST(iFPSMachine, ConditionVariables)
{
    MachineKit kit;
    kit.SetMachine(gametest::StartUpMachine());
    iFPS& app = kit.Start();
    StateAutomat& machine = kit.Bind();
    // The loop below writes loopbackConnection through this pointer for each case, so the settings
    // must exist before it.
    app.m_gameSettings = new GameSettings();
    Gameplay& gameplay = *Gameplay::s_instance;
    // Two chapters: maps 30 and 31 with briefing 5, then map 40 with -1, meaning no briefing.
    // World 99 in the cases belongs to neither.
    gameplay.SetCampaign(gametest::MakeStory({{{30, 31}, 5, 6}, {{40}, -1, 7}}));

    struct Case
    {
        const char* name;
        // Runs after the loop's reset, so a case writes only the fields in which it differs from
        // the idle state.
        std::function<void()> set;
        std::int32_t id;
        std::int32_t expected;
    };
    // Actions 0 and 4 are expected to raise 394, actions 1 and 2 raise 395, and 3 raises 396; -1
    // means no action.
    const Case cases[] = {
        {"no action: nothing pending", [] {}, 394, 0},
        {"main menu", [&] { gameplay.m_levelAction = 0; }, 394, 1},
        {"campaign over", [&] { gameplay.m_levelAction = 4; }, 394, 1},
        {"next chapter", [&] { gameplay.m_levelAction = 1; }, 395, 1},
        {"next map", [&] { gameplay.m_levelAction = 2; }, 395, 1},
        {"restart is not next", [&] { gameplay.m_levelAction = 3; }, 395, 0},
        {"restart", [&] { gameplay.m_levelAction = 3; }, 396, 1},
        {"397 is never set", [&] { gameplay.m_levelAction = 3; }, 397, 0},
        {"loopback off", [] {}, 398, 0},
        {"loopback on", [&] { app.m_gameSettings->loopbackConnection = true; }, 398, 1},
        {"no world", [] {}, 399, 0},
        {"a world", [&] { gameplay.m_currentWorldId = 31; }, 399, 1},
        {"briefing: first map of a chapter with one", [&] { gameplay.m_currentWorldId = 30; }, 400, 1},
        {"no briefing on the second map", [&] { gameplay.m_currentWorldId = 31; }, 400, 0},
        {"no briefing for the chapter", [&] { gameplay.m_currentWorldId = 40; }, 400, 0},
        {"no briefing outside the campaign", [&] { gameplay.m_currentWorldId = 99; }, 400, 0},
        {"no briefing after a checkpoint reload",
         [&] {
             // World 30 alone gives 1 for variable 400 in an earlier case, so the 0 here can come
             // only from the reload flag.
             gameplay.m_currentWorldId = 30;
             gameplay.m_reloadCheckpoint = true;
         },
         400, 0},
        {"no briefing when continuing",
         [&] {
             gameplay.m_currentWorldId = 30;
             gameplay.m_resumeAtCheckpoint = true;
         },
         400, 0},
        {"debriefing after a mission", [&] {
             // Variable 401 needs both a fitting action and an id: action 3 with the same id 6
             // gives 0, and so does action 0 with id -1.
             gameplay.m_levelAction = 2;
             gameplay.m_debriefingId = 6;
         }, 401, 1},
        {"no debriefing on restart", [&] {
             gameplay.m_levelAction = 3;
             gameplay.m_debriefingId = 6;
         }, 401, 0},
        {"no debriefing without an id", [&] { gameplay.m_levelAction = 0; }, 401, 0},
        {"402 is never set", [] {}, 402, 0},
        {"nor any other", [] {}, 500, 0},
    };
    for (const Case& c : cases) {
        // Back to idle before each case, so the order of the table does not matter. Otherwise the
        // debriefing id 6 would still be set in the case that expects none.
        gameplay.m_levelAction = -1;
        gameplay.m_currentWorldId = -1;
        gameplay.m_reloadCheckpoint = false;
        gameplay.m_resumeAtCheckpoint = false;
        gameplay.m_debriefingId = -1;
        app.m_gameSettings->loopbackConnection = false;
        c.set();
        // These variables are answered without a state and before the machine has started; only
        // -1, tested below, is asked with one.
        EXPECT_EQ(c.expected, app.GetConditionValue(nullptr, c.id)) << c.name;
    }

    // The done variable by the current type.
    app.UpdateStates(0);
    ASSERT_EQ(9, app.GetCurrentStateType());
    EXPECT_EQ(0, app.GetConditionValue(machine.GetState(0), -1));
    static_cast<VantorelLogoState*>(machine.GetState(0))->m_finished = true;
    EXPECT_EQ(1, app.GetConditionValue(machine.GetState(0), -1));
    // Jumps straight to position 2, the menu of type 3, without passing through preloading.
    machine.SetNextState(2);
    app.UpdateStates(0);
    ASSERT_EQ(3, app.GetCurrentStateType());
    EXPECT_EQ(0, app.GetConditionValue(machine.GetState(2), -1)) << "no start, no synchroniser";
    // The pre-match pass: a session on the server's side whose settings
    // are present.
    struct Session : gametest::SyncRoleContext
    {
        bool IsInNetworkSession() override { return true; }
        MultiplayerMatchSettings& GetMatchSettings() override { return settings; }
        MultiplayerMatchSettings settings;
    } session;
    // The server role is read from the session's own Comms object, which has to exist before the
    // flag can be set.
    session.comms = std::make_unique<Comms>();
    session.comms->m_isServer = true;
    // 0 counts as settings being present and -1 as absent, as the type 6 checks below show by
    // changing only this value.
    session.settings.leadingValue = 0;
    SyncContext::SetCurrent(&session);
    // The same state gave 0 a moment ago; only the current session has changed.
    EXPECT_EQ(1, app.GetConditionValue(machine.GetState(2), -1)) << "the pre-match pass";
    machine.SetNextState(5);
    app.UpdateStates(0);
    ASSERT_EQ(6, app.GetCurrentStateType());
    EXPECT_EQ(1, app.GetConditionValue(machine.GetState(5), -1));
    session.settings.leadingValue = -1;
    EXPECT_EQ(0, app.GetConditionValue(machine.GetState(5), -1));
    // The session is a local object, so it is withdrawn before it goes out of scope, and the last
    // check runs without it.
    SyncContext::SetCurrent(nullptr);
    machine.SetNextState(8);
    app.UpdateStates(0);
    ASSERT_EQ(1, app.GetCurrentStateType());
    EXPECT_EQ(1, app.GetConditionValue(machine.GetState(8), -1)) << "any other type is done";
}

} // namespace
