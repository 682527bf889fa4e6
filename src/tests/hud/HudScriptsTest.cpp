#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "hud/HudFixture.h"
#include "hud/StructsHUDControlState.h"
#include "records/RecordReader.h"
#include "settings/GameSettings.h"
#include "shell/Gameplay.h"
#include "support/ConsoleCapture.h"
#include "world/World.h"

namespace {

using namespace gametest;
using namespace gametest::cond;
using Vector = HUDControl::Vector;

constexpr std::int32_t kAutomaton = 20;

// The world's time scale and quick-time result, and the aim-assist setting,
// as the conditions read them.
class HudScriptsTest : public HudFixture
{
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        gameplay.m_world = &world;
        Gameplay::s_instance = &gameplay;
    }
    void TearDown() override
    {
        Gameplay::s_instance = nullptr;
        HudFixture::TearDown();
    }
    // A control running the states, under a root.
    TestControl* LoadScripted(const std::vector<HudStateSpec>& states, HudControlSpec control = {})
    {
        SCOPED_TRACE(DescribeHudAutomaton(states));
        Serve(kAutomaton, BuildHudAutomaton(states));
        control.name = "scripted";
        control.automatonResource = kAutomaton;
        HudControlSpec layout = Named("root");
        layout.children = {control};
        Load(layout);
        return Control("scripted");
    }
    std::int32_t Ask(TestControl* control, std::int32_t id)
    {
        return control->GetConditionValue(control->m_automat->GetCurrentState(), id);
    }

    World world;
    Gameplay gameplay;
};

TEST_F(HudScriptsTest, StateRecordsReadInTableOrder)
{
    HudStateSpec spec{"pressed", {}, 4, 2, 1, 9, 238, 0, 145, 3, 242, 5, "text"};
    const Bytes bytes = BuildAutomaton({HudState(spec)});
    RecordReader in = Over(bytes);
    ASSERT_EQ(in.ReadInt(), 1);
    Structs::HUDControlState record;
    ASSERT_TRUE(record.Read(in));
    EXPECT_EQ(in.Remaining(), 0);
    EXPECT_EQ(record.type, 11);
    EXPECT_STREQ(record.name, "pressed");
    const std::int32_t fields[] = {record.hudFlag,     record.clipState, record.clipFlag,   record.message,
                                   record.enterAction, record.enterArg,  record.exitAction, record.exitArg,
                                   record.updateAction, record.updateArg};
    EXPECT_EQ(std::vector<std::int32_t>(std::begin(fields), std::end(fields)),
              (std::vector<std::int32_t>{4, 2, 1, 9, 238, 0, 145, 3, 242, 5}));
    EXPECT_STREQ(record.text, "text");

    // A state of another type: the control has no record for it and the
    // automaton resource is refused.
    Serve(kAutomaton, BuildAutomaton({{10, -1, "other", {}}}));
    HudControlSpec layout = Named("root");
    layout.automatonResource = kAutomaton;
    ConsoleCapture console;
    TestControl* control = Load(layout);
    EXPECT_NE(console.Take().find("state 0 has type 10, which the owner has no record for"), std::string::npos);
    EXPECT_FALSE(control->m_automat->IsRunning());
}

TEST_F(HudScriptsTest, StatesSetTheClipStateAndRunTheirActions)
{
    // Entering shows the control, every update sets message 5, leaving
    // hides it; message 5 leads to state b, which keeps the clip's animation.
    HudControlSpec spec;
    spec.startVisible = 0;
    TestControl* control = LoadScripted({{"a", {to(var(408), 1)}, 0, 6, 1, 5, 144, 0, 145, 0, 237, 5},
                                         {"b", {}, 0, -1, 0, 0, -1, 0, -1, 0, -1, 0}},
                                        spec);
    EXPECT_TRUE(control->Saw("SetClipState 6 1"));
    EXPECT_TRUE(control->m_visible);
    // The restart's update set message 5 and condition 408 consumed it: the
    // transition is taken at the next update.
    EXPECT_EQ(control->m_message, -1);
    control->Take();
    Frame();
    EXPECT_EQ(control->m_automat->GetCurrentState(), control->m_automat->GetState(1));
    EXPECT_FALSE(control->m_visible);
    EXPECT_EQ(control->m_message, -1);
    EXPECT_TRUE(control->Saw("SetClipState -1 0"));
}

// Records are shared by resource id: a resource another owner loaded
// first holds that owner's record classes, which the control never takes
// for its own (no clip state, no action, no read past the record).
TEST_F(HudScriptsTest, RecordsOfAnotherOwnerAreNotTakenForTheControls)
{
    struct PlainOwner : StateAutomat::Interface
    {
    };
    Serve(kAutomaton, BuildHudAutomaton({{"s", {}, 0, 6, 0, 0, 145, 0, -1, 0, 237, 3}}));
    HudControlSpec layout = Named("root");
    Load(layout);
    PlainOwner owner;
    StateAutomat other(&owner, nullptr);
    other.InitFromResource(kAutomaton);
    layout.automatonResource = kAutomaton;
    const Bytes bytes = BuildHudLayout(layout);
    RecordReader in = Over(bytes);
    engine->PopAllLayouts();
    root = HUDLayoutReader::ReadTree(in, engine.get(), &TestControl::Make);
    ASSERT_NE(root, nullptr);
    engine->PushLayout(root);
    TestControl* control = static_cast<TestControl*>(root);
    ASSERT_TRUE(control->m_automat->IsRunning());
    EXPECT_FALSE(control->Saw("SetClipState 6 0"));
    EXPECT_TRUE(control->m_visible);
    EXPECT_EQ(control->m_message, -1);
}

// The press state is refreshed before the automaton runs: a touch that
// ends is seen by the condition in the same frame.
TEST_F(HudScriptsTest, AnEndedTouchIsSeenByTheAutomatonInTheSameFrame)
{
    TestControl* control = LoadScripted(
        {{"idle", {to(var(405), 1)}}, {"held", {to(not_(var(405)), 2)}}, {"released", {}}});
    Press(control, 1, 0, 0);
    Frame();
    Frame();
    ASSERT_EQ(control->m_automat->GetCurrentState(), control->m_automat->GetState(1));
    Lift(1);
    Frame(); // the touch update clears the press, then the automaton sees 405 false
    EXPECT_EQ(Ask(control, 405), 0);
    Frame(); // and takes the transition
    EXPECT_EQ(control->m_automat->GetCurrentState(), control->m_automat->GetState(2));
}

TEST_F(HudScriptsTest, AimAssistTurnsHoldsIntoPressesAfterHalfASecond)
{
    GameSettings settings;
    settings.aimAssist = true;
    for (bool holdKind : {false, true}) {
        TestControl* control = LoadScripted({{"wait", {}}});
        control->holdCountsAsPress = holdKind;
        Frame(499);
        EXPECT_EQ(Ask(control, 405), 0);
        EXPECT_EQ(Ask(control, 406), 0);
        Frame(1);
        EXPECT_EQ(Ask(control, 405), holdKind ? 1 : 0);
        EXPECT_EQ(Ask(control, 406), 1);
    }
    settings.aimAssist = false;
    TestControl* control = LoadScripted({{"wait", {}}});
    Frame(600);
    EXPECT_EQ(Ask(control, 406), 0);
    Press(control, 1, 0, 0);
    Frame();
    EXPECT_EQ(Ask(control, 405), 1);
    EXPECT_EQ(Ask(control, 406), 1);
}

TEST_F(HudScriptsTest, ConditionTable)
{
    HudControlSpec spec;
    spec.longPressTime = 411;
    spec.scriptParamC = 412;
    spec.scriptParamB = 413;
    spec.scriptParamA = 414;
    spec.dragThreshold = 20;
    spec.children = {Named("first")};
    TestControl* control = LoadScripted({{"s", {}, 7, -1, 0, 3}}, spec);
    for (std::int32_t id : {411, 412, 413, 414})
        EXPECT_EQ(Ask(control, id), id);
    control->m_scriptValue = 99;
    EXPECT_EQ(Ask(control, 415), 99);
    EXPECT_EQ(Ask(control, 30), 1);
    EXPECT_EQ(Ask(control, 421), 1);
    Control("first")->Release();
    EXPECT_EQ(Ask(control, 421), 0);
    for (std::int32_t id : {0, 22, 299, 409, 417, 427, 440, 100000})
        EXPECT_EQ(Ask(control, id), 0) << id;

    // 407: pressed with the finger inside; 416: dragged beyond the threshold.
    Press(control, 1, 10, 10);
    Frame();
    EXPECT_EQ(Ask(control, 407), 1);
    EXPECT_EQ(Ask(control, 416), 0);
    Move(1, 80, 10);
    Frame();
    EXPECT_EQ(Ask(control, 407), 0);
    EXPECT_EQ(Ask(control, 416), 1);

    // 408: once per message.
    control->m_message = 3;
    EXPECT_EQ(Ask(control, 408), 1);
    EXPECT_EQ(Ask(control, 408), 0);

    // 410: the state's input flag, not consumed.
    hud->SetInputFlag(7);
    EXPECT_EQ(Ask(control, 410), 1);
    EXPECT_EQ(Ask(control, 410), 1);

    // 418, 419: the appear and disappear requests.
    control->RequestDisappear(true);
    EXPECT_EQ(Ask(control, 418), 0);
    EXPECT_EQ(Ask(control, 419), 0); // animatedShowHide is off
    control->m_disappearRequested = true;
    EXPECT_EQ(Ask(control, 419), 1);

    // 424 to 426: grenades for the throwback button.
    for (std::int32_t id : {424, 425, 426})
        EXPECT_EQ(Ask(control, id), 0);
    hud->m_throwbackCount = 1;
    for (std::int32_t id : {424, 425, 426})
        EXPECT_EQ(Ask(control, id), 1);
}

TEST_F(HudScriptsTest, QuickTimeResultConditions)
{
    TestControl* control = LoadScripted({{"s", {}}});
    struct Case
    {
        std::int32_t result;
        std::int32_t success;
        std::int32_t failure;
    };
    for (const Case& c : std::vector<Case>{{-1, 0, 0}, {0, 0, 1}, {1, 1, 0}}) {
        world.m_promptResult = c.result;
        EXPECT_EQ(Ask(control, 308), c.success) << c.result;
        EXPECT_EQ(Ask(control, 310), c.failure) << c.result;
    }
}

// 420: milliseconds in the state in world time; a scale of 0 or not finite
// answers the plain milliseconds.
TEST_F(HudScriptsTest, TimeInStateIsDividedByTheWorldTimeScale)
{
    TestControl* control = LoadScripted({{"s", {}}});
    Frame(300);
    struct Case
    {
        float scale;
        std::int32_t answer;
    };
    for (const Case& c : std::vector<Case>{{1.0f, 300},
                                           {0.5f, 600},
                                           {2.0f, 150},
                                           {0.0f, 300},
                                           {std::numeric_limits<float>::infinity(), 300},
                                           {std::nanf(""), 300},
                                           {1e-30f, std::numeric_limits<std::int32_t>::max()}}) {
        world.m_timeScale = c.scale;
        EXPECT_EQ(Ask(control, 420), c.answer) << c.scale;
    }
}

TEST_F(HudScriptsTest, InputFlagActionIsOffInTheEditor)
{
    TestControl* control = LoadScripted({{"s", {}}});
    control->ExecuteAction(238, 0, nullptr);
    EXPECT_TRUE(hud->TestInputFlag(0, true));
    control->SetEditMode(true);
    control->ExecuteAction(238, 0, nullptr);
    EXPECT_FALSE(hud->TestInputFlag(0, false));
    control->SetEditMode(false);
    // Flags from content outside 0 to 44 raise nothing.
    for (std::int32_t flag : {-1, 45, 1 << 30})
        control->ExecuteAction(238, flag, nullptr);
    for (std::uint8_t raised : hud->m_inputFlags)
        EXPECT_EQ(raised, 0);
}

// 239: the parent's touch goes to the child in the same frame, the child's
// press starting where the finger is; 242 frees the slots.
TEST_F(HudScriptsTest, TouchHandOverToAChild)
{
    HudControlSpec spec;
    spec.x = 100;
    spec.y = 100;
    spec.children = {Named("child")};
    TestControl* control = LoadScripted({{"s", {}}}, spec);
    Press(control, 1, 105, 95);
    Frame();
    ASSERT_TRUE(control->m_pressed);
    TestControl* child = Control("child");
    control->ExecuteAction(239, 0, nullptr);
    EXPECT_FALSE(control->m_pressed);
    EXPECT_TRUE(child->m_pressed);
    EXPECT_TRUE(child->m_justPressed);
    EXPECT_EQ(child->m_touchStart, Vector(105, 95));
    EXPECT_EQ(engine->GetTouchOwner(1), child);
    child->ExecuteAction(242, 0, nullptr);
    EXPECT_FALSE(engine->IsTouchTracked(1));
    EXPECT_FALSE(child->m_pressed);
}

TEST_F(HudScriptsTest, TouchHandOverToThePartnerAndToTheControlUnderTheFinger)
{
    HudControlSpec layout = Named("root");
    HudControlSpec from = Named("from");
    from.partnerName = "partner";
    from.priority = 5;
    HudControlSpec partner = Named("partner");
    partner.x = 300;
    HudControlSpec under = Named("under");
    under.x = 600;
    layout.children = {from, partner, under};
    Load(layout);
    TestControl* f = Control("from");
    // 240 hands the slot to the partner; the control keeps its own state.
    Press(f, 1, 0, 0);
    f->ExecuteAction(240, 0, nullptr);
    EXPECT_EQ(engine->GetTouchOwner(1), Control("partner"));
    EXPECT_TRUE(Control("partner")->m_pressed);

    // 241: to whatever control is under the finger, itself left out.
    engine->ClearTouchSlots();
    f->m_partner = nullptr;
    Press(f, 2, 10, 0);
    Frame();
    ASSERT_TRUE(f->m_pressed);
    Move(2, 610, 0);
    f->UpdateTouch();
    f->ExecuteAction(241, 0, nullptr);
    EXPECT_EQ(engine->GetTouchOwner(2), Control("under"));
    EXPECT_TRUE(Control("under")->m_pressed);
    EXPECT_EQ(Control("under")->m_touchStart, Vector(610, 0));
    EXPECT_TRUE(f->m_touchable);
    EXPECT_FALSE(f->m_pressed);
    // Without a touch it does nothing.
    f->ExecuteAction(241, 0, nullptr);
    EXPECT_EQ(engine->GetTouchOwner(2), Control("under"));
}

TEST_F(HudScriptsTest, ChildActionsAndOutOfRangeIndexes)
{
    HudControlSpec spec;
    spec.children = {Named("c0"), Named("c1")};
    TestControl* control = LoadScripted({{"s", {}}}, spec);
    TestControl* c0 = Control("c0");
    TestControl* c1 = Control("c1");
    control->ExecuteAction(246, 1, nullptr);
    EXPECT_FALSE(c1->m_active);
    control->ExecuteAction(245, 1, nullptr);
    EXPECT_TRUE(c1->m_active);
    control->ExecuteAction(250, 0, nullptr);
    EXPECT_FALSE(c0->m_visible);
    control->ExecuteAction(249, 0, nullptr);
    EXPECT_TRUE(c0->m_visible);
    control->ExecuteAction(252, 0, nullptr);
    EXPECT_FALSE(c0->m_visible || c1->m_visible);
    control->ExecuteAction(251, 0, nullptr);
    EXPECT_TRUE(c0->m_visible && c1->m_visible);
    control->ExecuteAction(248, 0, nullptr);
    EXPECT_FALSE(c0->m_active || c1->m_active);
    control->ExecuteAction(247, 0, nullptr);
    EXPECT_TRUE(c0->m_active && c1->m_active);
    control->m_touchPosition = Vector(40, 30);
    control->ExecuteAction(243, 1, nullptr);
    EXPECT_EQ(c1->GetAbsolutePosition(), Vector(40, 30));
    control->m_touchPosition = Vector(70, 60);
    control->ExecuteAction(244, 0, nullptr);
    EXPECT_EQ(c0->GetAbsolutePosition(), Vector(70, 60));
    EXPECT_EQ(c1->GetAbsolutePosition(), Vector(70, 60));

    // Indexes that name no child do nothing, negative ones included.
    for (std::int32_t index : {2, 64, -1, std::numeric_limits<std::int32_t>::min()}) {
        for (std::int32_t id : {239, 243, 245, 246, 249, 250})
            control->ExecuteAction(id, index, nullptr);
    }
    EXPECT_TRUE(c0->m_active && c1->m_active && c0->m_visible && c1->m_visible);
    EXPECT_EQ(c1->GetAbsolutePosition(), Vector(70, 60));

    control->ExecuteAction(307, 0, nullptr);
    EXPECT_FALSE(control->m_active);
    control->ExecuteAction(306, 0, nullptr);
    EXPECT_TRUE(control->m_active);
    control->ExecuteAction(145, 0, nullptr);
    EXPECT_FALSE(control->m_visible);
    control->ExecuteAction(144, 0, nullptr);
    EXPECT_TRUE(control->m_visible);
    control->ExecuteAction(237, 12, nullptr);
    EXPECT_EQ(control->m_message, 12);
}

// The action list: 253 runs it all, 254 one entry (out of range: nothing);
// a list that runs itself stops instead of recursing for ever.
TEST_F(HudScriptsTest, ActionListRunsInOrderAndCannotRunItselfForEver)
{
    HudControlSpec spec;
    spec.actions = {{237, 4}, {145, 0}, {254, 0}};
    TestControl* control = LoadScripted({{"s", {}}}, spec);
    control->ExecuteAction(253, 0, nullptr);
    EXPECT_EQ(control->m_message, 4);
    EXPECT_FALSE(control->m_visible);
    control->m_message = -1;
    control->ExecuteAction(254, 0, nullptr);
    EXPECT_EQ(control->m_message, 4);
    control->m_message = -1;
    for (std::int32_t index : {3, -1, 1000})
        control->ExecuteAction(254, index, nullptr);
    EXPECT_EQ(control->m_message, -1);

    spec.actions = {{253, 0}, {254, 1}, {237, 8}};
    control = LoadScripted({{"s", {}}}, spec);
    ConsoleCapture console;
    control->ExecuteAction(253, 0, nullptr);
    control->ExecuteAction(254, 1, nullptr);
    const std::string out = console.Take();
    EXPECT_NE(out.find("action 253 inside its own action list skipped"), std::string::npos) << out;
    EXPECT_NE(out.find("runs itself deeper than 8"), std::string::npos) << out;
    EXPECT_EQ(control->m_message, 8);
}

} // namespace
