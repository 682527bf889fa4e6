#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "automat/SA_State.h"
#include "automat/StateAutomat.h"
#include "random/GameRandom.h"
#include "records/RecordReader.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKit.h"
#include "support/LogFilterScope.h"

namespace {

using namespace gametest::cond;
using gametest::StateSpec;

// Logs every call with the state's type and answers conditions from a table.
class RecordingOwner : public StateAutomat::Interface
{
public:
    explicit RecordingOwner(std::string tag = "") : m_tag(std::move(tag)) {}
    std::int32_t GetConditionValue(StateAutomat::State* state, std::int32_t id) override
    {
        calls.push_back(m_tag + "ask " + std::to_string(id));
        auto it = conditions.find(id);
        return it == conditions.end() ? 0 : it->second;
    }
    void OnEnterState(StateAutomat::State* state) override { calls.push_back(m_tag + "enter " + Type(state)); }
    void UpdateState(StateAutomat::State* state, std::int32_t dt) override
    {
        calls.push_back(m_tag + "update " + Type(state) + " " + std::to_string(dt));
    }
    void OnExitState(StateAutomat::State* state) override { calls.push_back(m_tag + "exit " + Type(state)); }
    void OnStateShared(StateAutomat*, StateAutomat::State* state) override
    {
        calls.push_back(m_tag + "shared " + Type(state));
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }

    std::map<std::int32_t, std::int32_t> conditions;
    std::vector<std::string> calls;

private:
    static std::string Type(StateAutomat::State* state) { return std::to_string(state->m_record->type); }
    std::string m_tag;
};

class StateAutomatTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GameRandom::Seed(1);
        // The entry counter is process-wide: every test starts from the value
        // it has at program start, whatever ran before it in this process.
        StateAutomat::s_frameId = ~0u;
    }
    void TearDown() override { GameRandom::Replace(nullptr); }
    void Mount() { resources.Mount(); }

    gametest::LogFilterScope filters;
    gametest::LevelResources resources;
    RecordingOwner owner;
};

using Calls = std::vector<std::string>;

TEST_F(StateAutomatTest, TransitionsTakeEffectAtTheNextUpdateAndChain)
{
    // 10: waits for variable 30; 11 and 12 pass on at once; 13 has no transitions.
    resources.Set(1, gametest::BuildAutomaton({{10, -1, "wait", {to(eq(var(30), k(1)), 1)}},
                                               {11, -1, "", {to(k(1), 2)}},
                                               {12, -1, "", {to(k(1), 3)}},
                                               {13, -1, "end", {}}}));
    Mount();
    StateAutomat machine(&owner, nullptr);
    machine.InitFromResource(1);
    EXPECT_FALSE(machine.IsRunning());
    machine.Restart();
    EXPECT_EQ(owner.Take(), (Calls{"enter 10", "update 10 0", "ask 30"}));
    owner.conditions[30] = 1;
    machine.Update(16);
    EXPECT_EQ(owner.Take(), (Calls{"update 10 16", "ask 30"}));
    EXPECT_EQ(machine.GetCurrentStateType(), 10);
    machine.Update(5);
    EXPECT_EQ(owner.Take(), (Calls{"exit 10", "enter 11", "update 11 5", "exit 11", "enter 12", "update 12 5",
                                   "exit 12", "enter 13", "update 13 5"}));
    machine.Update(100);
    EXPECT_EQ(machine.GetCurrentStateType(), 13);
    EXPECT_EQ(machine.GetTimeInCurrentState(), 105); // entered at the start of the 5 ms update
    machine.Stop();
    EXPECT_EQ(owner.Take().back(), "exit 13");
    EXPECT_FALSE(machine.IsRunning());
}

// A and B always pass to each other: a chain stops at a state without
// sub-automaton that was already entered since the counter last advanced.
TEST_F(StateAutomatTest, CyclesStopAtTheSecondEntry)
{
    resources.Set(1, gametest::BuildAutomaton({{20, -1, "", {to(var(30), 1)}},
                                               {21, -1, "", {to(k(1), 2)}},
                                               {22, -1, "", {to(k(1), 1)}}}));
    Mount();
    StateAutomat machine(&owner, nullptr);
    machine.InitFromResource(1);
    // Before any root update with dt the counter equals a new state's stamp:
    // the first Restart stops at the first state.
    EXPECT_TRUE(machine.Restart());
    owner.conditions[30] = 1;
    machine.Update(1);
    owner.Take();
    machine.Update(1); // begins by entering 21 (A)
    EXPECT_EQ(owner.Take(), (Calls{"exit 20", "enter 21", "update 21 1", "exit 21", "enter 22", "update 22 1",
                                   "exit 22", "enter 21", "update 21 1"}));
    machine.Update(1); // the change to 22 stayed pending
    EXPECT_EQ(owner.Take().at(1), "enter 22");

    // Another machine of the same set restarted right after (dt 0, no
    // advance) stops at the first state too.
    StateAutomat first(&owner, nullptr);
    StateAutomat second(&owner, nullptr);
    first.InitFromResource(1);
    second.InitFromResource(1);
    owner.conditions[30] = 0;
    machine.Update(1);
    EXPECT_FALSE(first.Restart());
    EXPECT_TRUE(second.Restart());
}

// A second run in one process (a replay) starts as the first did: once the
// last machine is gone the entry counter is back where it starts, so a new
// machine's first Restart stops at its first state again.
TEST_F(StateAutomatTest, TheEntryCounterStartsOverOnceTheLastMachineIsGone)
{
    resources.Set(1, gametest::BuildAutomaton({{20, -1, "", {to(var(30), 1)}},
                                               {21, -1, "", {to(k(1), 2)}},
                                               {22, -1, "", {to(k(1), 1)}}}));
    Mount();
    const auto run = [&] {
        StateAutomat machine(&owner, nullptr);
        machine.InitFromResource(1);
        const bool stoppedAtFirst = machine.Restart();
        machine.Update(16);
        return stoppedAtFirst;
    };
    EXPECT_TRUE(run());
    EXPECT_TRUE(run()) << "the second run";
}

TEST_F(StateAutomatTest, ConditionsAndVariables)
{
    static std::int32_t draw = 0;
    GameRandom::Replace([] { return draw; });
    resources.Set(1, gametest::BuildAutomaton({{1, -1, "", {}}}));
    Mount();
    struct Probe : StateAutomat
    {
        using StateAutomat::StateAutomat;
        std::int32_t Eval(const std::vector<std::int32_t>& words)
        {
            const std::int32_t* cursor = words.data();
            return EvaluateCondition(GetCurrentState(), &cursor, words.data() + words.size(), true);
        }
    };
    Probe machine(&owner, nullptr);
    machine.InitFromResource(1);
    draw = 12345; // m_random 345
    machine.Restart();
    owner.Take();
    owner.conditions = {{11, 7}, {40, 3}, {-1, 1}};
    machine.Update(2500);
    owner.Take();
    struct Case
    {
        std::vector<std::int32_t> words;
        std::int32_t value;
        Calls asks;
    };
    const std::vector<Case> cases = {
        {k(0), 0, {}},
        {k(1), 1, {}},
        {not_(k(0)), 1, {}},
        {and_(var(12), gt(var(11), k(5))), 1, {"ask 11"}},
        {and_(k(0), var(11)), 0, {}},          // right side never asked
        {or_(k(1), and_(var(40), var(11))), 1, {}},
        {or_(k(0), var(40)), 1, {"ask 40"}},
        {xor_(var(40), k(1)), 0, {"ask 40"}},
        {lt(k(0), k(2)), 1, {}},
        {le(k(2), k(2)), 1, {}},
        {ge(k(1), k(2)), 0, {}},
        {ne(k(1), k(2)), 1, {}},
        {eq(var(10), k(1)), 1, {}},            // no sub-automaton: finished
        {var(-1), 1, {"ask -1"}},
        {var(12), 2500, {}},
        {var(14), 2, {}},
        {var(16), 34, {}},
        {var(17), 345, {}},
        {var(18), 0, {}},
        {var(21), 34, {}},
        {var(440), 0, {"ask 440"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(machine.Eval(c.words), c.value) << ::testing::PrintToString(c.words);
        EXPECT_EQ(owner.Take(), c.asks) << ::testing::PrintToString(c.words);
    }
    // Variable 21 over the default 0..100: 0 below 10, 100 only at 999.
    for (auto [drawn, expected] : std::vector<std::pair<int, int>>{{9, 0}, {10, 1}, {998, 99}, {999, 100}}) {
        draw = drawn;
        machine.Restart();
        EXPECT_EQ(machine.Eval(var(21)), expected) << drawn;
    }
}

// Found by fuzzing: a resource whose transitions cycle through states with
// sub-automata (which never count as entered twice) chained for ever in one
// update. The chain now stops at its bound with one line.
TEST_F(StateAutomatTest, AChainThroughSubAutomataStopsAtItsBound)
{
    const gametest::Bytes cycling = {
        0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xff, 0xff, 0xdf, 0xff, 0x00,
        0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x0a, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00,
        0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xba, 0x01, 0x00, 0x00, 0xba,
        0x01, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0xb9, 0x01, 0x5c, 0x00, 0xba, 0x01, 0x00,
        0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    };
    resources.Set(1, cycling);
    resources.Set(2, cycling);
    Mount();
    gametest::ConsoleCapture console;
    StateAutomat machine(&owner, nullptr);
    const std::int32_t ids[] = {1, 2};
    machine.Init(ids, 2, "cycle");
    machine.Restart();
    const std::string out = console.Take();
    EXPECT_NE(out.find("state chain stopped after 1024 entries\n"), std::string::npos) << out.substr(0, 400);
}

TEST_F(StateAutomatTest, SubAutomataFinishResumeAndRestart)
{
    // Resource 1 runs resource 2 (by id) in state 30; 2 steps 40 -> 41 -> stop.
    resources.Set(1, gametest::BuildAutomaton({{30, 2, "", {to(eq(var(10), k(1)), 1)}},
                                               {31, -1, "", {to(var(50), 2)}},
                                               {32, -3, "", {to(var(51), 1)}}}));
    resources.Set(2, gametest::BuildAutomaton({{40, -1, "", {to(var(60), 1)}}, {41, -1, "", {to(var(61), -1)}}}));
    resources.Set(3, gametest::BuildAutomaton({{50, -1, "", {to(var(62), 1)}}, {51, -1, "", {}}}));
    Mount();
    StateAutomat machine(&owner, nullptr);
    machine.InitFromResource(1);
    ASSERT_NE(machine.GetSubAutomat(2), nullptr);
    machine.Restart();
    // The sub-automaton is restarted on entry, then updated with the parent's state.
    EXPECT_EQ(owner.Take(), (Calls{"enter 30", "enter 40", "update 40 0", "ask 60", "update 40 0", "ask 60"}));
    EXPECT_EQ(machine.GetCurrentStateType(), 40);
    owner.conditions = {{60, 1}, {61, 1}};
    machine.Update(1); // the sub-automaton schedules 41
    owner.Take();
    machine.Update(1); // enters 41, which stops the sub-automaton: the parent leaves at once
    EXPECT_EQ(owner.Take(), (Calls{"exit 40", "enter 41", "update 41 1", "ask 61", "exit 41", "exit 30", "enter 31",
                                   "update 31 1", "ask 50"}));

    // A list machine: 0x10000 | 3 runs resources (3, then this machine's 2..n).
    std::int32_t ids[8];
    std::int32_t count = 0;
    StateAutomat listed(&owner, nullptr);
    const std::int32_t listIds[] = {1, 5, 6};
    listed.Init(listIds, 3, "x");
    ASSERT_TRUE(listed.AutomatIdToResIds(0x10000 | 3, ids, count));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(ids[0], 3);
    EXPECT_EQ(ids[2], 6);
    ASSERT_TRUE(listed.AutomatIdToResIds(-3, ids, count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(ids[0], 5);
    // -2, -3, -4 on a single-id machine name none.
    for (std::int32_t id : {-2, -3, -4})
        EXPECT_EQ(machine.GetOrCreateSubAutomat(id), nullptr) << id;
}

// A 0x10000 list id is not a resume: re-entering its state restarts it.
TEST_F(StateAutomatTest, ListSubAutomatonRestartsOnReentry)
{
    static std::int32_t draw = 0;
    GameRandom::Replace([] { return draw++; });
    resources.Set(1, gametest::BuildAutomaton({{30, -1, "", {to(var(50), 1)}}, {31, 0x10000 | 3, "", {to(var(51), 0)}},
                                               {32, -1, "", {}}}));
    resources.Set(3, gametest::BuildAutomaton({{50, -1, "", {to(var(62), 1)}}, {51, -1, "", {}}}));
    Mount();
    StateAutomat machine(&owner, nullptr);
    const std::int32_t ids[] = {1, 3};
    machine.Init(ids, 2, nullptr);
    StateAutomat* sub = machine.GetSubAutomat(0x10000 | 3);
    ASSERT_NE(sub, nullptr);
    machine.Restart();
    owner.conditions = {{50, 1}, {62, 1}};
    machine.Update(1);
    machine.Update(1); // enters 31 and restarts the sub-automaton at 50
    machine.Update(1); // 50 -> 51
    EXPECT_EQ(machine.GetCurrentStateType(), 51);
    owner.conditions = {{51, 1}};
    machine.Update(1);
    machine.Update(1); // back to 30
    owner.conditions = {{50, 1}};
    machine.Update(1);
    owner.Take();
    machine.Update(1); // re-entering 31 restarts it (not a -3 id)
    EXPECT_EQ(owner.Take().at(2), "enter 50");
    machine.Stop();
}

TEST_F(StateAutomatTest, ResumeOfMinusThree)
{
    static std::int32_t draw = 0;
    GameRandom::Replace([] { return draw++; });
    resources.Set(1, gametest::BuildAutomaton({{30, -1, "", {to(var(50), 1)}}, {31, -3, "", {to(var(51), 0)}}}));
    resources.Set(3, gametest::BuildAutomaton({{50, -1, "", {to(var(62), 1)}}, {51, -1, "", {to(eq(var(17), k(0)), -1)}}}));
    Mount();
    StateAutomat machine(&owner, nullptr);
    const std::int32_t ids[] = {1, 3};
    machine.Init(ids, 2, nullptr);
    machine.Restart();
    owner.conditions = {{50, 1}, {62, 1}};
    machine.Update(1);
    machine.Update(1); // 31, sub at 50
    machine.Update(1); // sub 50 -> 51
    owner.conditions = {{51, 1}};
    machine.Update(1);
    machine.Update(1); // back to 30
    owner.conditions = {{50, 1}};
    const std::int32_t drawsBefore = draw;
    machine.Update(1);
    owner.Take();
    machine.Update(1); // resumes: 51's OnEnterState again, no new draw for it
    EXPECT_EQ(owner.Take(), (Calls{"exit 30", "enter 31", "enter 51", "update 51 1", "ask 51"}));
    EXPECT_EQ(draw, drawsBefore + 1); // only the parent's entry drew
    EXPECT_EQ(machine.GetCurrentStateType(), 51);

    // Stop of the root exits every machine of its table.
    machine.Stop();
    EXPECT_EQ(owner.Take(), (Calls{"exit 31", "exit 51"}));
}

// An owner whose hooks stop or restart a machine: the root, or the machine
// whose state the hook is for. Each armed action runs once, so that a
// restart entering the same hook again does not recurse for ever.
class StoppingOwner : public RecordingOwner
{
public:
    enum Hook
    {
        kEnter,
        kUpdate,
        kExit,
        kHooks
    };
    enum Action
    {
        kNone,
        kStopRoot,
        kRestartRoot,
        kStopOwn,
        kRestartOwn,
        kActions
    };
    struct Armed
    {
        Hook hook;
        std::int32_t type;
        Action action;
    };

    void OnEnterState(StateAutomat::State* state) override { Fire(kEnter, state); }
    void UpdateState(StateAutomat::State* state, std::int32_t) override { Fire(kUpdate, state); }
    void OnExitState(StateAutomat::State* state) override { Fire(kExit, state); }

    std::vector<Armed> armed;
    StateAutomat* root = nullptr;
    StateAutomat* sub = nullptr;
    std::int32_t fired = 0;

private:
    void Fire(Hook hook, StateAutomat::State* state)
    {
        const std::int32_t type = state->m_record->type;
        for (std::size_t i = 0; i < armed.size(); ++i) {
            if (armed[i].hook != hook || armed[i].type != type)
                continue;
            const Action action = armed[i].action;
            armed.erase(armed.begin() + static_cast<std::ptrdiff_t>(i));
            ++fired;
            StateAutomat* own = type >= 20 ? sub : root;
            switch (action) {
            case kStopRoot: root->Stop(); break;
            case kRestartRoot: root->Restart(); break;
            case kStopOwn: own->Stop(); break;
            case kRestartOwn: own->Restart(); break;
            default: break;
            }
            return;
        }
    }
};

// Found from outside: an UpdateState hook that stopped its own machine while
// no change was pending left Update to take a transition of no state (a null
// dereference); entry and exit hooks of a sub-automaton's states that stopped
// or restarted the root crashed the same way.
class StateAutomatHooksTest : public StateAutomatTest
{
protected:
    // Root 1: 10 runs sub-automaton 2, 11 and 12 are plain. Sub 2: 20 and 21,
    // and 21 stops the sub-automaton. Variables 30 to 34 move them on.
    void Build()
    {
        resources.Set(1, gametest::BuildAutomaton({{10, 2, "", {to(var(30), 1), to(eq(var(10), k(1)), 2)}},
                                                   {11, -1, "", {to(var(31), 0), to(var(32), 2)}},
                                                   {12, -1, "", {to(var(32), 0), to(var(33), -1)}}}));
        resources.Set(2, gametest::BuildAutomaton({{20, -1, "", {to(var(34), 1)}}, {21, -1, "", {to(var(33), -1),
                                                                                                to(var(31), 0)}}}));
        Mount();
        machine.InitFromResource(1);
        hooked.root = &machine;
        hooked.sub = machine.GetSubAutomat(2);
        ASSERT_NE(hooked.sub, nullptr);
    }
    // What the machine reports holds together after whatever the hooks did.
    void ExpectConsistent(const std::string& what)
    {
        if (!machine.IsRunning()) {
            EXPECT_EQ(machine.GetCurrentStateType(), -1) << what;
            EXPECT_EQ(machine.GetTimeInCurrentState(), 0) << what;
        }
        (void)machine.GetCurrentStateType();
    }

    StoppingOwner hooked;
    StateAutomat machine{&hooked, nullptr};
};

TEST_F(StateAutomatHooksTest, EveryHookMayStopOrRestartEitherMachine)
{
    Build();
    const std::int32_t types[] = {10, 11, 12, 20, 21};
    // Each case starts from a fresh restart and walks 10(20) -> 10(21) ->
    // 10(20) -> 10(21) -> 11 -> 12 -> 10(20): every state is entered, updated
    // and left on the way (10 runs its sub-automaton in place of an update).
    const std::vector<std::map<std::int32_t, std::int32_t>> walk = {
        {},         {{34, 1}}, {{34, 1}}, {{31, 1}}, {{31, 1}}, {{34, 1}}, {{34, 1}},
        {{30, 1}}, {{30, 1}}, {{32, 1}}, {{32, 1}}, {{32, 1}}, {},         {}};
    for (std::int32_t hook = 0; hook < StoppingOwner::kHooks; ++hook) {
        for (std::int32_t type : types) {
            for (std::int32_t action = StoppingOwner::kStopRoot; action < StoppingOwner::kActions; ++action) {
                const std::string what = "hook " + std::to_string(hook) + " state " + std::to_string(type) +
                    " action " + std::to_string(action);
                machine.Stop();
                machine.Restart();
                hooked.fired = 0;
                hooked.armed = {{static_cast<StoppingOwner::Hook>(hook), type,
                                 static_cast<StoppingOwner::Action>(action)}};
                for (const auto& conditions : walk) {
                    hooked.conditions = conditions;
                    machine.Update(10);
                    ExpectConsistent(what);
                }
                if (hook != StoppingOwner::kUpdate || type != 10) {
                    EXPECT_EQ(hooked.fired, 1) << what;
                }
            }
        }
    }
    // Stopped from the update hook of its only state with nothing pending,
    // the root takes no transition and stays stopped.
    machine.Stop();
    machine.Restart();
    hooked.conditions = {{30, 1}, {34, 1}};
    hooked.armed = {{StoppingOwner::kUpdate, 20, StoppingOwner::kStopRoot}};
    machine.Update(10);
    EXPECT_FALSE(machine.IsRunning());
    EXPECT_FALSE(hooked.sub->IsRunning());
    machine.Update(10);
    EXPECT_FALSE(machine.IsRunning());
    machine.Stop();
}

TEST_F(StateAutomatHooksTest, RandomEventsWithHooksThatStopAndRestart)
{
    Build();
    gametest::LogFilterScope quiet(false, 4);
    std::uint32_t seed = 177;
    const auto draw = [&seed](std::uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    const std::int32_t types[] = {10, 11, 12, 20, 21};
    machine.Restart();
    for (std::int32_t event = 0; event < 100000; ++event) {
        switch (draw(6)) {
        case 0: hooked.conditions[30 + static_cast<std::int32_t>(draw(5))] = static_cast<std::int32_t>(draw(2)); break;
        case 1:
        case 2: machine.Update(static_cast<std::int32_t>(draw(3)) * 8); break;
        case 3:
            hooked.armed.push_back({static_cast<StoppingOwner::Hook>(draw(StoppingOwner::kHooks)), types[draw(5)],
                                    static_cast<StoppingOwner::Action>(1 + draw(StoppingOwner::kActions - 1))});
            if (hooked.armed.size() > 8)
                hooked.armed.erase(hooked.armed.begin());
            break;
        case 4: (draw(2) ? machine.Restart() : (machine.Stop(), false)); break;
        default: (draw(2) ? hooked.sub->Restart() : (hooked.sub->Stop(), false)); break;
        }
        if (event % 97 == 0)
            ExpectConsistent("event " + std::to_string(event));
    }
    EXPECT_GT(hooked.fired, 1000);
    machine.Stop();
}

TEST_F(StateAutomatTest, SharingAndRelease)
{
    resources.Set(1, gametest::BuildAutomaton({{5, -1, "first", {}}, {6, -1, "second", {}}}));
    Mount();
    RecordingOwner other("other ");
    {
        auto* a = new StateAutomat(&owner, nullptr);
        auto* b = new StateAutomat(&other, nullptr);
        auto* c = new StateAutomat(&other, nullptr);
        a->Init(std::vector<std::int32_t>{1}.data(), 1, "soldier");
        b->Init(std::vector<std::int32_t>{1}.data(), 1, "soldier");
        c->Init(std::vector<std::int32_t>{1}.data(), 1, "soldiers");
        EXPECT_EQ(other.Take(), (Calls{"other shared 5", "other shared 6"}));
        EXPECT_EQ(StateAutomat::s_datas.size(), 1u);
        EXPECT_EQ(StateAutomat::s_stateSets.size(), 2u);
        EXPECT_EQ(a->GetState(1), b->GetState(1));
        EXPECT_NE(a->GetState(1), c->GetState(1));
        EXPECT_EQ(a->GetState(0)->m_record->name, nullptr); // names are dropped after loading
        EXPECT_EQ(a->GetState(2), nullptr);
        delete c;
        delete b;
        EXPECT_EQ(StateAutomat::s_stateSets.size(), 1u);
        delete a;
    }
    EXPECT_TRUE(StateAutomat::s_datas.empty());
    EXPECT_TRUE(StateAutomat::s_stateSets.empty());
}

// The owner's own record class, and resources the loader refuses.
TEST_F(StateAutomatTest, OwnRecordsAndRefusedResources)
{
    struct TimedState : Structs::SA_State
    {
        bool Read(RecordReader& in) override
        {
            SA_State::Read(in);
            duration = in.ReadInt();
            return !in.IsBad();
        }
        std::int32_t duration = 0;
    };
    struct TypedOwner : RecordingOwner
    {
        Structs::SA_State* CreateStateDescriptor(std::int32_t type, RecordReader& in) override
        {
            if (type != 7)
                return nullptr;
            auto* record = new TimedState;
            record->Read(in);
            return record;
        }
    } typed;
    StateSpec timed{7, -1, "t", {}, gametest::RecordBytes().Word(250).Get()};
    resources.Set(1, gametest::BuildAutomaton({timed}));
    resources.Set(2, gametest::BuildAutomaton({timed, {8, -1, "", {}}}));
    resources.Set(3, gametest::BuildAutomaton({{1, -1, "", {to(and_(k(1), k(1)), 0), {k(1)[0], 5}}}}));      // target 5
    resources.Set(4, gametest::BuildAutomaton({{1, -1, "", {{1, 442, 0}}}}));                                  // cut expression
    resources.Set(5, gametest::BuildAutomaton({{1, -1, "", {{442, 442, 0}}}}));                                // extra word
    resources.Set(6, gametest::RecordBytes().Word(1000).Word(1).Get());                                        // count too big
    resources.Set(7, gametest::BuildAutomaton({{1, -1, "", {to(std::vector<std::int32_t>(100, 0) , 0)}}}));    // too deep
    resources.Set(8, gametest::BuildAutomaton({{1, 8, "", {}}}));                                             // runs itself
    Mount();
    {
        StateAutomat machine(&typed, nullptr);
        machine.InitFromResource(1);
        EXPECT_EQ(static_cast<TimedState*>(machine.GetState(0)->m_record)->duration, 250);
    }
    struct Refusal
    {
        std::int32_t resource;
        std::string line;
    };
    const std::vector<Refusal> refusals = {
        {2, "ERROR: automaton resource 2 refused: state 1 has type 8, which the owner has no record for\n"},
        {3, "ERROR: automaton resource 3 refused: transition 1 of state 0 is not one condition and a target\n"},
        {4, "ERROR: automaton resource 4 refused: transition 0 of state 0 is not one condition and a target\n"},
        {5, "ERROR: automaton resource 5 refused: transition 0 of state 0 is not one condition and a target\n"},
        {6, "ERROR: automaton resource 6 refused: a count or length is larger than the bytes left\n"},
        {7, "ERROR: automaton resource 7 refused: transition 0 of state 0 is not one condition and a target\n"},
        {99, "ERROR: automaton resource 99 refused: the stream is not open\n"},
    };
    for (const Refusal& r : refusals) {
        gametest::ConsoleCapture console;
        StateAutomat machine(r.resource == 2 ? static_cast<StateAutomat::Interface*>(&typed) : &owner, nullptr);
        machine.InitFromResource(r.resource);
        EXPECT_FALSE(machine.Restart()) << r.resource;
        EXPECT_FALSE(machine.IsRunning()) << r.resource;
        machine.SetNextState(0);
        const std::string out = console.Take();
        EXPECT_NE(out.find(r.line), std::string::npos) << out;
        EXPECT_NE(out.find("has no state 0"), std::string::npos) << out;
    }
    // A state whose sub-automaton is its own machine runs without one.
    gametest::ConsoleCapture console;
    StateAutomat sub(&owner, nullptr);
    sub.InitFromResource(8);
    EXPECT_NE(console.Take().find("sub-automaton 8 would run its own machine"), std::string::npos);
    sub.Restart();
    EXPECT_TRUE(sub.IsRunning());
}

} // namespace
