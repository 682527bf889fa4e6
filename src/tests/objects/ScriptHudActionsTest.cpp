/*
 * Runs numbered HUD script actions on a pooled object in a single-player level and reads what they
 * leave on the level's Hud, its progress bar, its menu movie and the recorded sounds. Every test
 * starts from a fresh fixture, but the steps inside one test share a single Hud, so many
 * expectations build on the steps before them. ExecuteHudAction returns whether the id belongs to
 * the family, which is a separate question from whether the action had an effect. The last test
 * keeps the two apart by taking the HUD away.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "objects/GameObject.h"
#include "resources/StringTable.h"
#include "support/CallLog.h"
#include "shell/Gameplay.h"
#include "shell/ProgressBar.h"
#include "menus/MenuBase.h"
#include "support/RecordingSoundManager.h"
#include "hud/Hud.h"
#include "support/ApplicationFixture.h"
#include "support/LevelKit.h"
#include "support/LevelKitCheckPoint.h"
#include "support/AudioEngineScope.h"
#include "support/LevelKitSound.h"
#include "support/MenuTestMovie.h"
#include "support/HudStatesMovie.h"
#include "menus/MenuHUD.h"
#include "world/World.h"

namespace {

// The scripts pass whole degrees while the Hud keeps radians; these are 45, 90 and 180 degrees.
constexpr float kViewQuarterPi = 0.78539816f;
constexpr float kViewHalfPi = 1.57079633f;
constexpr float kViewPi = 3.14159265f;

// A single-player level with its HUD, an application and an object that
// runs the actions.
class ScriptHudActions : public ::testing::Test
{
protected:
    // The world's address can be taken here because level is declared before object and so is
    // already built.
    ScriptHudActions() : object(gametest::MakePooledObject("Scripted", 0, nullptr, &level.world)) {}

    // Checks only that the family knows the id. The effect has to be checked by the caller, and
    // the id is printed on failure.
    void Run(std::int32_t action, std::int32_t argument)
    {
        EXPECT_TRUE(object->ExecuteHudAction(action, argument)) << action;
    }
    // Keeps the order of the log. rfind with position 0 matches at the start of the call only, and
    // a call that fits two of the prefixes would be listed twice.
    static std::vector<std::string> CallsStartingWith(const std::vector<std::string>& prefixes)
    {
        std::vector<std::string> calls;
        for (const std::string& call : CallLog::Calls())
            for (const std::string& prefix : prefixes)
                if (call.rfind(prefix, 0) == 0)
                    calls.push_back(call);
        return calls;
    }

    gametest::StandinScope standins;
    gametest::TestApplication app;
    gametest::CheckPointLevel level;
    std::unique_ptr<GameObject> object;
};

struct ShowCase
{
    std::int32_t action;
    std::int32_t entry;
};

TEST_F(ScriptHudActions, ShowActionsShowOnlyForOne)
{
    // Actions and entries do not run in step (199 drives entry 1, 200 drives entry 0), so each
    // pair is written out. 201 is not one of them.
    const ShowCase cases[] = {{199, 1}, {200, 0}, {202, 10}, {203, 3},  {204, 9},  {205, 4},
                              {206, 6}, {207, 7}, {208, 5},  {209, 12}, {210, 13}, {211, 14}};
    for (const ShowCase& c : cases) {
        SCOPED_TRACE(c.action);
        // Exactly 1 shows the button. Trying 2 straight after 1 proves that a non-zero value other
        // than 1 hides a button that was showing.
        for (std::int32_t argument : {1, 2, 0}) {
            Run(c.action, argument);
            EXPECT_EQ(level.hud.GetButtonState(c.entry), argument == 1 ? Hud::kButtonShown : Hud::kButtonHidden);
        }
    }
    // The radar, fire and iron-sight marks follow their buttons.
    Run(202, 1);
    Run(206, 1);
    Run(208, 1);
    EXPECT_TRUE(level.hud.radarShown);
    EXPECT_TRUE(level.hud.fireButtonShown);
    EXPECT_EQ(level.hud.ironSightShown, 1);
    // The three marks were just switched on, so 0, 3 and -1 each have to clear one.
    Run(202, 0);
    Run(206, 3);
    Run(208, -1);
    EXPECT_FALSE(level.hud.radarShown);
    EXPECT_FALSE(level.hud.fireButtonShown);
    EXPECT_EQ(level.hud.ironSightShown, 0);
}

TEST_F(ScriptHudActions, HighlightsStartTheirEffectOnlyWhenHintsAreAllowed)
{
    // Without hints the button still becomes highlighted; only the effect is held back.
    level.settings.hints = false;
    Run(212, 1);
    EXPECT_EQ(level.hud.GetButtonState(1), Hud::kButtonHighlighted);
    EXPECT_FALSE(level.hud.highlightEffects[1]);
    // Ending a highlight returns the button to shown, not to hidden.
    Run(212, 0);
    EXPECT_EQ(level.hud.GetButtonState(1), Hud::kButtonShown);

    level.settings.hints = true;
    Run(221, 1);
    EXPECT_EQ(level.hud.GetButtonState(11), Hud::kButtonHighlighted);
    EXPECT_TRUE(level.hud.highlightEffects[11]);
    // As with the show actions, a value other than 1 counts as off.
    Run(221, 5);
    EXPECT_EQ(level.hud.GetButtonState(11), Hud::kButtonShown);
    EXPECT_FALSE(level.hud.highlightEffects[11]);

    // Each highlight action reaches its own entry and no other.
    const std::pair<std::int32_t, std::int32_t> entries[] = {{212, 1}, {213, 0}, {214, 10}, {215, 3},
                                                             {216, 9}, {217, 4}, {218, 6},  {219, 7},
                                                             {220, 5}, {221, 11}, {222, 12}};
    for (const auto& [action, entry] : entries) {
        SCOPED_TRACE(action);
        Run(action, 1);
        // Every entry is looked at, so an effect started on the wrong button is caught. The
        // highlight must be ended before the next pair, or its effect would still be running and
        // fail that pair's check.
        for (std::int32_t other = 0; other < Hud::kButtonEntries; ++other)
            EXPECT_EQ(level.hud.highlightEffects[other], other == entry) << other;
        Run(action, 0);
        EXPECT_FALSE(level.hud.highlightEffects[entry]);
    }
}

TEST_F(ScriptHudActions, TurretModeAndActionButtonsFollowTheScriptMarks)
{
    // The two lists differ on purpose of coverage: entry 10 is checked only when turret mode
    // begins, entry 4 only when it ends.
    Run(187, 1);
    for (std::int32_t entry : {0, 3, 7, 5, 9, 10})
        EXPECT_EQ(level.hud.GetButtonState(entry), Hud::kButtonHidden) << entry;
    Run(187, 0);
    for (std::int32_t entry : {0, 7, 3, 5, 4, 9})
        EXPECT_EQ(level.hud.GetButtonState(entry), Hud::kButtonShown) << entry;

    // Entry 3 follows the argument of 294 and entry 7 that of 295. The buttons are read only after
    // 259 has run, and by then entries 0 and 9, shown a moment ago, are hidden.
    Run(294, 0);
    Run(295, 1);
    Run(259, 0);
    EXPECT_EQ(level.hud.GetButtonState(3), Hud::kButtonHidden);
    EXPECT_EQ(level.hud.GetButtonState(7), Hud::kButtonShown);
    EXPECT_EQ(level.hud.GetButtonState(0), Hud::kButtonHidden);
    EXPECT_EQ(level.hud.GetButtonState(9), Hud::kButtonHidden);
    // Here 4 counts as set, so this mark is not compared with 1 as the show actions' argument is.
    Run(294, 4);
    Run(295, 0);
    Run(259, 0);
    EXPECT_EQ(level.hud.GetButtonState(3), Hud::kButtonShown);
    EXPECT_EQ(level.hud.GetButtonState(7), Hud::kButtonHidden);
}

// What each action leaves on the HUD: its marks and values, the scripted
// top bar, the notification, the banner and the dialogue line; the hint
// state is the real one, read by its phase and its objective's text.
struct EffectCase
{
    std::int32_t action;
    std::int32_t argument;
    // A std::function rather than a plain function pointer, because some rows capture the progress
    // bar or the hint movie of the test.
    std::function<bool(const Hud&)> shows;
};

TEST_F(ScriptHudActions, ControlTextAndTimerActionsPassTheirArgumentsOn)
{
    // The Hud only borrows this movie's menu, so the pointer is taken back further down, before
    // the movie goes out of scope.
    gametest::HudStatesMovie hints(*MenuManager::GetInstance(), 5, false);
    level.hud.m_menuHud = hints.hud;
    StringTable* strings = StringTable::GetInstance();
    // The same id, 47, is the argument of the 234 row. Without a string table the expected text is
    // empty.
    const std::string objective = strings ? strings->GetString(47) : "";
    level.hud.m_progressBar = std::make_unique<ProgressBar>();
    const ProgressBar& bar = *level.hud.m_progressBar;
    // The order of rows matters, since several undo what an earlier one set: 185 after 184, 228
    // after 227, 232 after 231, 235 after the hints, 423 after 422. Action 223 turns seconds into
    // milliseconds, so 90 gives 90000. Its second row gives 3000000000, which is above the 32-bit
    // signed limit of 2147483647 and fails if the product is formed in 32 bits.
    const EffectCase cases[] = {
        {196, 3, [](const Hud& h) { return h.shopButtonShown; }},
        {196, 0, [](const Hud& h) { return !h.shopButtonShown; }},
        {188, 42, [](const Hud& h) { return h.specialButtonValue == 42; }},
        {183, 2, [](const Hud& h) { return h.infoPanelFlag; }},
        {184, 0, [](const Hud& h) { return h.infoPanelShown; }},
        {185, 0, [](const Hud& h) { return !h.infoPanelShown; }},
        {194, 0, [](const Hud& h) { return h.targetName == nullptr && h.targetNameText.empty(); }},
        {223, 90, [](const Hud& h) { return h.m_matchTimer == 90000 && h.matchTimerShown; }},
        {223, 3000000, [](const Hud& h) { return h.m_matchTimer == 3000000000LL; }},
        {224, 0, [](const Hud& h) { return h.m_matchTimer == -1; }},
        {225, 1, [](const Hud& h) { return h.matchTimerPaused; }},
        {227, 30, [&](const Hud&) { return bar.GetValue() == 30 && bar.IsVisible(ProgressBar::kBar); }},
        {228, 0, [&](const Hud&) { return !bar.IsVisible(ProgressBar::kBar); }},
        {229, 1, [](const Hud& h) { return h.progressBarMark; }},
        {230, 7, [&](const Hud&) { return bar.GetValue() == 7 && bar.IsVisible(ProgressBar::kText); }},
        {231, 44, [](const Hud& h) { return h.m_alertState == 3; }},
        {232, 45, [](const Hud& h) { return h.m_alertState == 0; }},
        {233, 46, [](const Hud& h) { return h.m_menuHud->GetHintPhase() == MenuHUD::HINT_SHOWN; }},
        {234, 47, [&](const Hud&) { return hints.Html("HUD.text_objective") == objective; }},
        {235, 0, [](const Hud& h) { return h.m_menuHud->GetHintPhase() == MenuHUD::HINT_CLOSING; }},
        {399, 0, [](const Hud& h) { return h.bannerFrame == 6 && h.bannerTimeLeft == 10000; }},
        {422, 48, [](const Hud& h) { return h.dialogueLine == 48; }},
        {423, 0, [](const Hud& h) { return h.dialogueLine == -1; }},
        {424, 49, [](const Hud& h) { return h.dialogueLine == 49; }},
        {300, 1, [](const Hud& h) { return h.IsMountedMarkShown(); }},
    };
    // Gives the 194 row a target to clear; with a null name it would pass without doing anything.
    level.hud.targetName = object.get();
    for (const EffectCase& c : cases) {
        CallLog::Clear();
        Run(c.action, c.argument);
        EXPECT_TRUE(c.shows(level.hud)) << c.action << " " << c.argument;
    }
    // A line queued while another is up waits for it.
    Run(424, 50);
    EXPECT_EQ(level.hud.dialogueLine, 49);
    Run(423, 0);
    EXPECT_EQ(level.hud.dialogueLine, 50);
    level.hud.m_menuHud = nullptr;
    // The timer is still shown although 224 set it to -1 and 225 paused it; hiding it takes 226.
    EXPECT_TRUE(level.hud.matchTimerShown);
    Run(226, 0);
    EXPECT_FALSE(level.hud.matchTimerShown);

    // Arguments 0 and 1 pick layouts 5 and 6, anything else tried gives -1. The 7 comes right
    // after layout 6, so it has to reset a real value.
    const std::int32_t layouts[][2] = {{0, 5}, {1, 6}, {7, -1}, {-1, -1}};
    for (const auto& [argument, layout] : layouts) {
        Run(197, argument);
        EXPECT_EQ(level.hud.layout, layout) << argument;
    }

    Run(198, 1);
    EXPECT_TRUE(level.hud.inputBlocked);
    Run(198, 0);
    EXPECT_FALSE(level.hud.inputBlocked);

    Run(290, 1);
    Run(291, 0);
    EXPECT_TRUE(level.hud.moveSidewaysInverted);
    EXPECT_FALSE(level.hud.moveForwardInverted);

    auto target = gametest::MakePooledObject("Target", 0, nullptr, &level.world);
    // Action 193 takes the target from the object's link; its argument of 0 plays no part.
    object->SetLinkedObject(target.get());
    Run(193, 0);
    EXPECT_EQ(level.hud.targetName, target.get());
}

TEST_F(ScriptHudActions, TargetNameTextComesFromTheStringTableThroughItsCheckedLookUp)
{
    // The language file must be mounted before the table loads it.
    gametest::LevelResources resources;
    resources.SetNamed(1, "text_en_lang",
                       gametest::BuildLanguageFile({{"Menu", {{"Play", "Play"}}}, {"HUD", {{"NAME_1", "Alpha"}}}}));
    resources.Mount();
    StringTable table;
    ASSERT_TRUE(table.LoadLanguage(StringTable::LANG_EN));

    // The id has the section in its upper half and the string in its lower half: 0x10000 is
    // section 1 (HUD), string 0, which is "Alpha".
    Run(195, 0x10000);
    EXPECT_EQ(level.hud.targetNameText, "Alpha");
    // An id outside the table shows an empty name.
    Run(195, 0x70003);
    // Section 7 does not exist among the two loaded, and the earlier "Alpha" must not stay on
    // show.
    EXPECT_EQ(level.hud.targetNameText, "");
}

TEST_F(ScriptHudActions, ViewLimitsTakeDegreesAndWrapTheCentre)
{
    Hud& hud = level.hud;
    // The argument is the full width of the window and the Hud keeps half of it: 90 degrees become
    // 45 either side.
    Run(282, 90);
    EXPECT_FLOAT_EQ(hud.yawHalfRange, kViewQuarterPi);
    // Centres wrap to the half turn either side of zero, so 270 becomes -90, while 180 stays
    // positive.
    Run(283, 270);
    EXPECT_FLOAT_EQ(hud.yawCentre, -kViewHalfPi);
    EXPECT_TRUE(hud.yawBlend);
    EXPECT_EQ(hud.yawBlendTime, 500);
    Run(283, 180);
    EXPECT_FLOAT_EQ(hud.yawCentre, kViewPi);
    // A negative width is stored as -1 whatever its size, and it also ends the blend that 283
    // began.
    Run(282, -5);
    EXPECT_FLOAT_EQ(hud.yawHalfRange, -1.0f);
    EXPECT_FALSE(hud.yawBlend);

    Run(282, 60);
    // 284 sets the centre as 283 does, but with a blend time of 0 instead of 500.
    Run(284, 45);
    EXPECT_FLOAT_EQ(hud.yawCentre, kViewQuarterPi);
    EXPECT_TRUE(hud.yawBlend);
    EXPECT_EQ(hud.yawBlendTime, 0);
    // The view takes the window at once.
    EXPECT_FLOAT_EQ(hud.m_scriptLook.yawRange, hud.yawHalfRange);
    EXPECT_FLOAT_EQ(hud.m_scriptLook.yawBase, kViewQuarterPi);
    EXPECT_EQ(hud.m_scriptLook.yawReturnTime, 0);

    // Pitch has the same rules; yaw stays as it was.
    Run(285, 180);
    // 300 degrees wrap to -60, a third of a half turn below zero.
    Run(286, 300);
    EXPECT_FLOAT_EQ(hud.pitchHalfRange, kViewHalfPi);
    EXPECT_FLOAT_EQ(hud.pitchCentre, -kViewPi / 3.0f);
    EXPECT_EQ(hud.pitchBlendTime, 500);
    Run(287, 10);
    EXPECT_EQ(hud.pitchBlendTime, 0);
    Run(285, -1);
    EXPECT_FALSE(hud.pitchBlend);
    EXPECT_FLOAT_EQ(hud.yawCentre, kViewQuarterPi);

    auto target = gametest::MakePooledObject("Target", 0, nullptr, &level.world);
    object->SetLinkedObject(target.get());
    Run(288, 0);
    EXPECT_EQ(hud.lookAtObject, target.get());
    Run(289, 0);
    EXPECT_EQ(hud.lookAtObject, nullptr);
}

TEST_F(ScriptHudActions, TheDeathMenuOpensOnceAndSilencesTheLevel)
{
    // The witness below watches the movie with this same index, so the two numbers must change
    // together.
    level.hud.m_inGameMenuMovieIndex = 3;
    gametest::AudioEngineScope audio;
    level.world.m_currentMusicId = 31;
    level.world.StartMusic(false, 0);
    ASSERT_TRUE(audio.IsPlaying(level.gameplay.m_levelMusicEmitter));
    // Starting the music was itself recorded as a play; dropping it lets the count below cover the
    // action alone.
    gametest::RecordingSoundManager::Get().plays.clear();
    // The pause that comes with the menu sees the mission over.
    level.gameplay.m_world = &level.world;
    // The death menu's clip, in the HUD's in-game menu movie.
    gametest::MenuPushWitness pushes(MenuManager::GetInstance(), {"menu_death"}, 3);
    CallLog::Clear();
    Run(315, 12);
    level.gameplay.m_world = nullptr;
    EXPECT_FALSE(audio.IsPlaying(level.gameplay.m_levelMusicEmitter)) << "the music stops";
    EXPECT_TRUE(level.world.m_missionFailed);
    EXPECT_EQ(level.world.m_scriptObjectValue, 12);
    EXPECT_TRUE(pushes.Shown("menu_death"));
    // The log is filtered to these two calls, and their order is part of the expectation.
    EXPECT_EQ(CallsStartingWith({"SoundManager::StopGroups", "SoundManager::RemoveAllAmbientSounds"}),
              (std::vector<std::string>{"SoundManager::StopGroups 0xffffffff 1 0.50",
                                        "SoundManager::RemoveAllAmbientSounds"}));
    const std::vector<gametest::RecordedSounds::Play>& plays = gametest::RecordingSoundManager::Get().plays;
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].soundId, 6799);
    EXPECT_FALSE(plays[0].hasPosition);

    // Once the mission has failed, another death changes nothing.
    CallLog::Clear();
    pushes.Reset();
    Run(315, 20);
    // The log is not filtered this time: a second death may not make a single logged call.
    EXPECT_TRUE(CallLog::Calls().empty());
    EXPECT_TRUE(pushes.Shown().empty());
    EXPECT_EQ(level.world.m_scriptObjectValue, 12);
    EXPECT_EQ(gametest::RecordingSoundManager::Get().plays.size(), 1u);
}

TEST_F(ScriptHudActions, WithoutAHudTheFamilyIsKnownAndDoesNothingAndOtherIdsAreNotItsOwn)
{
    level.gameplay.m_hud = nullptr;
    CallLog::Clear();
    // The ids must be accepted even with nothing to act on, because a false return would mean that
    // they belong to no HUD action.
    for (std::int32_t action : {183, 187, 199, 212, 222, 235, 259, 282, 291, 294, 300, 399, 424}) {
        Run(action, 1);
    }
    EXPECT_TRUE(CallLog::Calls().empty());
    for (std::int32_t action : {0, 182, 186, 189, 192, 236, 292, 301, 425, 500})
        EXPECT_FALSE(object->ExecuteHudAction(action, 1)) << action;
    // With the HUD back, the refusals below can only come from the ids themselves.
    level.gameplay.m_hud = &level.hud;
    for (std::int32_t action : {186, 189, 237, 292})
        EXPECT_FALSE(object->ExecuteHudAction(action, 1)) << action;
    EXPECT_TRUE(CallLog::Calls().empty());
}

} // namespace
