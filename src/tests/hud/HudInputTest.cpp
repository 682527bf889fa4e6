/*
 * Drives the HUD's input handling with raised flags or simulated fingers and checks what reaches
 * the player, the weapon, the sounds and the controls. Numbered input flags are the shared state:
 * an entry that acts consumes its flag, and one that has to wait leaves it raised for a later
 * frame. Tests either call ProcessInput directly to isolate the dispatch, or call Step to run a
 * whole frame, which also updates the control tree, melee targets and offered objects. Two derived
 * fixtures add a room of usable objects and a running multiplayer match. Many tests loop over a
 * table of cases on one fixture, so each pass must restore the state that the previous one
 * changed.
 */
#include <gtest/gtest.h>

#include <optional>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "ai/AIAwareness.h"
#include "graphics/PostEffects.h"
#include "hud/ClickableObject.h"
#include "level/CustomSceneManager.h"
#include "graphics/PostEffectsFixture.h"
#include "hud/HudInputFixture.h"
#include "multiplayer/WorldSynchronizer.h"
#include "objects/GameObjectManager.h"
#include "shell/Gameplay.h"
#include "support/CallLog.h"
#include "support/StoreFixtures.h"
#include "support/MatchKit.h"
#include "support/ProgressionTables.h"
#include "multiplayer/MultiplayerStatsManager.h"
#include "support/ProgressionTables.h"
#include "profile/PlayerProfileBase.h"
#include "support/LevelKitAwareness.h"
#include "support/LevelKitMatch.h"
#include "support/LevelKitRooms.h"
#include "weapons/WeaponRack.h"
#include "support/SyncRole.h"
#include "support/LocalProfileKit.h"
#include "support/OnlineProfileScope.h"
#include "world/World.h"

namespace {

using namespace gametest;

// Adds nothing to the shared fixture; it gives the single-player input tests their own suite name.
class HudInputTest : public HudInputFixture
{
};

// Follows a press through the real touch path: finger, control, raised flag, trigger. Two frames
// are run after each change of the finger, because the control's state and the input it raises do
// not settle in one.
TEST_F(HudInputTest, AHeldFireButtonHoldsTheTriggerUntilTheFingerLifts)
{
    weapon->SetClipAmmo(10);
    const std::int32_t finger = fingers->PressControl("Fire");
    ASSERT_NE(finger, -1);
    Step();
    Step();
    // The touch must belong to the Fire control; otherwise the trigger checks below would say
    // nothing about this finger.
    ASSERT_EQ(hud->GetEngine()->GetTouchOwner(finger), Control("Fire"));
    EXPECT_TRUE(player->IsTriggerHeld());
    EXPECT_TRUE(hud->m_touchFlag);
    EXPECT_EQ(hud->m_aimTimer, 3000);
    EXPECT_EQ(PlaysOf(556), 0u) << "a trigger that fires is not the empty click";
    // The lift reaches the automaton on the next frame, which leaves its
    // held state; the frame after it no flag is raised.
    fingers->Release(finger);
    Step();
    Step();
    EXPECT_FALSE(player->IsTriggerHeld());
    EXPECT_FALSE(hud->m_touchFlag);
}

// The click belongs to the change from not pressed to pressed, not to the held state, so holding
// the button must not repeat it.
TEST_F(HudInputTest, AnEmptyWeaponClicksOnceOnThePressEdge)
{
    weapon->SetClipAmmo(0);
    // The reserve is emptied along with the clip, so the weapon has nothing to fire and nothing to
    // load.
    player->SetReserveAmmo(weapon->GetWeaponDescriptor().ammoType, 0);
    const std::int32_t finger = fingers->PressControl("Fire");
    // The finger stays down for all five frames, so a click tied to the held state would be
    // counted more than once.
    for (int i = 0; i < 5; ++i)
        Step();
    EXPECT_FALSE(player->IsTriggerHeld());
    EXPECT_EQ(PlaysOf(556), 1u);
    fingers->Release(finger);
    // These two frames let the control leave its held state. Without them the second press could
    // merge with the first and raise no new edge.
    Step();
    Step();
    fingers->PressControl("Fire");
    Step();
    Step();
    EXPECT_EQ(PlaysOf(556), 2u) << "a new press is a new edge";
}

// Fire cancels a reload when the clip still holds rounds: with 5 rounds the pending action falls
// to 0 and the hint timer is set to 150. With 0 rounds there is nothing to shoot, so the reload
// stays pending and the timer stays at 0.
TEST_F(HudInputTest, FireDuringAReloadWithRoundsLeftCutsTheReloadShort)
{
    struct Case
    {
        std::int32_t clip;
        bool cut;
    };
    for (const Case c : {Case{5, true}, Case{0, false}}) {
        SCOPED_TRACE(c.clip);
        // Both fields outlive a pass. The 150 set by the first case must not be there when the
        // second expects 0, and a touch flag left on would make the next fire look like a
        // continued hold.
        hud->m_hintTimer = 0;
        hud->m_touchFlag = false;
        weapon->SetClipAmmo(c.clip);
        player->SetPendingAction(Character::kActionReload);
        // The flag is raised by hand, so a single ProcessInput call is enough and no control has
        // to pass the press on.
        hud->SetInputFlag(0);
        hud->ProcessInput(16);
        EXPECT_EQ(hud->m_hintTimer, c.cut ? 150 : 0);
        EXPECT_EQ(player->GetPendingAction(), c.cut ? 0 : Character::kActionReload);
        EXPECT_EQ(PlaysOf(556), 0u) << "no empty click while reloading";
        player->ClearPendingAction();
    }
}

// The dispatch: the first entry that acts ends it, the later flags wait.
TEST_F(HudInputTest, OnlyTheFirstRaisedInputActsInAFrame)
{
    // A second weapon gives the two cycle inputs something to change to.
    std::unique_ptr<Weapon> second = MakeWeapon("pistol");
    GiveWeapons(player, {weapon.get(), second.get()});
    player->currentWeaponIndex = 0;
    weapon->SetClipAmmo(3);
    // Each row raises its flags together, runs one frame from pendingBefore and expects
    // pendingAfter. A flag in stillRaised was not reached in that frame; one in consumed was
    // taken, even if the action behind it was refused.
    struct Case
    {
        const char* what;
        std::vector<std::int32_t> raise;
        std::int32_t pendingBefore;
        std::int32_t pendingAfter;
        std::vector<std::int32_t> stillRaised;
        std::vector<std::int32_t> consumed;
    };
    // The dispatch order is not the numeric order of the flags. With 14 and 17 raised, the weapon
    // cycle on 17 acts and the reload on 14 waits; with 39 and 6 raised, 6 acts and 39 waits.
    // Changing the order of the dispatch entries breaks the rows that raise two flags.
    const std::vector<Case> cases = {
        {"cycle before reload", {14, 17}, 0, Character::kActionNextWeapon, {14}, {17}},
        {"backward cycle", {18}, 0, Character::kActionPreviousWeapon, {}, {18}},
        {"28 swallows the frame", {28, 14}, 0, 0, {14}, {28}},
        {"29 swallows the frame before the melee check", {29, 9}, 0, 0, {9}, {29}},
        {"reload", {14}, 0, Character::kActionReload, {}, {14}},
        {"a cycle with a grenade aimed only ends the throw", {17}, Character::kActionGrenadeReady,
         Character::kActionGrenadeRelease, {}, {17}},
        {"an iron-sight request skips the dispatch", {26, 14}, 0, 0, {14}, {26}},
        {"a HUD action", {6}, 0, Character::kActionHudFirst, {}, {6}},
        {"HUD action 0 before the perk", {39, 6}, 0, Character::kActionHudFirst, {39}, {6}},
        {"the post-effect switch before the military shop", {40, 41}, 0, 0, {41}, {40}},
        {"HUD actions before the context actions", {4, 8}, 0, Character::kActionHudFirst + 2, {4}, {8}},
        {"a context action", {5}, 0, Character::kActionContextFirst + 1, {}, {5}},
        {"a pending action refuses a context action, which is spent", {4}, Character::kActionMelee,
         Character::kActionMelee, {}, {4}},
    };
    // The settings are one shared instance, so the aimed-grenade row fixes the value it runs under
    // instead of taking whatever is there.
    GameSettings::GetInstance()->autoAimGrenade = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows leave flags raised on purpose, such as 14 after the first one, and these would act
        // in the next row's frame.
        hud->ClearInputFlags();
        player->SetPendingAction(c.pendingBefore);
        for (std::int32_t flag : c.raise)
            hud->SetInputFlag(flag);
        hud->ProcessInput(16);
        EXPECT_EQ(player->GetPendingAction(), c.pendingAfter);
        for (std::int32_t flag : c.stillRaised)
            EXPECT_TRUE(Raised(flag)) << flag;
        for (std::int32_t flag : c.consumed)
            EXPECT_FALSE(Raised(flag)) << flag;
        player->ClearPendingAction();
    }
}

TEST_F(HudInputTest, ThePostEffectInputSwitchesTheCurrentEffect)
{
    PostEffectsRig rig;
    PostEffects effects(rig.device.get());
    // The input is given no effects object, so the static instance has to be this local one; the
    // test stops here if it is not.
    ASSERT_EQ(PostEffects::s_instance, &effects);
    // The input switches whichever effect is current, so one is chosen first and the check below
    // asks about that same effect.
    effects.SetCurrentEffect(PostEffects::k_desaturate);
    hud->SetInputFlag(40);
    hud->ProcessInput(16);
    EXPECT_TRUE(effects.IsEffectSwitchedOff(PostEffects::k_desaturate));
    EXPECT_FALSE(Raised(40));
}

// The character's own locks: an item in hand takes no iron sight and no
// weapon cycle; a held posture refuses the crouch, drops a waiting iron-sight
// request and leaves the controls step only the look, so other inputs wait.
TEST_F(HudInputTest, TheCharactersLocksHoldItsRequests)
{
    std::unique_ptr<Weapon> second = MakeWeapon("pistol");
    GiveWeapons(player, {weapon.get(), second.get()});
    player->currentWeaponIndex = 0;
    // Both requests are raised in the same frame to show that the item in hand blocks each of
    // them. The cycle flag is still spent, so the change does not happen later when the item is
    // put away.
    player->itemMode = 1;
    hud->SetInputFlag(26);
    hud->SetInputFlag(17);
    hud->ProcessInput(16);
    EXPECT_FALSE(hud->m_weaponActionPending) << "no iron sight with an item in hand";
    EXPECT_EQ(player->GetPendingAction(), 0) << "no weapon cycle either";
    EXPECT_FALSE(Raised(17));
    player->itemMode = 0;

    player->postureLock = 1;
    // Sprinting alone would keep the iron-sight request for later. Setting both states shows that
    // the posture lock takes precedence and the latch is cleared.
    player->sprinting = 1;
    hud->SetInputFlag(26);
    hud->ProcessInput(16);
    EXPECT_FALSE(hud->m_inputFlag26Latch) << "a held posture drops the request a sprint would keep";
    player->sprinting = 0;
    player->crouched = 1;
    hud->SetInputFlag(3);
    hud->ProcessInput(16);
    EXPECT_TRUE(player->IsCrouched()) << "no stand-up while the posture is held";
    hud->SetInputFlag(26);
    hud->SetInputFlag(14);
    // A whole frame is needed here, because the choice to skip the input step is made in the
    // controls step, before ProcessInput would be called.
    Step();
    EXPECT_FALSE(Raised(26));
    EXPECT_TRUE(Raised(14)) << "the input step does not run while the posture is held";
    EXPECT_EQ(player->GetPendingAction(), 0);

    player->postureLock = 0;
    // A script's lock on the arms drops the request too.
    std::unique_ptr<FPArms> arms = MakeArms(player.get());
    ASSERT_NE(arms, nullptr);
    player->fpArms = arms.get();
    // The latch is set by hand and the flags are cleared, so the frame has just the waiting
    // request to deal with, and the lock on the arms has to drop it.
    arms->m_viewLock = true;
    hud->m_inputFlag26Latch = true;
    hud->ClearInputFlags();
    hud->ProcessInput(16);
    EXPECT_FALSE(hud->m_inputFlag26Latch);
    EXPECT_FALSE(hud->m_weaponActionPending);
    // The arms belong to this test, so the player must let go of them before they are destroyed.
    player->fpArms = nullptr;

    // The player is still crouched from the locked part above. With the lock gone, the same input
    // 3 now stands the player up, which shows that the earlier refusal came from the lock.
    hud->ClearInputFlags();
    hud->SetInputFlag(3);
    hud->SetInputFlag(11);
    hud->ProcessInput(16);
    EXPECT_FALSE(player->IsCrouched());
    EXPECT_EQ(player->inputLatch, 1) << "the latch input sets the character's latch";
}

// Frame 1 of the Fire control is its melee look. With a melee target set, fire input 0 becomes a
// melee action even though the clip holds 10 rounds, and neither the trigger nor the touch flag is
// set.
TEST_F(HudInputTest, FireOnTheMeleeLookIsAMeleeNotAShot)
{
    weapon->SetClipAmmo(10);
    std::unique_ptr<Character> enemy = MakeCharacter("enemy", 1);
    player->meleeTarget = enemy.get();
    Control("Fire")->SetFrame(1);
    ASSERT_EQ(Control("Fire")->GetFrame(), 1);
    hud->SetInputFlag(0);
    hud->ProcessInput(16);
    EXPECT_FALSE(hud->m_touchFlag);
    EXPECT_FALSE(player->IsTriggerHeld());
    EXPECT_EQ(player->GetPendingAction(), Character::kActionMelee);
    EXPECT_FALSE(Raised(0));
    // Cleared before the enemy goes out of scope, so the player keeps no pointer to a destroyed
    // character.
    player->meleeTarget = nullptr;
}

// Each setter turns one form of sprinting on or off. The ramp case sits on the boundary: a sprint
// time of sprintRampMs + 1 holds the request back, while exactly sprintRampMs lets it through.
TEST_F(HudInputTest, AnIronSightRequestWaitsWhileThePlayerSprints)
{
    // Sprinting, a sprint run past its ramp, or the recovery after one.
    const std::vector<std::pair<const char*, std::function<void(Character&, bool)>>> sprints = {
        {"sprinting", [](Character& c, bool on) { c.sprinting = on; }},
        {"past the ramp", [](Character& c, bool on) { c.sprintTime = on ? c.sprintRampMs + 1 : c.sprintRampMs; }},
        {"recovering", [](Character& c, bool on) { c.sprintRecovery = on ? 100 : 0; }},
    };
    for (const auto& [what, set] : sprints) {
        SCOPED_TRACE(what);
        // The previous pass ends with the sight change pending, which would fail the check that
        // sprinting holds it back.
        hud->m_weaponActionPending = false;
        set(*player, true);
        hud->SetInputFlag(26);
        hud->ProcessInput(16);
        EXPECT_TRUE(hud->m_inputFlag26Latch);
        EXPECT_FALSE(hud->m_weaponActionPending);
        // Once the sprint ends the kept request toggles the sights.
        set(*player, false);
        // No flag is raised again before this frame, so the latch alone carries the request across
        // the end of the sprint.
        hud->ProcessInput(16);
        EXPECT_TRUE(hud->m_weaponActionPending);
        EXPECT_FALSE(hud->m_inputFlag26Latch);
        EXPECT_EQ(hud->m_weaponActionTimer, 750);
    }
}

// The skip input still works in a cutscene, as it is checked before the flags are wiped. The wipe
// covers every flag from 0 up to kInputFlagCount, so a press made during a scene cannot act after
// it.
TEST_F(HudInputTest, ACutsceneDropsEveryInputAfterTheSkipChecks)
{
    // The skip screen is made active first, so that the skip flag has a screen to act on.
    Control("skip_cutscene_screen")->Activate();
    // The log is emptied so that the call found below comes from this frame and not from setting
    // up the fixture.
    CallLog::Clear();
    hud->SetInputFlag(14);
    hud->SetInputFlag(Hud::kSkipCutsceneFlag);
    Step(16, true);
    const auto& calls = CallLog::Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SoundManager::StopGroups 0x0000039c 0 0.50"), calls.end())
        << "every group but 0x20 stops";
    for (std::int32_t flag = 0; flag < Hud::kInputFlagCount; ++flag)
        EXPECT_FALSE(Raised(flag)) << flag;
    EXPECT_EQ(player->GetPendingAction(), 0) << "the reload is lost, not delayed";
    // An ordinary frame follows the cutscene one, to show that the reload was not kept somewhere
    // to run later.
    Step();
    EXPECT_EQ(player->GetPendingAction(), 0);
}

// While m_qteKind is not zero, a press does not reach the Fire control. The finger stays down
// throughout, so once the kind returns to 0 the same touch is picked up without a second press.
TEST_F(HudInputTest, TheControlTreeStandsStillWhileAGestureIsExpected)
{
    hud->m_qteKind = 9;
    fingers->PressControl("Fire");
    Step();
    Step();
    EXPECT_FALSE(Control("Fire")->m_pressed);
    EXPECT_FALSE(player->IsTriggerHeld());
    hud->m_qteKind = 0;
    Step();
    Step();
    EXPECT_TRUE(Control("Fire")->m_pressed);
}

// An enemy stepping into melee reach: the fire button takes its melee look
// and waits for a press, unless the automatic-melee perk (22) strikes at once,
// whether the button was showing or not.
TEST_F(HudInputTest, TheAutomaticMeleePerkStrikesWhenAnEnemyComesInReach)
{
    std::unique_ptr<Character> enemy = MakeCharacter("enemy", 1);
    enemy->m_flags |= Character::kFlagMeleeCandidate | Character::kFlagMeleeTargetable;
    // The enemy stands 50 units ahead of the player along z, within the unarmed range of 100 set
    // on the next line.
    enemy->m_position = player->m_position + Character::vector3df(0.0f, 0.0f, 50.0f);
    player->GetCharacterRecord()->words[Structs::Character::kUnarmedRange] = 100;
    // On the heap: the player keeps the table's address past this frame.
    const auto table = std::make_unique<AIAwareness>();
    // The enemy must be entered in the player's awareness table as well as being close, since the
    // melee search takes its candidates from there.
    Know(*table, enemy.get(), 5);
    table->SetOwner(player.get());
    player->awarenessManager = table.get();
    struct Case
    {
        bool perk;
        bool fireShown;
        std::int32_t pending;
    };
    for (const Case c : {Case{false, true, 0}, Case{false, false, 0}, Case{true, true, Character::kActionMelee},
                         Case{true, false, Character::kActionMelee}}) {
        SCOPED_TRACE(std::to_string(c.perk) + " " + std::to_string(c.fireShown));
        // A new set on each pass removes perk 22 from the pass before. Its size of 32 leaves room
        // for that number.
        player->perks = PerkSet(32);
        if (c.perk)
            player->perks.AddPerk(22);
        player->ClearPendingAction();
        HUDControl* fire = Control("Fire");
        // Starts from the normal look, so a final frame of 1 can only come from this step.
        fire->SetFrame(0);
        if (c.fireShown)
            fire->Activate();
        else
            fire->Release();
        Step();
        ASSERT_EQ(hud->m_meleeTarget, enemy.get());
        EXPECT_EQ(player->GetPendingAction(), c.pending);
        // The frame stays 0 in just one of the four cases, with the perk and a hidden button: the
        // strike happens without the button taking its melee look. The other three end on frame 1.
        EXPECT_EQ(fire->GetFrame(), c.perk && !c.fireShown ? 0 : 1);
    }
    // The table and the enemy are owned by this test, so the player is detached before they are
    // destroyed.
    player->awarenessManager = nullptr;
}

// The button starts on its melee look with no enemy near. The step finds no target, returns the
// button to frame 0 and drops the waiting press, so a press meant as a melee does not turn into
// another action.
TEST_F(HudInputTest, APressOnTheMeleeLookIsDroppedWhenTheTargetLeaves)
{
    Control("Fire")->SetFrame(1);
    hud->SetInputFlag(0);
    Step();
    EXPECT_EQ(Control("Fire")->GetFrame(), 0);
    EXPECT_FALSE(Raised(0));
    EXPECT_EQ(player->GetPendingAction(), 0);
}

TEST_F(HudInputTest, AtMostOneActionButtonAppearsPerFrame)
{
    HUDControl* action0 = Control("Action0");
    HUDControl* action1 = Control("Action1");
    hud->ClearActionButtons();
    // Two buttons are requested at once, in slots 0 and 1. The first frame shows Action0 and the
    // second adds Action1, so a slot that has to wait keeps its request.
    hud->m_actionButtons[0] = 3;
    hud->m_actionButtons[1] = 4;
    Step();
    EXPECT_TRUE(action0->m_active);
    EXPECT_FALSE(action1->m_active);
    Step();
    EXPECT_TRUE(action1->m_active);
}

// The player in a room of objects, the clickable control on the layout and
// the level's camera at the player, looking along +z.
class HudUsableObjectTest : public HudInputFixture
{
protected:
    // Adds the clickable control to the layout before the controls are made. The name has to match
    // the one that SetUp looks up.
    void AddControls(HudControlSpec& root) override
    {
        HudControlSpec click = Clip("click", 9);
        click.name = "ClickableObject";
        root.children.push_back(click);
    }
    void SetUp() override
    {
        // The base comes first because the player and the controls used below are created there.
        HudInputFixture::SetUp();
        room = rooms.rooms.AddRoom({-1000, -500, -1000}, {1000, 500, 1000});
        rooms.rooms.SetCamera({0, 0, 0});
        CustomSceneManager::s_instance = &rooms.rooms.scene;
        player->m_room = room;
        // The cast also checks the kind of control that the layout produced; a control of another
        // kind gives null and stops the test.
        clickable = dynamic_cast<ClickableObject*>(Control("ClickableObject"));
        ASSERT_NE(clickable, nullptr);
    }
    void TearDown() override
    {
        // The static scene pointer and the player's room both point into this fixture, so they are
        // cleared before the base tears down the player and before the room's members go.
        CustomSceneManager::s_instance = nullptr;
        player->m_room = nullptr;
        HudInputFixture::TearDown();
    }
public:
    // A usable object of the room (unless flags say otherwise) at the place.
    GameObject* Place(const char* name, const vector3df& at, std::int32_t metatype = 0,
                      std::uint32_t flags = GameObject::kFlagEnabled | kUsable)
    {
        GameObject* object = rooms.Add(name, room, 0, flags);
        object->SetPosition(at);
        object->m_metatype = metatype;
        return object;
    }
    // A usable weapon rack whose first slot holds the weapon.
    GameObject* PlaceRack(const char* name, const vector3df& at, std::int32_t weaponId)
    {
        auto rack = MakePlainKind<WeaponRack>(name, 0, nullptr, nullptr, GameObject::kTypeWeaponRackAlt);
        rack->m_slotWeaponIds = {weaponId};
        rack->m_flags |= GameObject::kFlagEnabled | kUsable;
        rack->SetPosition(at);
        // The rack leaves its unique_ptr before it is registered, so the smart pointer does not
        // delete an object that the manager and the room now refer to.
        WeaponRack* placed = rack.release();
        rooms.manager().Add(placed);
        room->AddObject(placed);
        return placed;
    }
    // A target on an inactive control is not on offer, so this gives null unless the control is
    // showing.
    GameObject* Offered() const { return clickable->m_active ? clickable->m_targetObject : nullptr; }

protected:
    // The flag bit that marks an object as usable. The row named plain leaves it out and expects
    // no offer.
    static constexpr std::uint32_t kUsable = 0x80000;
    RoomsWorld rooms;
    SceneRoom* room = nullptr;
    ClickableObject* clickable = nullptr;
};

TEST_F(HudUsableObjectTest, TheClickableControlOffersTheNearestObjectThePlayerCanUse)
{
    // The ray test's last answer: clear, or a wall between.
    struct Case
    {
        const char* what;
        std::function<void(HudUsableObjectTest&)> place;
        bool clear;
        const char* offered;
    };
    // The places probe one limit at a time. An object 200 ahead is offered and one 300 ahead is
    // not; one 100 ahead but 150 up is refused for its height; one at x = 200 lies at a right
    // angle to the view. Metatype 1658 needs a clear ray, so behind a wall the farther ordinary
    // object is offered in its place.
    const std::vector<Case> cases = {
        {"the nearer of two", [](HudUsableObjectTest& t) { t.Place("far", {0, 0, 250}); t.Place("near", {0, 0, 120}); },
         true, "near"},
        {"too far, too high, not usable",
         [](HudUsableObjectTest& t) {
             t.Place("far", {0, 0, 300});
             t.Place("high", {0, 150, 100});
             t.Place("plain", {0, 0, 100}, 0, GameObject::kFlagEnabled);
         },
         true, nullptr},
        {"beside the view", [](HudUsableObjectTest& t) { t.Place("side", {200, 0, 0}); }, true, nullptr},
        {"behind a wall, the sight-only kind is never offered",
         [](HudUsableObjectTest& t) { t.Place("sight", {0, 0, 100}, 1658); t.Place("other", {0, 0, 200}); }, false,
         "other"},
        {"in sight, the sight-only kind is", [](HudUsableObjectTest& t) { t.Place("sight", {0, 0, 100}, 1658); },
         true, "sight"},
        {"a rack of the weapon the player has", [](HudUsableObjectTest& t) { t.PlaceRack("rack", {0, 0, 100}, 7); },
         true, nullptr},
        {"a rack of another weapon", [](HudUsableObjectTest& t) { t.PlaceRack("rack", {0, 0, 100}, 8); }, true,
         "rack"},
    };
    // The player's weapon gets id 7, so the rack holding 7 offers nothing new while the rack
    // holding 8 is offered.
    weapon->GetWeaponDescriptor().weaponId = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.place(*this);
        // The HUD reads the stored answer of its last ray test, so setting it here decides between
        // clear sight and a wall without any geometry.
        hud->m_lastRayClear = c.clear;
        Step();
        GameObject* offered = Offered();
        EXPECT_EQ(offered ? std::string(offered->GetName()) : std::string("none"),
                  c.offered ? std::string(c.offered) : std::string("none"));
        // Gone from the room, the object is no longer offered.
        for (GameObject* o = static_cast<GameObject*>(room->GetFirstObject()); o;) {
            // The next object is read before the removal changes the links. The chain can run on
            // into objects of another room, so the walk ends at the first one that is not in this
            // room.
            GameObject* next = o->m_next && o->m_next->m_room == room ? o->m_next : nullptr;
            room->RemoveObject(o);
            o = next;
        }
        Step();
        // Checks the stored target itself rather than Offered(), because a hidden control could
        // still hold a pointer to the removed object.
        EXPECT_EQ(clickable->m_targetObject, nullptr);
    }
    // Aim assistance drops the view cone; an item in hand offers nothing.
    GameObject* side = Place("side", {200, 0, 0});
    // The object at x = 200 was refused in the table above for lying beside the view. With aim
    // assistance on, the same place is accepted.
    settings.aimAssist = true;
    Step();
    EXPECT_EQ(Offered(), side);
    settings.aimAssist = false;
    player->itemMode = 1;
    Step();
    EXPECT_EQ(clickable->m_targetObject, nullptr);
    player->itemMode = 0;
}

TEST_F(HudUsableObjectTest, TheUseInputUsesTheOfferedObjectOrWinsTheQuickTimeEvent)
{
    GameObject* door = Place("door", {0, 0, 100});
    hud->m_lastRayClear = true;
    Step();
    ASSERT_EQ(Offered(), door);
    // Refused while the player's own action runs; the input is spent.
    player->SetPendingAction(Character::kActionReload);
    hud->SetInputFlag(35);
    hud->ProcessInput(16);
    EXPECT_EQ(door->m_eventBits, 0u);
    EXPECT_FALSE(Raised(35));
    player->ClearPendingAction();
    hud->SetInputFlag(35);
    hud->ProcessInput(16);
    EXPECT_EQ(door->m_eventBits, 1u);
    EXPECT_EQ(door->m_user, player.get());

    // In a cutscene the input wins the world's quick-time event instead.
    World& world = rooms.world;
    Gameplay gameplay;
    gameplay.m_world = &world;
    // The input finds the world through the static Gameplay, so the local one is installed here
    // and taken out again at the end, before it is destroyed.
    Gameplay::s_instance = &gameplay;
    world.m_promptActive = true;
    // Starting from -1 makes the winning result of 1 distinct from a prompt that was not answered.
    world.m_promptResult = -1;
    Hud::s_playerInCutscene = true;
    // Clears the bit set by the earlier use, so that a 0 at the end proves the door was left alone
    // during the cutscene.
    door->m_eventBits = 0;
    hud->SetInputFlag(35);
    hud->ProcessInput(16);
    EXPECT_EQ(world.m_promptResult, 1);
    EXPECT_EQ(door->m_eventBits, 0u);
    // This flag is static and would make later tests run as if in a cutscene.
    Hud::s_playerInCutscene = false;
    world.m_promptActive = false;
    Gameplay::s_instance = nullptr;
    gameplay.m_world = nullptr;
}

TEST_F(HudInputTest, TheVisorRunsFifteenSecondsThenRecharges)
{
    hud->SetInputFlag(42);
    Step();
    EXPECT_EQ(hud->m_visorState, 2);
    struct Tick
    {
        std::int32_t ms;
        std::int32_t state;
    };
    // The first two ticks add up to 14984 ms and leave the visor in state 2. The third brings the
    // sum to 15000 and moves it to state 3, and one more frame gives state 1, with the visor's
    // control active again.
    for (const Tick t : {Tick{14000, 2}, Tick{984, 2}, Tick{16, 3}, Tick{16, 1}}) {
        Step(t.ms);
        EXPECT_EQ(hud->m_visorState, t.state) << t.ms;
    }
    EXPECT_TRUE(Control("EnhancedVisor")->m_active);
}

} // namespace

namespace {

using namespace gametest;

// Outside a match the perk button uses the arms' own perk item while it shows
// that perk's icon, and nothing else.
TEST_F(HudInputTest, ThePerkButtonOutsideAMatchUsesOnlyTheArmsPerk)
{
    gametest::ProgressionTables tables;
    std::vector<contentkit::PerkSource> perks = gametest::Perks(gametest::kPerkCount);
    // Ties perk 19 to icon 5. On button frame 5 the icon matches, so the perk item is used and the
    // button hides; on frame 6 it does not match and the button stays visible, though the press is
    // spent in both cases.
    perks[19].iconNumber = 5;
    tables.SetPerks(perks);
    for (const std::int32_t frame : {5, 6}) {
        SCOPED_TRACE(frame);
        // The first pass hides the button, so it has to be shown again for the second.
        hud->ShowHudControl(hud->m_ctlPerk, true);
        hud->m_ctlPerk->SetFrame(frame);
        hud->SetInputFlag(39);
        hud->SetInputFlag(41);
        hud->ProcessInput(16);
        EXPECT_FALSE(Raised(39));
        EXPECT_TRUE(Raised(41)) << "a later entry waits";
        EXPECT_EQ(hud->m_ctlPerk->m_visible, frame != 5);
        hud->ClearInputFlags();
    }
}

} // namespace

namespace {

using namespace gametest;

// A running match seen from a client: the player owns killstreaks 0 (id 11,
// slot 0, one won), 1 (id 12, slot 1, none won) and 2 (id 13, slot 2, one
// won), has two uses of perk 3, and the clock leaves time to launch.
class HudMatchInputTest : public HudInputFixture
{
protected:
    // Builds the match on top of the base fixture, which must come first because it creates the
    // HUD and the player. The values form a state in which a launch is allowed, and each refusal
    // case then breaks one of them.
    void SetUp() override
    {
        HudInputFixture::SetUp();
        gameplay.m_synchronizer = &sync;
        Gameplay::s_instance = &gameplay;
        // False selects the client side; the server test switches the role itself.
        SetSyncRole(false);
        sync.m_stats = &stats;
        sync.m_scoreSnapshotValid = true;
        sync.m_matchState.state = MatchState::kPlaying;
        sync.m_matchState.clock = 100000;
        Gameplay::MatchSettings()->gameMode = 1;
        hud->m_isMultiplayer = true;
        // An activation time of -5000 lies far enough back for a launch, while the respawn case
        // uses -1000 and is refused.
        player->m_activationTime = -5000;
        player->health = 100.0f;
        player->characterFlags |= Character::kCharacterPlayer;
        // Plain arrays handed to the player, with one entry for each of the three killstreaks. The
        // perk array below has four entries, so that index 3 can hold the two uses.
        player->killStreaksEnabled = new std::uint8_t[3]{1, 1, 1};
        player->m_perksQuantity = new std::int32_t[4]{0, 0, 0, 2};
        player->m_perksQuantityCount = 4;
        std::vector<contentkit::KillStreakSource> records(3);
        for (std::int32_t k = 0; k < 3; ++k) {
            records[static_cast<std::size_t>(k)].iconNumber = 11 + k;
            records[static_cast<std::size_t>(k)].category = k;
        }
        tables.SetKillStreaks(records);
        EarnSlotsZeroAndTwo();
        // The spin is lottery 3, whose ticket is store item 7.
        contentkit::LotterySource spin;
        spin.storeId = 7;
        // The spin is placed fourth so that it gets index 3. The price list then sets its store
        // item 7 at 50 credits, the amount that the credit cases are measured against.
        tables.SetLottery({{}, {}, {}, spin}, {});
        gametest::SetStorePrices({{7, 50}});
        online.emplace();
        // Done last, so the setup's own calls are not mistaken for those of a test.
        CallLog::Clear();
    }
    void TearDown() override
    {
        // The online profile goes first, while the resources that the base fixture provides are
        // still up.
        online.reset();
        gametest::ClearStore();
        ClearSyncRole();
        Gameplay::s_instance = nullptr;
        gameplay.m_synchronizer = nullptr;
        gameplay.m_world = nullptr;
        HudInputFixture::TearDown();
    }
    // Sets the counts to one rather than adding to them, so a test can call it after each case
    // whether or not a launch spent a use. Slot 1 is left without any.
    void EarnSlotsZeroAndTwo()
    {
        MultiplayerPlayerStats& earned = *stats.GetPlayerStats(player.get());
        SetMilitarySupport(earned, 0, 1);
        SetMilitarySupport(earned, 2, 1);
    }
    std::int32_t Earned(std::int32_t k) { return stats.GetPlayerStats(player.get())->GetCurrentMilitarySupportCount(k); }
    // The frame's input with the multiplayer log lines it writes.
    std::string Frame() { return CaptureLog(AKLP_MULTIPLAYER, 1, [this] { hud->ProcessInput(16); }); }
    static bool Called(const std::string& call)
    {
        const auto& calls = CallLog::Calls();
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    PlayerProfileOnline& profile() { return online->profile; }

    // Made once the fixture's resources (and their application) are up.
    std::optional<gametest::OnlineProfileScope> online;

    Gameplay gameplay;
    WorldSynchronizer sync;
    MultiplayerStatsManager stats;
    gametest::ProgressionTables tables;
};

// The case tables compare this pointer by address to recognise a refusal, so rows must use this
// constant and not a copy of the text.
constexpr const char* kRefused = "Hud, SA_HUD_Event,killchain - It is actually impossible to launch a killstreak "
                                 "(because of cooldowns, respawn time, player dead, match not started or finished...)";

// Flags 36 to 38 stand for slots 0 to 2. Slots launch in turn while each one succeeds; the slot
// that fails still spends its flag and leaves the later ones raised. A game mode without military
// support does not look at the slots at all, so flag 36 stays up.
TEST_F(HudMatchInputTest, RaisedKillchainSlotsLaunchInSlotOrderUntilOneIsRefused)
{
    struct Case
    {
        const char* what;
        std::vector<std::int32_t> raise;
        std::function<void()> arrange;
        std::vector<std::int32_t> launched;
        const char* log;
        std::vector<std::int32_t> stillRaised;
    };
    const std::vector<Case> cases = {
        {"slots 0 and 2 in one frame", {36, 38}, [] {}, {0, 2}, nullptr, {}},
        {"a refusal on slot 0 keeps slot 2 waiting", {36, 38}, [this] { sync.m_matchState.state = MatchState::kDecided; },
         {}, kRefused, {38}},
        {"just respawned", {38}, [this] { player->m_activationTime = -1000; }, {}, kRefused, {}},
        {"dead", {38}, [this] { player->health = -1.0f; }, {}, kRefused, {}},
        {"a slot with nothing won ends the search", {37, 38}, [] {},
         {}, "Hud, SA_HUD_Event, killstreak event type not found for killstreak index -1", {38}},
        {"a game mode without military support", {36}, [] { Gameplay::MatchSettings()->gameMode = 8; }, {}, nullptr,
         {36}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hud->ClearInputFlags();
        hud->m_notificationTimeLeft = -1;
        CallLog::Clear();
        for (HUDControl* button : {hud->m_ctlKillchain1, hud->m_ctlKillchain2, hud->m_ctlKillchain3})
            hud->ShowHudControl(button, true);
        // Runs after the common reset so that the row's change is what the frame sees.
        c.arrange();
        for (std::int32_t flag : c.raise)
            hud->SetInputFlag(flag);
        hud->SetInputFlag(42);
        // Taken before the frame, so a launch shows as a drop of exactly one and a refusal as no
        // change.
        const std::int32_t before[3] = {Earned(0), Earned(1), Earned(2)};
        const std::string log = Frame();
        for (std::int32_t k = 0; k < 3; ++k) {
            const bool launched = std::count(c.launched.begin(), c.launched.end(), k) != 0;
            EXPECT_EQ(Earned(k), before[k] - (launched ? 1 : 0)) << "a launch spends its use " << k;
            EXPECT_EQ(Control(("killchain" + std::to_string(k + 1)).c_str())->m_visible, !launched) << k;
        }
        EXPECT_EQ(hud->m_visorState, 2) << "the visor comes before the slots";
        if (c.log) {
            EXPECT_NE(log.find(c.log), std::string::npos) << log;
        }
        // The notice goes with the refusal message alone. The row with nothing won also writes a
        // log line, but it raises no notice.
        EXPECT_EQ(hud->m_notificationTimeLeft > 0, c.log == kRefused) << "notice 153";
        for (std::int32_t flag : {36, 37, 38}) {
            const bool waits = std::count(c.stillRaised.begin(), c.stillRaised.end(), flag) != 0;
            EXPECT_EQ(Raised(flag), waits) << flag;
        }
        // Back to the running match of the fixture.
        sync.m_matchState.state = MatchState::kPlaying;
        player->m_activationTime = -5000;
        player->health = 100.0f;
        Gameplay::MatchSettings()->gameMode = 1;
        EarnSlotsZeroAndTwo();
        // Back to 0, so that finding state 2 in the next row proves that the visor input acted
        // there too.
        hud->m_visorState = 0;
    }
}

// The server launches its own player's killstreak through the world, which
// runs the launch itself.
TEST_F(HudMatchInputTest, OnTheServerTheWorldHandlesTheLaunch)
{
    World world;
    gameplay.m_world = &world;
    // The world is reached both through Gameplay and through the synchronizer, so both are pointed
    // at it.
    sync.m_world = &world;
    SetSyncRole(true);
    hud->SetInputFlag(36);
    const std::string log = Frame();
    EXPECT_NE(log.find("World::KillStreak - eventType 15 - param 0"), std::string::npos) << log;
    EXPECT_EQ(Earned(0), 1) << "the HUD leaves the use to the server's launch";
    // The synchronizer outlives this local world, so its pointer is cleared first.
    sync.m_world = nullptr;
}

// The perk and lottery entries of the dispatch: each acts alone in its frame
// (flag 41, later in the order, waits) and a refusal also skips what comes
// after the dispatch (flag 42).
TEST_F(HudMatchInputTest, PerkAndLotteryButtonsActInTheirPlaceInTheOrder)
{
    // Besides the flag, each row sets the frame of the lottery button, since that frame decides
    // what a press means. The remaining fields say what must follow: a log line, a notice, a
    // purchase and the perk uses left out of 2.
    struct Case
    {
        const char* what;
        std::int32_t flag;
        std::int32_t lotteryFrame;
        std::function<void()> arrange;
        const char* log;
        bool notice;
        bool purchaseSent;
        std::int32_t perkUsesLeft;
    };
    // Both texts are held in variables because the checks below compare their addresses as well as
    // search the log for them.
    const char* invalid = "Hud, SA_HUD_Event,UseLotteryKillchain - Invalid killchain Id";
    const char* notMain = "player is not the main character when trying to use perk in hud:K(SA_HUD_Event,perk))";
    // Killstreak 1 has icon 12, so button frame 12 with {1} owned is a launch, while frame 99
    // matches none of the icons 11 to 13 and is refused. A spin needs the counter at its threshold
    // and the full price: 500 of 500 with 50 credits buys, 499.9 or 49 credits does not.
    const std::vector<Case> cases = {
        {"perk", 39, 100, [] {}, nullptr, false, false, 1},
        {"perk by another character", 39, 100,
         [this] { player->characterFlags &= ~Character::kCharacterPlayer; }, notMain, false, false, 2},
        {"lottery killchain while none is owned: the price message", 43, 100, [] {}, nullptr, false, false, 2},
        {"owned lottery killchain", 43, 12, [this] { profile().lotteryKillchains = {1}; }, nullptr, false, false, 2},
        {"lottery killchain not owned", 43, 12, [] {}, invalid, true, false, 2},
        {"lottery killchain of an unknown id", 43, 99, [this] { profile().lotteryKillchains = {1}; }, invalid, true,
         false, 2},
        {"lottery killchain after the match", 43, 12,
         [this] { profile().lotteryKillchains = {1}; sync.m_matchState.state = MatchState::kDecided; }, kRefused, true,
         false, 2},
        {"spin bought", 44, 100, [] {}, nullptr, false, true, 2},
        {"spin offline", 44, 100, [] { gametest::OnlineProfileScope::SetOnline(false); }, nullptr, false, false, 2},
        {"spin before the counter reaches the threshold", 44, 100, [this] { profile().lotteryCounter = 499.9; },
         nullptr, false, false, 2},
        {"spin with a counter gone negative", 44, 100,
         [this] { profile().lotteryThreshold = 1; profile().lotteryCounter = -1.0e30; }, nullptr, false, false, 2},
        {"spin with too few credits", 44, 100, [this] { gametest::SetCredits(profile(), 49); }, nullptr, false, false, 2},
        {"spin while a lottery killchain is owned", 44, 12, [] {}, nullptr, false, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hud->ClearInputFlags();
        hud->m_notificationTimeLeft = -1;
        CallLog::Clear();
        // From here to the button's frame the pass returns to a state in which a spin would be
        // bought. It must stay ahead of arrange, which then changes what the row is about.
        hud->m_killstreakFlag = false;
        hud->m_visorState = 0;
        player->m_perksQuantity[3] = 2;
        player->characterFlags |= Character::kCharacterPlayer;
        sync.m_matchState.state = MatchState::kPlaying;
        gametest::OnlineProfileScope::SetOnline(true);
        profile().lotteryKillchains.clear();
        profile().lotteryThreshold = 500;
        profile().lotteryCounter = 500.0;
        gametest::SetCredits(profile(), 50);
        Control("lottery")->SetFrame(c.lotteryFrame);
        c.arrange();
        hud->SetInputFlag(c.flag);
        hud->SetInputFlag(41);
        hud->SetInputFlag(42);
        const std::string log = Frame();
        EXPECT_FALSE(Raised(c.flag));
        EXPECT_TRUE(Raised(41));
        if (c.log) {
            EXPECT_NE(log.find(c.log), std::string::npos) << log;
        }
        if (c.log == notMain) {
            EXPECT_EQ(log.find("Character::UsePerk"), std::string::npos) << "only the one line";
        }
        EXPECT_EQ(hud->m_notificationTimeLeft > 0, c.notice) << "notice 153";
        // The visor input comes after the dispatch, so a refused killchain leaves it at 0. The
        // refused perk is the exception: it logs a line too, yet the visor still switches to 2.
        EXPECT_EQ(hud->m_visorState, c.log && c.log != notMain ? 0 : 2);
        EXPECT_EQ(hud->m_killstreakFlag, c.purchaseSent);
        EXPECT_EQ(player->m_perksQuantity[3], c.perkUsesLeft);
    }
    // A perk device of the player's already out takes the press instead.
    World world;
    // The devices are looked up among the world's objects, so the world needs a manager before one
    // can be added.
    world.m_objectManager = new GameObjectManager(&world);
    gameplay.m_world = &world;
    std::unique_ptr<Character> other = MakeCharacter("other", 1);
    // Only -1 is told apart from the other message values: it marks the row where no device of the
    // player's is out. There the perk is used and its count goes from 2 to 1, although a device of
    // metatype 909 is present, because another character owns it.
    for (const auto& [metatype, owner, message] :
         {std::tuple{909, player.get(), 33}, std::tuple{1485, player.get(), 34}, std::tuple{909, other.get(), -1}}) {
        SCOPED_TRACE(metatype);
        CallLog::Clear();
        player->m_perksQuantity[3] = 2;
        GameObject* device = AddToLevel(world, MakePooledObject("device", metatype, owner, &world));
        // The device must count as active; left inactive, it would not stand for one that is
        // already out.
        device->m_runtimeFlags &= ~GameObject::kRuntimeInactive;
        hud->SetInputFlag(39);
        hud->ProcessInput(16);
        EXPECT_EQ(player->m_perksQuantity[3], message == -1 ? 1 : 2);
        // Taken out of the manager before it is deleted, so that the next pass does not find a
        // pointer to a freed object.
        world.m_objectManager->Remove(device);
        delete device;
    }
    gameplay.m_world = nullptr;
    hud->ClearInputFlags();

    // The owned killchain used on a client is no longer owned.
    hud->ClearInputFlags();
    profile().lotteryKillchains = {1};
    // Frame 12 is the icon of killstreak 1, the one just given to the profile, so the press is a
    // valid launch and the launch has to take it away again.
    Control("lottery")->SetFrame(12);
    hud->SetInputFlag(43);
    Frame();
    EXPECT_FALSE(profile().OwnsLotteryKillchain(1));
}

} // namespace
