/*
 * Tests how a Hud is built, started for a level, switched between layouts, reset and destroyed,
 * and how it loads and hides its menu movies. HudObjectTest serves made-up layout lists and
 * creates Huds; HudLevelTest adds settings and a level start, while HudMoviesTest adds a
 * MenuManager holding named states. Served resources, screen size and settings have to be in place
 * before Make, InitForLevel or LoadMovies, because those calls act on them. Layouts built by
 * Layout() carry a marker control named after their id, which is how a test tells which one the
 * engine holds. Several tests first set a state that the call under test must change, so that a
 * leftover value cannot pass for a result.
 */
#include "menus/MenuDisplayName.h"
#include "menus/MenuMultiMessage.h"
#include "menus/MenuTrophy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "hud/Hud.h"
#include "hud/HudMovieFixture.h"
#include "hud/StructsHUDList.h"
#include "objects/GameObject.h"
#include "records/RecordReader.h"
#include "settings/GameSettings.h"
#include "profile/PlayerProfileOnline.h"
#include "support/ScriptedProfileStorage.h"
#include "support/CurrentOnlineProfile.h"
#include "support/MenuTestMovie.h"
#include "support/ProgressionTables.h"
#include "support/GameplayFixture.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitCombat.h"
#include "support/CallLog.h"
#include "hud/HUDEngine.h"
#include "menus/MenuManager.h"
#include "support/HudStatesMovie.h"
#include "support/RecordingKinds.h"
#include "menus/MenuDialog.h"
#include "menus/MenuHUD.h"

namespace {

using namespace gametest;

// Layout ids: right-handed schemes 101, 102, 103, left-handed 201, 202, 203.
const std::vector<std::int32_t> kRight = {101, 102, 103};
// Same length as kRight on purpose: the Hud's table holds the right-handed ids followed by the
// left-handed ones, so scheme n for the left hand sits at index n + 3. Scheme 1 is 102 at index 1
// or 202 at index 4.
const std::vector<std::int32_t> kLeft = {201, 202, 203};

// Base for the Hud tests. It supplies layouts and lists as resources and replaces the fixture's
// Hud with one made on demand, so a test can change the device kind, screen or list before
// construction.
class HudObjectTest : public HudMovieFixture
{
protected:
    void SetUp() override
    {
        HudMovieFixture::SetUp();
        // Each test makes its own Hud (Make): the fixture's goes now, before
        // the test hosts movies of its own, which a Hud that goes unloads.
        engine.reset();
        hud.reset();
    }
    void TearDown() override
    {
        // The Hud goes first, while the fixture it was made in is still set up.
        hud.reset();
        HudMovieFixture::TearDown();
    }

    // A layout whose root "HUD" holds the named buttons the binding finds
    // and one child named after the layout id, so a test sees which layout
    // is loaded.
    static Bytes Layout(std::int32_t id)
    {
        HudControlSpec root = Named("HUD");
        // Most of these controls start visible, so a test that finds one hidden after a level
        // start or a switch knows the Hud hid it rather than the layout.
        for (const char* name : {"Timer", "crouch", "perk", "Fire", "Action0", "EnhancedVisor", "health_bar_indicator",
                                 "damage_splatter_Up", "grenadeThrow", "ExitTurret", "skip_cutscene_screen",
                                 "show_mp_stats", "credits_counter", "damage_overlay1"}) {
            HudControlSpec child = Named(name);
            child.x = 100;
            child.y = 50;
            // The visor button shows only when the visor is ready, the
            // throw button only while a grenade is aimed.
            child.startVisible = std::string(name) != "EnhancedVisor" && std::string(name) != "grenadeThrow";
            root.children.push_back(child);
        }
        root.children.push_back(Named("layout" + std::to_string(id)));
        // The armour gauge plays its clip states on a clip of the movie.
        HudControlSpec armour = Clip("group");
        // The binding looks a control up by its name, which differs here from the clip it plays
        // on: the control is "armor", the clip "group".
        armour.name = "armor";
        root.children.push_back(armour);
        // A control on a top-level clip of the HUD movie takes the screen scale.
        root.children.push_back(Clip("fire"));
        return BuildHudLayout(root);
    }
    // Serves the HUD list of the device kind and every layout it names.
    void ServeList(const std::vector<std::int32_t>& right, const std::vector<std::int32_t>& left,
                   bool highDefinition = false)
    {
        // The device kind is set along with the list because the constructor uses it to choose
        // which list to read; setting it after Make would leave the Hud on the other list.
        App().m_highDefinition = highDefinition;
        Serve(highDefinition ? Hud::kHudListHD : Hud::kHudListSD, BuildHudList(right, left));
        for (const auto* list : {&right, &left})
            for (std::int32_t id : *list)
                Serve(id, Layout(id));
    }
    Hud& Make()
    {
        // The old Hud is destroyed before the new movie is mounted, since its destruction unloads
        // movies. A reference returned by an earlier Make therefore dangles after this line.
        hud.reset();
        Mount();
        NewHud();
        return *hud;
    }
    // The layout id the engine shows, -1 for none.
    std::int32_t Shown() const
    {
        // Looks for the marker control that Layout() adds, for example "layout203". A Hud without
        // an engine, or a layout served without a marker, also gives -1.
        for (std::int32_t id : {101, 102, 103, 201, 202, 203})
            if (hud->GetEngine() && hud->GetEngine()->FindControl(("layout" + std::to_string(id)).c_str()))
                return id;
        return -1;
    }

};

TEST_F(HudObjectTest, ConstructionPicksTheDesignAndListOfTheDeviceKind)
{
    struct Case
    {
        bool highDefinition;
        std::int32_t width, height;
    };
    for (const Case& c : {Case{true, 1024, 768}, Case{false, 960, 640}}) {
        SCOPED_TRACE(c.highDefinition);
        ServeList(kRight, kLeft, c.highDefinition);
        // The other device kind's list is never read.
        Serve(c.highDefinition ? Hud::kHudListSD : Hud::kHudListHD, BuildHudList({7}, {8}));
        Hud& h = Make();
        EXPECT_EQ(h.m_designWidth, c.width);
        EXPECT_EQ(h.m_designHeight, c.height);
        // Right-handed ids come first, then left-handed ones. The layout count below is schemes
        // per hand, so six table entries give 3.
        EXPECT_EQ(h.m_layoutResources, (std::vector<std::int32_t>{101, 102, 103, 201, 202, 203}));
        EXPECT_EQ(h.GetLayoutCount(), 3);
        EXPECT_EQ(h.GetLayoutIndex(), 0);
    }
}

TEST_F(HudObjectTest, ConstructionTakesTheLargerScaleAndLowersThePendingRescale)
{
    ServeList(kRight, kLeft, true);
    App().SetScreenSize(1280, 720);
    App().m_pendingRescale = 2;
    Hud& h = Make();
    // The design is 1024 x 768 here, so the ratios are 1024 / 1280 = 0.8 and 768 / 720 = 1.0667.
    // The larger one is used for both axes of the UI scale, which keeps the proportions.
    EXPECT_FLOAT_EQ(h.m_screenToDesignX, 0.8f);
    EXPECT_NEAR(h.m_screenToDesignY, 1.0667f, 1e-4);
    EXPECT_NEAR(h.m_uiScaleX, 1.0667f, 1e-4);
    EXPECT_NEAR(h.m_uiScaleY, 1.0667f, 1e-4);
    EXPECT_NEAR(h.m_hudScaleX, 1.0667f, 1e-4);
    // Construction takes one off the pending count, 2 to 1, rather than clearing it, so a later
    // scale pass still has a rescale to do.
    EXPECT_EQ(App().m_pendingRescale, 1);
    // HUD scale factors count twice in the HUD scale.
    App().m_hudScaleFactors = {1.5f, 1.0f};
    // This Make destroys the Hud behind h, so the checks from here on use the new reference.
    Hud& scaled = Make();
    // The factors apply before the larger axis is chosen: x is 0.8 * 1.5 = 1.2 and y is 1.0667 *
    // 1.0, so 1.2 wins for both. The HUD scale then multiplies by the factors again, giving 1.2 *
    // 1.5 = 1.8 across and 1.2 * 1.0 = 1.2 down.
    EXPECT_FLOAT_EQ(scaled.m_uiScaleX, 1.2f);
    EXPECT_FLOAT_EQ(scaled.m_hudScaleX, 1.8f);
    EXPECT_FLOAT_EQ(scaled.m_hudScaleY, 1.2f);

    // Every marker and screen target starts empty.
    for (std::int32_t i = 0; i < Hud::kObjectMarkerCount; ++i) {
        EXPECT_EQ(scaled.m_objectMarkers[i].object, nullptr);
        // An unused marker holds 100 as its time left, not 0, so an empty slot has to be
        // recognised by its null object.
        EXPECT_FLOAT_EQ(scaled.m_objectMarkers[i].timeLeft, 100.0f);
        EXPECT_FALSE(scaled.m_objectMarkers[i].clip.isValid());
    }
    for (const Hud::ScreenTarget& target : scaled.m_screenTargets)
        EXPECT_EQ(target.right + target.bottom + target.aimX0 + target.aimY1, 0.0f);
}

TEST_F(HudObjectTest, TheLayoutTableTakesTheShorterListAndRefusesCountsPastTheEnd)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
        std::vector<std::int32_t> table;
    };
    Bytes truncated = BuildHudList({1, 2, 3}, {4, 5, 6});
    // Dropping the last four bytes removes one id, so the second list's count promises more than
    // the data holds.
    truncated.resize(truncated.size() - 4);
    // The table takes as many ids from each list as the shorter one has: {1, 2, 3} with {4} gives
    // one of each, {1, 4}, and an empty list on either side gives an empty table. The count
    // 0x40000000 matters because that many four-byte ids take 2^32 bytes, a size that wraps to 0
    // in 32-bit arithmetic and would slip past a check made that way.
    const std::vector<Case> cases = {
        {"three and three", BuildHudList(kRight, kLeft), {101, 102, 103, 201, 202, 203}},
        {"none then two", BuildHudList({}, {5, 6}), {}},
        {"a short second list", BuildHudList({1, 2, 3}, {4}), {1, 4}},
        {"a negative count", RecordBytes().Word(-4).Words({9}).Get(), {}},
        {"a second list cut short", truncated, {}},
        {"a hostile count", RecordBytes().Word(0x40000000).Word(1).Get(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordReader in(c.bytes.data(), static_cast<std::int32_t>(c.bytes.size()));
        Structs::HUDList list;
        std::vector<std::int32_t> table;
        // A list that fails to read never reaches the table builder, so the refused cases are
        // expected to leave the table empty.
        if (list.Read(in))
            Hud::BuildLayoutTable(list, table);
        EXPECT_EQ(table, c.table);
    }
    // The Hud keeps no layouts from a list it refuses, and switching then
    // divides by nothing.
    Serve(Hud::kHudListSD, truncated);
    Hud& h = Make();
    EXPECT_EQ(h.GetLayoutCount(), 0);
    // A level start must also cope with an empty table: there is no layout to load, and the scheme
    // and index stay at 0.
    h.InitForLevel(nullptr);
    h.SwitchLayout(2);
    EXPECT_EQ(h.GetLayoutIndex(), 0);
    EXPECT_EQ(h.GetCurrentScheme(), 0);
}

TEST_F(HudObjectTest, InputFlagsAreTestedConsumedAndClearedAndForeignIdsIgnored)
{
    Hud& h = Make();
    h.SetInputFlag(7);
    // The second argument says whether the test consumes the flag. With false the flag survives,
    // so the next call still sees it; that call passes true, and the third finds nothing.
    EXPECT_TRUE(h.TestInputFlag(7, false));
    EXPECT_TRUE(h.TestInputFlag(7, true));
    EXPECT_FALSE(h.TestInputFlag(7, true));
    // 0 and 44 are the two ends of the valid id range, so clearing is checked at both edges.
    h.SetInputFlag(0);
    h.SetInputFlag(44);
    h.ClearInputFlags();
    EXPECT_FALSE(h.TestInputFlag(0, false));
    EXPECT_FALSE(h.TestInputFlag(44, false));
    // -1 and 45 lie just outside the range and 1 << 30 far beyond it. Setting such an id must be
    // dropped without touching the flag storage.
    for (std::int32_t id : {-1, 45, 1 << 30}) {
        h.SetInputFlag(id);
        EXPECT_FALSE(h.TestInputFlag(id, true)) << id;
    }
}

// Adds stored settings and a served standard-definition list, so that a test can start a level
// with a chosen scheme and hand.
class HudLevelTest : public HudObjectTest
{
protected:
    void SetUp() override
    {
        HudObjectTest::SetUp();
        ServeList(kRight, kLeft);
    }
    // A level start with the given scheme and hand.
    Hud& Start(std::uint32_t scheme, bool leftHanded)
    {
        // The settings are written before InitForLevel, which picks the layout from them. Changing
        // them later has no effect until a layout is switched or reloaded, or a level is started
        // again.
        settings.controlScheme = scheme;
        settings.leftHanded = leftHanded;
        Hud& h = Make();
        h.InitForLevel(nullptr);
        return h;
    }

    GameSettings settings;
};

TEST_F(HudLevelTest, LevelStartLoadsTheLayoutOfTheSchemeAndHand)
{
    struct Case
    {
        std::uint32_t scheme;
        bool leftHanded;
        std::int32_t index;
        std::int32_t shown;
    };
    // A stored scheme beyond the layouts wraps round them.
    for (const Case& c : {Case{0, false, 0, 101}, Case{2, true, 5, 203}, Case{1, true, 4, 202},
                          Case{7, false, 1, 102}, Case{0xffffffffu, false, 0, 101}}) {
        SCOPED_TRACE(c.scheme);
        Hud& h = Start(c.scheme, c.leftHanded);
        EXPECT_EQ(h.GetLayoutIndex(), c.index);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_FLOAT_EQ(h.m_lookSpeed, 0.13f);
        EXPECT_NE(h.GetFireButton(), nullptr);
        // The served layout starts this indicator visible, so the level start itself must have
        // hidden it.
        EXPECT_FALSE(h.m_ctlHealthBarIndicator->m_visible);
    }
}

TEST_F(HudLevelTest, SwitchingFollowsTheHandAndKeepsWhatThePlayerSees)
{
    Hud& h = Start(0, true);
    // A script hid the crouch button and a damage flash runs.
    h.HideControl(3);
    h.m_ctlDamageSplatter[0]->SetAlpha(200);
    h.SetInputFlag(4);

    // The argument is the scheme, not the table index. With the left hand set, scheme 2 becomes
    // index 2 + 3 = 5.
    h.SwitchLayout(2);
    EXPECT_EQ(h.GetLayoutIndex(), 5);
    EXPECT_EQ(Shown(), 203);
    // The new layout brings its own crouch button and splatter controls in their starting state,
    // so the hidden state and the alpha of 200 have to be carried over by the switch.
    EXPECT_FALSE(h.m_ctlCrouch->m_visible);
    EXPECT_EQ(h.GetHideableState(3), Hud::kButtonHidden);
    EXPECT_EQ(h.m_ctlDamageSplatter[0]->GetAlpha(), 200);

    settings.leftHanded = false;
    // A reload keeps the scheme and reads the hand again: scheme 2 moves from index 5 to index 2.
    h.ReloadLayout();
    EXPECT_EQ(h.GetLayoutIndex(), 2);
    EXPECT_EQ(Shown(), 103);
    EXPECT_FALSE(h.m_ctlCrouch->m_visible);
    // A negative scheme (a menu number of 0) wraps to the last scheme.
    h.SwitchLayout(-1);
    EXPECT_EQ(h.GetLayoutIndex(), 2);
    // Flags live in the Hud, not in the layout.
    EXPECT_TRUE(h.TestInputFlag(4, false));
}

TEST_F(HudLevelTest, AReloadedCheckpointKeepsTheEngineAndItsLayout)
{
    Hud& h = Start(1, false);
    HUDEngine* engine = h.GetEngine();
    HUDControl* fire = h.GetFireButton();
    h.SetInputFlag(3);
    GameObject grenade(0, nullptr, nullptr, nullptr);
    // The slot points at a local object that the Hud does not own. The level start must drop such
    // pointers, since the objects of the previous run may be gone.
    h.m_throwbackGrenades[2] = &grenade;
    settings.controlScheme = 1;
    h.m_inGameMenuMovieIndex = 14218;
    MenuManager* menus = MenuManager::GetInstance();
    menus->LoadMovie(14218, false, true, true, true);
    // Cleared so that the later check can only pass if InitForLevel makes the in-game menu movie
    // current again.
    menus->m_currentMovie = -1;
    CallLog::Clear();
    h.InitForLevel(nullptr);
    // The scheme and hand are unchanged, so the second level start keeps the engine and the very
    // same control objects. Pointers to controls stay valid across a checkpoint reload of this
    // kind, while input flags and grenade slots are emptied.
    EXPECT_EQ(h.GetEngine(), engine);
    EXPECT_EQ(h.GetFireButton(), fire);
    EXPECT_EQ(Shown(), 102);
    EXPECT_FALSE(h.TestInputFlag(3, false));
    EXPECT_EQ(h.m_throwbackGrenades[2], nullptr);
    EXPECT_EQ(menus->m_currentMovie, 14218) << "the in-game menus are current";
    // This manager is shared between tests, so the movie loaded above must not stay behind.
    menus->UnloadAllMovies();
}

TEST_F(HudLevelTest, TheGameKindPicksItsWidgetsAndAMatchsResetKeepsItsTimer)
{
    struct Case
    {
        bool multiplayer;
        float x, y;
    };
    // The layout puts the timer at 100, 50. A match moves it by -5 and -1 to 95, 49, and the
    // campaign leaves it where the layout has it.
    for (const Case& c : {Case{false, 100.0f, 50.0f}, Case{true, 95.0f, 49.0f}}) {
        SCOPED_TRACE(c.multiplayer);
        settings.controlScheme = 0;
        Hud& h = Make();
        // The game kind is set before the level start, because InitForLevel chooses the widgets
        // from it.
        h.m_isMultiplayer = c.multiplayer;
        MenuMultiMessage messages;
        messages.SetAttached(true);
        h.m_menuMultiMessage = &messages;
        h.InitForLevel(nullptr);
        EXPECT_FLOAT_EQ(h.m_ctlTimer->m_position.X, c.x);
        EXPECT_FLOAT_EQ(h.m_ctlTimer->m_position.Y, c.y);
        EXPECT_EQ(h.m_ctlShowMpStats->m_visible, c.multiplayer);
        EXPECT_EQ(h.m_ctlCreditsCounter->m_visible, !c.multiplayer);
        // The level start's clearing of the damage effects hides the
        // overlay in either kind; the health effects show it when needed.
        EXPECT_FALSE(h.m_ctlDamageOverlay1->m_visible);
        EXPECT_EQ(messages.status == vantle::MenuFX::State::STATUS_OPENED, c.multiplayer) << "the messages shown";
        // The perk button waits until a perk is offered, in either kind.
        EXPECT_FALSE(h.m_ctlPerk->m_visible);
        EXPECT_FALSE(h.m_ctlPerk->m_touchable);
        // The messages object is local to this pass of the loop, but the Hud lives until the next
        // Make or the teardown, so the pointer is cleared before the object goes.
        h.m_menuMultiMessage = nullptr;

        // A running timer, a hidden control and a script look limit are set up so that Reset has
        // something to undo. The campaign drops its timer to -1, while a match keeps 60000 and its
        // timer control shown.
        h.m_matchTimer = 60000;
        h.m_ctlTimer->SetVisible(true);
        h.HideControl(3);
        h.m_scriptLook.yawRange = 1.0f;
        h.Reset();
        EXPECT_EQ(h.m_matchTimer, c.multiplayer ? 60000 : -1);
        EXPECT_EQ(h.m_ctlTimer->m_visible, c.multiplayer);
        EXPECT_EQ(h.GetHideableState(3), Hud::kButtonShown);
        // A negative range is the reset value, in place of the 1.0 the script had set. The return
        // time goes back to 500 with it.
        EXPECT_FLOAT_EQ(h.m_scriptLook.yawRange, -1.0f);
        EXPECT_EQ(h.m_scriptLook.yawReturnTime, 500);
    }
}

TEST_F(HudLevelTest, ActionButtonsAndTheVisorAreReappliedAfterASwitch)
{
    Hud& h = Start(0, false);
    h.ShowActionButton(6, 0);
    h.m_visorState = 2;
    // Hides the control of the old layout alone. The Hud still records action 6 in slot 0, and the
    // switch works from that record, not from what the old control showed.
    h.m_ctlAction[0]->SetVisible(false);
    h.SwitchLayout(1);
    EXPECT_EQ(Shown(), 102);
    EXPECT_EQ(h.GetActionButton(0), 6);
    EXPECT_TRUE(h.m_ctlAction[0]->m_visible);
    // The layout starts the visor button hidden, so its being visible at alpha 128 must come from
    // visor state 2 being applied to the new control.
    EXPECT_TRUE(h.m_ctlEnhancedVisor->m_visible);
    EXPECT_EQ(h.m_ctlEnhancedVisor->GetAlpha(), 128);
}

TEST_F(HudLevelTest, TheVisorIsReadyInTheCampaignOnlyWithTheFirstArmourUpgrade)
{
    // The armour upgrades name store items 1000 + n.
    gametest::ProgressionTables tables;
    struct Case
    {
        bool owned;
        bool multiplayer;
        std::int32_t state;
    };
    for (const Case& c : {Case{true, false, 1}, Case{false, false, 0}, Case{true, true, 0}}) {
        SCOPED_TRACE(testing::Message() << c.owned << c.multiplayer);
        Hud& h = Make();
        // The profile is made afresh for each case, so an item bought in one cannot count in the
        // next, and it has to exist before the level start looks at it.
        gametest::CurrentOnlineProfile current;
        if (c.owned)
            current.profile.SetItemBought(gametest::ArmorUpgradeItem(0));
        h.m_isMultiplayer = c.multiplayer;
        // 3 is none of the expected results, so the check below proves that the level start sets
        // the state, to 0 as well as to 1.
        h.m_visorState = 3;
        h.InitForLevel(nullptr);
        EXPECT_EQ(h.m_visorState, c.state);
        EXPECT_EQ(h.m_ctlEnhancedVisor->m_visible, c.state == 1);
    }
}

TEST_F(HudLevelTest, BindingFindsTheRadarStrokeOnlyBelowTheRadarClip)
{
    HudControlSpec root = Named("HUD");
    root.children.push_back(Clip("radar"));
    root.children.back().name = "radar_control";
    // Serves a different layout under id 101 before the level start, so the first scheme loads one
    // that has a radar control and the second, 102, loads one without.
    Serve(101, BuildHudLayout(root));
    Hud& h = Start(0, false);
    ASSERT_TRUE(h.m_radarStrokeClip.isValid());
    EXPECT_EQ(h.m_radarStrokeClip, fx.find("menu_newHUD.radar.stroke"));
    // A layout without the radar leaves no stroke behind.
    h.SwitchLayout(1);
    // The handle belongs to the radar of the layout just left, so the binding has to clear it when
    // it finds no radar rather than keep the old one.
    EXPECT_FALSE(h.m_radarStrokeClip.isValid());
}

TEST_F(HudLevelTest, TheLevelStartPutsAwayTheTurretExitAndASwitchKeepsTheArmourPop)
{
    Hud& h = Start(0, false);
    ASSERT_NE(h.m_ctlExitTurret, nullptr);
    // Layout() starts this control visible, so the level start must be what hides it and turns its
    // touches off.
    EXPECT_FALSE(h.m_ctlExitTurret->m_visible);
    EXPECT_FALSE(h.m_ctlExitTurret->m_touchable);
    // The new layout's armour gauge goes back into the clip state it popped
    // in.
    h.m_armourPopFlag = true;
    h.SwitchLayout(1);
    EXPECT_EQ(Shown(), 102);
    // The pop is remembered in the flag, and the switch puts the new layout's gauge into clip
    // state 4 because of it. With the flag down, the next layout's gauge does not enter that
    // state.
    EXPECT_EQ(h.m_ctlArmor->GetClipState(), 4);
    h.m_armourPopFlag = false;
    h.SwitchLayout(2);
    EXPECT_NE(h.m_ctlArmor->GetClipState(), 4);
}

TEST_F(HudLevelTest, ASwitchKeepsTheThrowButtonOnlyWhileThePlayerAimsAGrenade)
{
    std::unique_ptr<Character> player = MakeCharacter("Player", 1);
    Hud& h = Start(0, false);
    h.SetPlayer(player.get());
    // Action 13 stands for aiming a grenade in this test. The switch asks the player about it, so
    // the player has to be set and the action pending before SwitchLayout.
    player->SetPendingAction(13);
    h.SwitchLayout(1);
    EXPECT_TRUE(h.m_ctlGrenadeThrow->m_visible);
    EXPECT_TRUE(h.m_ctlGrenadeThrow->m_touchable);
    player->ClearPendingAction();
    h.SwitchLayout(2);
    EXPECT_FALSE(h.m_ctlGrenadeThrow->m_visible);
    EXPECT_FALSE(h.m_ctlGrenadeThrow->m_touchable);
}

TEST_F(HudLevelTest, AnInterruptionSkipsOnlyASkippableCutscene)
{
    Hud& h = Start(0, false);
    h.RequestCutsceneSkip();
    // Passing true consumes the flag, so the requests that follow start from a cleared one.
    EXPECT_TRUE(h.TestInputFlag(Hud::kSkipCutsceneFlag, true));
    // After the release the control no longer accepts a skip, so the request leaves the flag down.
    // A Hud with no such control, tried next, must behave the same and not follow the null
    // pointer.
    h.m_ctlSkipCutscene->Release();
    h.RequestCutsceneSkip();
    EXPECT_FALSE(h.TestInputFlag(Hud::kSkipCutsceneFlag, true));
    h.m_ctlSkipCutscene = nullptr;
    h.RequestCutsceneSkip();
    EXPECT_FALSE(h.TestInputFlag(Hud::kSkipCutsceneFlag, true));
}

TEST_F(HudLevelTest, TheMovieRectangleIsTheScreenAsTheHudMoviesRootPlacesIt)
{
    App().SetScreenSize(1280, 720);
    Hud& h = Start(0, false);
    vantle::Matrix root;
    // The diagonal entries scale and the last column moves. The right edge is 1280 * 0.5 + 10 =
    // 650 and the bottom 720 * 0.5 + 20 = 380, so the four values are left, top, right and bottom.
    root.m[0][0] = 0.5f;
    root.m[1][1] = 0.5f;
    root.m[0][2] = 10.0f;
    root.m[1][2] = 20.0f;
    fx.getRootMovieHandle().setMatrix(root);
    h.SetInputFlag(12);
    MenuManager* menus = MenuManager::GetInstance();
    // The current movie is put back at the end, because the hosted movie made current below
    // disappears with this test.
    const std::int32_t current = menus->m_currentMovie;
    gametest::HostedMenuStates openMenu(*menus, 14299, {{"menu_open"}, {}, {}});
    menus->m_currentMovie = 14299;
    MenuBase* open = openMenu.State("menu_open");
    menus->PushState(open, -1, false);
    // Confirms that the state really is on top before the reset, otherwise finding no top state
    // afterwards would prove nothing.
    ASSERT_EQ(open, menus->GetTopState(-1));
    CallLog::Clear();
    // Resetting the movie's input clears the flags, pops the open state and
    // places the rectangle anew.
    h.ResetHudMovieInput();
    EXPECT_EQ(nullptr, menus->GetTopState(-1));
    EXPECT_FALSE(h.TestInputFlag(12, false));
    EXPECT_FLOAT_EQ(h.m_hudMovieRect[0], 10.0f);
    EXPECT_FLOAT_EQ(h.m_hudMovieRect[1], 20.0f);
    EXPECT_FLOAT_EQ(h.m_hudMovieRect[2], 650.0f);
    EXPECT_FLOAT_EQ(h.m_hudMovieRect[3], 380.0f);
    menus->m_currentMovie = current;
}

TEST_F(HudLevelTest, TheHudScaleStretchesTheNarrowAxisOnlyWhenAskedOrUnset)
{
    App().SetScreenSize(1280, 720);
    Hud& h = Start(0, false);
    // 960 / 1280 < 640 / 720: the x factor is stretched by ry / rx.
    const HUDControl* root = h.GetEngine()->FindControl("fire");
    ASSERT_NE(root, nullptr);
    // The design here is 960 x 640, so rx is 0.75 and ry is 0.8889. Dividing them gives 1.1852 for
    // x, while y keeps its factor of 1.
    EXPECT_NEAR(root->m_screenScale.X, (640.0f / 720.0f) / (960.0f / 1280.0f), 1e-5);
    EXPECT_FLOAT_EQ(root->m_screenScale.Y, 1.0f);
    EXPECT_FLOAT_EQ(h.m_hudMovieRect[2], 1280.0f);

    // With the rectangle set and nothing pending the scale stays.
    App().m_hudScaleFactors = {2.0f, 2.0f};
    // With nothing pending the new factors of 2 are ignored. A pending count of 1 lets
    // ApplyHudScale take them up, and it uses up the request by lowering the count to 0.
    App().m_pendingRescale = 0;
    h.ApplyHudScale();
    EXPECT_NEAR(root->m_screenScale.X, 1.1852f, 1e-4);
    App().m_pendingRescale = 1;
    h.ApplyHudScale();
    EXPECT_FLOAT_EQ(root->m_screenScale.Y, 2.0f);
    EXPECT_EQ(App().m_pendingRescale, 0);
}

TEST_F(HudLevelTest, ResetForReloadClearsFlagsTouchesAndTheReticleMode)
{
    Hud& h = Start(0, false);
    h.SetInputFlag(9);
    h.m_reticleMode = 5;
    h.m_launcherLockTime = 300;
    h.m_objectMarkers[4].used = true;
    // A touch is registered under id 1000 and stepped once, so the reset has a live touch to drop
    // as well as the Hud's own state.
    tracker.OnTouchBegan(HUDControl::Vector(10.0f, 10.0f), 1000);
    tracker.Update(16);
    h.ResetForReload();
    EXPECT_FALSE(h.TestInputFlag(9, false));
    EXPECT_EQ(h.m_reticleMode, -1);
    EXPECT_EQ(h.m_launcherLockTime, 0);
    EXPECT_FALSE(h.m_objectMarkers[4].used);
    EXPECT_EQ(tracker.GetTouch(1000), nullptr);
}

TEST_F(HudLevelTest, DestroyingTheHudHandsTheMoviesBack)
{
    Start(0, false);
    MenuManager* menus = MenuManager::GetInstance();
    menus->LoadMovie(14212, false, true, false, false);
    // Destroying the Hud unloads the manager's movies and leaves -1 as the current one, so a movie
    // index kept from before means nothing afterwards.
    hud.reset();
    EXPECT_TRUE(menus->m_movies.empty());
    EXPECT_EQ(menus->m_currentMovie, -1);
}

TEST(HudScreenRatio, OnlyFourByThreeScreensAreStandard)
{
    struct Case
    {
        std::int32_t width, height;
        bool standard;
    };
    // 1365 x 1024 has to pass although the exact width would be 1365.33, so the comparison needs
    // some tolerance. A screen of 0 x 0 has no ratio and counts as not standard.
    for (const Case& c : {Case{1024, 768, true}, Case{1280, 768, false}, Case{1365, 1024, true},
                          Case{720, 720, false}, Case{0, 0, false}})
        EXPECT_EQ(Hud::IsStandardRatio(c.width, c.height), c.standard) << c.width << " x " << c.height;
}

// Tests for LoadMovies and the menus it sets up. The states the Hud searches for sit in a separate
// hosted movie, so they can be present or missing independently of the HUD movie itself.
class HudMoviesTest : public HudObjectTest
{
protected:
    static constexpr std::int32_t kHudMovie = 14212;
    static constexpr std::int32_t kOtherMovie = 9996;
    // The movie that holds the HUD's named states, under a key of its own.
    static constexpr std::int32_t kStatesMovie = 9995;

    void SetUp() override
    {
        HudObjectTest::SetUp();
        HoldStates(true);
        CallLog::Clear();
    }
    // The HUD's named states, each shown, with or without the death menu.
    void HoldStates(bool withDeathMenu)
    {
        std::vector<std::string> names = {"menu_newHUD",       "menu_always_visible", "menu_SkipAnim",
                                          "menu_checkpoint",   "menu_MissionStart",   "menu_ProgressBar"};
        if (withDeathMenu)
            names.push_back("menu_deathInterface");
        // The old host is destroyed before the new one is built. Assignment alone would construct
        // the new one first, leaving two hosts under the same movie key for a moment.
        states.reset();
        states = std::make_unique<gametest::HostedMenuStates>(menus, kStatesMovie,
                                                              gametest::MenuTestMovieSpec{names, {}, {}});
        // The states start out shown, so finding them hidden after LoadMovies shows that the load
        // did it.
        for (const std::string& name : names)
            states->State(name)->SetVisible(true);
    }
    MenuBase* State(const char* name) { return states->State(name); }
    // The movie set-up finds the HUD's states in the movies these tests
    // host: the fixture's HUD movie stays away.
    void OnNewHud(Hud&) override {}
    void TearDown() override
    {
        // The manager lets go of its movies before the base teardown destroys the Hud.
        menus.m_movies.clear();
        HudObjectTest::TearDown();
    }
    // The HUD movie given to the host before the load, with the progress
    // bar state's clips: the top health bar's text and shadow hidden, the
    // other bars shown.
    void HoldHudMovie()
    {
        hudMovie = std::make_unique<gametest::HeldMenuMovie>(gametest::MenuTestMovieSpec{
            {},
            {"menu_ProgressBar.topHealthBar.Bar", "menu_ProgressBar.topHealthBar.lbl_shadow",
             "menu_ProgressBar.topProgressBar", "menu_ProgressBar.RankPop"},
            {"menu_ProgressBar.topHealthBar.Text.lbl"}});
        hudMovie->HandTo(menus, kHudMovie);
        // These clips start hidden so that the campaign load has to show them; the bars it must
        // hide are left visible.
        for (const char* clip : {"topHealthBar.Text", "topHealthBar.Text.lbl", "topHealthBar.lbl_shadow"})
            hudMovie->fx.find((std::string("menu_ProgressBar.") + clip).c_str()).setVisible(false);
    }
    bool Visible(const std::string& clip)
    {
        return menus.FindClip(kHudMovie, "menu_ProgressBar." + clip).isVisible();
    }

    // Declared before the two holders below, because members are destroyed in reverse order and
    // the holders go while the manager they were given still exists.
    MenuManager menus;
    std::unique_ptr<gametest::HostedMenuStates> states;
    std::unique_ptr<gametest::HeldMenuMovie> hudMovie;
};

TEST_F(HudMoviesTest, TheFirstCampaignLoadSetsUpTheMoviesStatesAndTopHealthBar)
{
    App().SetScreenSize(1024, 768);
    Hud& h = Make();
    // Another live movie of the host hears what every movie is told.
    auto other = std::make_unique<gametest::HeldMenuMovie>(gametest::MenuTestMovieSpec{});
    other->HandTo(menus, kOtherMovie);
    // The flag is cleared first, so finding it set after the load shows that LoadMovies stepped
    // the movies.
    menus.ClearRedrawFlag();
    h.LoadMovies(false);
    EXPECT_TRUE(menus.GetRootVariable("isStandardRatio", kOtherMovie).toBool());
    EXPECT_TRUE(menus.NeedsRedraw()) << "the movies stepped once";
    // The extra movie is removed from the manager before its holder is destroyed. The movie count
    // checked further down also relies on its being gone.
    menus.m_movies.erase(kOtherMovie);
    other.reset();
    // The in-game menus: a component movie fitted to the screen; the HUD's:
    // a menu movie on a fixed stage, its touches off and hidden; the menus
    // current.
    const MenuManager::Movie* menusMovie = menus.GetMovie(14218);
    ASSERT_NE(menusMovie, nullptr);
    EXPECT_TRUE(menusMovie->rootFlag && menusMovie->fitToScreen && menusMovie->component);
    const MenuManager::Movie* hudMovie = menus.GetMovie(kHudMovie);
    ASSERT_NE(hudMovie, nullptr);
    EXPECT_TRUE(hudMovie->rootFlag);
    EXPECT_FALSE(hudMovie->fitToScreen || hudMovie->component);
    EXPECT_FALSE(hudMovie->inputEnabled);
    EXPECT_FALSE(hudMovie->active);
    EXPECT_EQ(menus.m_currentMovie, 14218);
    // The trophy pop-up, on the HUD's movie.
    ASSERT_NE(h.m_menuTrophy, nullptr);
    EXPECT_STREQ(h.m_menuTrophy->GetName(), "ACHIEVEMENTS");
    EXPECT_EQ(h.m_hudMovieIndex, kHudMovie);
    EXPECT_EQ(h.m_inGameMenuMovieIndex, 14218);
    for (const char* name : {"menu_newHUD", "menu_always_visible", "menu_SkipAnim", "menu_checkpoint",
                             "menu_MissionStart", "menu_ProgressBar"})
        EXPECT_FALSE(State(name)->IsVisible()) << name;
    EXPECT_EQ(h.m_menuNewHud, State("menu_newHUD"));
    ASSERT_NE(h.m_menuHud, nullptr);
    EXPECT_STREQ(h.m_menuHud->GetName(), "HUD");
    ASSERT_NE(h.m_menuDialog, nullptr);
    EXPECT_STREQ(h.m_menuDialog->GetName(), "DIALOG");
    ASSERT_NE(h.m_menuDisplayName, nullptr);
    EXPECT_STREQ(h.m_menuDisplayName->GetName(), "ALLIESNAME");
    EXPECT_FALSE(h.m_menuDisplayName->IsVisible());
    ASSERT_NE(h.m_progressBar, nullptr);
    EXPECT_EQ(h.m_progressBar2, nullptr);
    EXPECT_TRUE(h.IsHidden());

    // A campaign reload only closes the hint, makes the menus current and
    // hides the progress bar state.
    h.InitForLevel(nullptr);
    // Shows the state and makes another movie current, giving the reload two things to put right.
    State("menu_ProgressBar")->SetVisible(true);
    menus.m_currentMovie = kHudMovie;
    MenuHUD* const hint = h.m_menuHud;
    CallLog::Clear();
    h.LoadMovies(false);
    EXPECT_EQ(h.m_menuHud, hint) << "the states are kept";
    EXPECT_EQ(LoggedCalls("M"), std::vector<std::string>{});
    EXPECT_EQ(menus.m_currentMovie, 14218);
    // The three are the in-game menus, the HUD movie and the movie holding the states.
    EXPECT_EQ(menus.m_movies.size(), 3u) << "nothing loaded again beside the states' movie";
    EXPECT_FALSE(State("menu_ProgressBar")->IsVisible());
}

// The campaign's top health bar: its text and shadow shown, the other bars
// of its state hidden.
TEST_F(HudMoviesTest, TheCampaignLoadShowsTheTopHealthBarsTextAndHidesTheOtherBars)
{
    App().SetScreenSize(1024, 768);
    Hud& h = Make();
    HoldHudMovie();
    h.LoadMovies(false);
    ASSERT_NE(h.m_progressBar, nullptr);
    EXPECT_TRUE(Visible("topHealthBar.Text"));
    EXPECT_TRUE(Visible("topHealthBar.lbl_shadow"));
    EXPECT_FALSE(Visible("topProgressBar"));
    EXPECT_FALSE(Visible("RankPop"));
}

TEST_F(HudMoviesTest, AMatchGetsTheDeathMenuAndTwoPlainBarsButNoDialog)
{
    // 1280 / 768 is about 1.67, so the movies are told that the screen is not a standard one.
    App().SetScreenSize(1280, 768);
    for (bool withDeathMenu : {true, false}) {
        SCOPED_TRACE(withDeathMenu);
        HoldStates(withDeathMenu);
        Hud& h = Make();
        auto other = std::make_unique<gametest::HeldMenuMovie>(gametest::MenuTestMovieSpec{});
        other->HandTo(menus, kOtherMovie);
        h.LoadMovies(true);
        const vantle::ASValue ratio = menus.GetRootVariable("isStandardRatio", kOtherMovie);
        // The type is checked along with the value, so that a variable that was never set cannot
        // pass as false.
        EXPECT_TRUE(ratio.isBool() && !ratio.toBool());
        menus.m_movies.erase(kOtherMovie);
        other.reset();
        ASSERT_NE(menus.GetMovie(14217), nullptr);
        EXPECT_TRUE(menus.GetMovie(14217)->component);
        ASSERT_NE(menus.GetMovie(kHudMovie), nullptr);
        EXPECT_FALSE(menus.GetMovie(kHudMovie)->component);
        EXPECT_TRUE(h.m_isMultiplayer);
        // A movie without the death menu state leaves a null pointer and the rest of the match
        // set-up still completes, so users of this pointer must allow for null.
        EXPECT_EQ(h.m_menuDeathInterface, withDeathMenu ? State("menu_deathInterface") : nullptr);
        EXPECT_NE(h.m_progressBar2, nullptr);
        EXPECT_NE(h.m_progressBar3, nullptr);
        EXPECT_EQ(h.m_menuDialog, nullptr);
        EXPECT_EQ(h.m_progressBar, nullptr);
        // A match reload sets everything up again.
        h.InitForLevel(nullptr);
        // Unlike a campaign reload, which keeps what it has, a match loads its movies again.
        // Emptying the manager first makes the two lookups below prove it.
        menus.UnloadAllMovies();
        h.LoadMovies(true);
        EXPECT_NE(menus.GetMovie(14217), nullptr);
        EXPECT_NE(menus.GetMovie(kHudMovie), nullptr);
        menus.UnloadAllMovies();
    }
}

TEST_F(HudMoviesTest, HidingTheDialogMenusHidesTheHintAndClosesTheDialog)
{
    Hud& h = Make();
    h.LoadMovies(false);
    gametest::HudStatesMovie states(menus);
    // Replaces the menus that LoadMovies made with ones from a local test movie, whose visibility
    // can be read back.
    h.m_menuHud = states.hud;
    h.m_menuDialog = states.dialog;
    states.dialog->PlayLine(1, -1);
    ASSERT_TRUE(states.Visible("HUD") && states.Visible("DIALOG") && states.dialog->IsPlaying());
    h.HideDialogMenus();
    EXPECT_FALSE(states.Visible("HUD"));
    EXPECT_FALSE(states.Visible("DIALOG"));
    EXPECT_FALSE(states.dialog->IsPlaying());
    // The test's menus are destroyed at the end of this function, before the teardown destroys the
    // Hud, so the Hud must not keep pointers to them.
    h.m_menuHud = nullptr;
    h.m_menuDialog = nullptr;
}

TEST_F(HudMoviesTest, TheCampaignProgressBarIsResetAndHiddenButNotAMatchs)
{
    Hud& h = Make();
    h.LoadMovies(false);
    h.m_progressBar->SetValue(500);
    h.ResetProgressBar();
    EXPECT_EQ(h.m_progressBar->GetValue(), 0);
    // The same Hud is turned into a match one, so the value of 500 that survives can be put down
    // to the game kind alone.
    h.m_isMultiplayer = true;
    h.m_progressBar->SetValue(500);
    h.ResetProgressBar();
    EXPECT_EQ(h.m_progressBar->GetValue(), 500);
}

TEST(HudServices, AnEngineReachesTheHudThatMadeItOrElseTheLevels)
{
    PlayingLevel p;
    Hud& hud = *p.game().m_hud;
    ASSERT_NE(hud.GetEngine(), nullptr);
    EXPECT_EQ(hud.GetEngine()->GetHud(), &hud);
    HUDEngine ownerless;
    // An engine built without an owner falls back to the Hud of the running level. One built with
    // an owner, as below, answers with that owner even while a level is playing.
    EXPECT_EQ(ownerless.GetHud(), &hud);
    // A new HUD starts the application's copy of its layout index at 0.
    p.kit.app->m_savedHudMode = 5;
    Hud fresh;
    EXPECT_EQ(p.kit.app->m_savedHudMode, 0);
    HUDEngine owned(&fresh);
    EXPECT_EQ(owned.GetHud(), &fresh);
    // A layout loaded from its resource leaves the in-game menu movie current.
    MenuManager* menus = MenuManager::GetInstance();
    menus->LoadMovie(hud.m_hudMovieIndex, false, true, false, false);
    menus->LoadMovie(hud.m_inGameMenuMovieIndex, false, true, false, false);
    // No movie is current before the call, so the last check shows that loading the layout made
    // the in-game menu movie current.
    menus->m_currentMovie = -1;
    ASSERT_NE(hud.GetEngine(), nullptr);
    hud.GetEngine()->PushLayoutFromResource(-1);
    EXPECT_EQ(menus->m_currentMovie, hud.m_inGameMenuMovieIndex);
}

} // namespace
