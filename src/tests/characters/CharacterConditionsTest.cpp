/*
 * Asks characters for numbered conditions through GetConditionValue and compares each answer, and
 * often the state it leaves behind, with a fixed expectation. The fixture owns one level with a
 * flat floor, and its helpers add soldiers, markers, weapons and cover zones; tables of cases then
 * go through Run or through a loop in the test itself. Soldiers stay in the level until the
 * fixture is torn down, so the cases of one test share the World, its timers and whoever was added
 * before. Rolls are scripted with ScriptedDraws, whose remaining count shows whether a condition
 * rolled at all. Limits are mostly tested in pairs, one value on each side.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ai/AIAwareness.h"
#include "ai/AIController.h"
#include "ai/AIManager.h"
#include "ai/NavMeshPathFinding.h"
#include "automat/StateAutomat.h"
#include "level/AnimatorTreeSelector.h"
#include "characters/Character.h"
#include "level/SceneObject.h"
#include "multiplayer/WorldSynchronizer.h"
#include "objects/CoverZone.h"
#include "records/Character.h"
#include "records/StructsCharacterWeaponState.h"
#include "records/StructsDirectionalBlendState.h"
#include "support/LevelKit.h"
#include "support/LevelKitCombat.h"
#include "support/LevelKitCover.h"
#include "support/LevelKitNavigation.h"
#include "support/LevelKitWeapons.h"
#include "support/LogFilterScope.h"
#include "support/ScriptedDraws.h"
#include "support/SyncRole.h"
#include "weapons/Weapon.h"

namespace {

using vector3df = zanith::core::vector3df;
using Record = Structs::Character;

// A campaign level on a flat floor from -5000 to 5000 in x and z: every
// case gets a soldier of its own (side 2) at the origin facing +z, with an
// AI controller, on the floor's navigation node.
class CharacterConditions : public ::testing::Test
{
protected:
    CharacterConditions()
    {
        // One square at height 0, so a character's y is also its height above the floor, which the
        // landing test relies on.
        floor.AddSquare(-5000, -5000, 5000, 5000, 0);
        floor.Finish();
        // The World borrows the address of a member of this fixture; the destructor takes it back.
        level.world.m_pathFinding = &floor.search;
    }
    // Members are destroyed in reverse order of declaration: controllers and floor go before the
    // level that holds the soldiers and the World. Both kinds of borrowed pointer are therefore
    // cleared here, or the level would be torn down with pointers to dead objects.
    ~CharacterConditions() override
    {
        for (Character* soldier : soldiers)
            soldier->aiController = nullptr;
        level.world.m_pathFinding = nullptr;
    }

    Character* Soldier(const vector3df& at = {0, 0, 0}, std::int32_t faction = 2)
    {
        // The name uses the count before this soldier is added, so the first one is "Soldier0" and
        // names within a test differ.
        Character* soldier = level.AddCharacter("Soldier" + std::to_string(soldiers.size()), faction, at);
        // The search starts 100 above the point, so a soldier placed exactly on the floor still
        // has the floor below the query.
        soldier->m_navNode = floor.search.FindNodeBelow(at + vector3df(0, 100, 0));
        // The vector owns the controllers through unique_ptr. Its growth moves the pointers and
        // not the controllers, so the raw pointer handed to the soldier stays valid.
        controllers.push_back(std::make_unique<AIController>(soldier));
        soldier->aiController = controllers.back().get();
        // Remembered so that the destructor can detach the controller; the level remains the
        // owner.
        soldiers.push_back(soldier);
        return soldier;
    }
    // An object at the angle (radians, positive toward -x) from +z and the
    // distance from the origin.
    GameObject* Marker(float angle, float distance = 500.0f, std::int32_t type = GameObject::kTypePlain)
    {
        GameObject* marker = level.AddKind<GameObject>("Marker", type, 0, {});
        // The signs match the forward vector (-sin yaw, 0, cos yaw), so a marker at angle a lies
        // straight ahead of a character at the origin with yaw a. For example, angle pi/2 at
        // distance 500 gives x -500, z 0.
        marker->m_position = {-std::sin(angle) * distance, 0.0f, std::cos(angle) * distance};
        return marker;
    }
    Weapon* Hand(Character* holder, std::int32_t weaponClass = Weapon::kClassAssaultRifle)
    {
        // The fixture owns the weapon and the holder gets a raw pointer. Handing a second weapon
        // to the same holder leaves the first one alive in the vector.
        weapons.push_back(gametest::MakeWeapon("Gun", {}, holder, &level.world));
        Weapon* weapon = weapons.back().get();
        weapon->m_descriptor.weaponClass = weaponClass;
        gametest::HandWeapon(holder, weapon);
        return weapon;
    }
    // The controller walks a path from the soldier to the point.
    void Walk(Character* soldier, const vector3df& to)
    {
        // A fatal assertion returns from this helper only. If no path is found the failure is
        // recorded and FollowPath is skipped, but the calling test goes on.
        ASSERT_TRUE(soldier->aiController->ComputePath(to));
        soldier->aiController->FollowPath(to, 1.0f);
    }
    // Builds a cover zone from record bytes: the fields are written out, read back as an object
    // record, and given to a new zone that is then loaded, placed and initialised. The level takes
    // the finished zone over and the caller gets a borrowed pointer.
    CoverZone* Zone(const vector3df& at, std::int32_t kind, float yaw = 0.0f)
    {
        gametest::CoverZoneFields fields;
        fields.kind = kind;
        gametest::BasicFields basic;
        basic.name = "Cover";
        std::unique_ptr<Structs::GameObjectBasic> record =
            gametest::ReadObjectRecord(gametest::BuildCoverZoneRecord(fields, basic));
        // From release() on the local unique_ptr no longer owns the record; the pointer passes to
        // the zone.
        auto zone = std::make_unique<CoverZone>(GameObject::kTypeCoverZone, record.release(), nullptr, &level.world);
        // The enabled bit is added whatever the record's flags hold, and the initial flags get the
        // same value, so the two start out equal.
        zone->m_initialFlags = zone->m_flags = zone->m_record->flags | GameObject::kFlagEnabled;
        zone->Load(nullptr);
        // Position, yaw and scale are written after Load and before Init, so Init already sees the
        // final placement.
        zone->m_position = at;
        zone->m_rotation = {0.0f, yaw, 0.0f};
        zone->m_scale = {1.0f, 1.0f, 1.0f};
        zone->Init();
        return level.Join(std::move(zone));
    }
    // The state comes last here and first in GetConditionValue, because few conditions are asked
    // with one. Of the tests here, 222 and 27 pass a state.
    static std::int32_t Ask(Character* c, std::int32_t id, StateAutomat::State* state = nullptr)
    {
        return c->GetConditionValue(state, id);
    }

    // One case of a condition table: what the soldier is given, the id and
    // its answer, then (optionally) what the answer left behind.
    struct Case
    {
        const char* name;
        std::function<void(Character&)> setUp;
        // The condition's number, as GetConditionValue takes it.
        std::int32_t id;
        std::int32_t expected;
        // Runs after the comparison even when the answer was wrong, as EXPECT_EQ does not end the
        // test.
        std::function<void(Character&)> after = nullptr;
    };
    // Gives each case a new soldier at the origin, prepares it, asks once and then runs the
    // optional check. What a condition consumes on one soldier cannot leak into the next case, but
    // changes to the World or to objects captured by the lambdas do carry over.
    void Run(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Character* soldier = Soldier();
            if (c.setUp)
                c.setUp(*soldier);
            EXPECT_EQ(Ask(soldier, c.id), c.expected);
            if (c.after)
                c.after(*soldier);
        }
    }

    // Declared first, so it is constructed before the level and destroyed after it, and covers the
    // level's whole life.
    gametest::LogFilterScope filters{false};
    gametest::CombatLevel level;
    gametest::NavMeshKit floor;
    std::vector<std::unique_ptr<AIController>> controllers;
    std::vector<std::unique_ptr<Weapon>> weapons;
    std::vector<Character*> soldiers;
};

// ---- Constants and pass-through.

TEST_F(CharacterConditions, ConstantsAndTheIdsLeftToTheObjectEvaluator)
{
    // A null set-up leaves the soldier as the fixture made it. The three groups expect the
    // constants 0, 1 and 100.
    Run({{"never", nullptr, 102, 0},
         {"never 229", nullptr, 229, 0},
         {"never 389", nullptr, 389, 0},
         {"always", nullptr, 121, 1},
         {"always 184", nullptr, 184, 1},
         {"always 195", nullptr, 195, 1},
         {"always 267", nullptr, 267, 1},
         {"one hundred", nullptr, 248, 100}});

    // Whatever the character holds, the ids it does not answer give what the
    // object evaluator gives; its script value (id 11) and the World's
    // cut-scene id (69) show that the call went through unchanged.
    Character* soldier = Soldier();
    // 77 and 5 differ from each other and from 0, so an answer taken from the wrong field, or a
    // plain default, would show.
    soldier->m_scriptValue = 77;
    level.world.m_scriptValueA = 5;
    // An action and a hit are set so that a character condition answering one of these ids by
    // mistake would have something to react to.
    soldier->pendingAction = 4;
    soldier->hitThisFrame = 1;
    EXPECT_EQ(Ask(soldier, 11), 77);
    EXPECT_EQ(Ask(soldier, 69), 5);
    // Every id below 22, the character's gaps in 23 to 437, 439 and 440.
    const std::vector<std::pair<std::int32_t, std::int32_t>> ranges = {
        {-1, 21},   {23, 26},   {28, 77},   {132, 135}, {152, 153}, {172, 172}, {174, 177}, {192, 192},
        {253, 255}, {257, 261}, {271, 271}, {276, 277}, {284, 286}, {289, 289}, {291, 291}, {305, 312},
        {323, 331}, {345, 345}, {348, 350}, {355, 355}, {357, 357}, {361, 363}, {365, 365}, {367, 374},
        {378, 378}, {380, 380}, {390, 437}, {439, 440}};
    // Draws, should an object condition take one, are all 0.
    gametest::ScriptedDraws draws;
    // Both ends of a range are included, so {172, 172} asks exactly one id.
    for (const auto& [first, last] : ranges)
        for (std::int32_t id = first; id <= last; ++id) {
            SCOPED_TRACE(id);
            // The qualified call bypasses the override and gives the object evaluator's own
            // answer, which is the expected value. The test therefore does not depend on what that
            // answer is.
            EXPECT_EQ(Ask(soldier, id), soldier->GameObject::GetConditionValue(nullptr, id));
        }
    // 438 is the claymore's alone.
    EXPECT_EQ(Ask(soldier, 438), soldier->GameObject::GetConditionValue(nullptr, 438));
}

// ---- Conditions that consume what they test answer once per event.

TEST_F(CharacterConditions, ConsumingConditionsAnswerOncePerEvent)
{
    // Each case is asked twice without touching the soldier in between. First 1 and then 0 means
    // the answer used up its event; 1 and 1 means the inputs were left in place, as with the slide
    // time and fall distance of 187.
    struct Consuming
    {
        const char* name;
        std::function<void(Character&)> setUp;
        std::int32_t id;
        std::int32_t first;
        std::int32_t second;
    };
    Weapon* gun = nullptr;
    // The holders stand far from the origin, where the soldiers under test are placed.
    Character* holder = Soldier({3000, 0, 3000});
    gun = Hand(holder);
    // The numbers 17, 640, 655 and 912 are all different, so the answer tells which field was
    // read: 358 gives the weapon id 17 and not the metatype 640, while 359 gives the metatype of
    // the launcher (655) or of the rocket (912).
    gun->m_descriptor.weaponId = 17;
    gun->m_metatype = 640;
    Weapon* launcher = Hand(Soldier({3000, 0, -3000}), Weapon::kClassLauncher);
    launcher->m_metatype = 655;
    Grenade* grenade = level.AddGrenade({0, 0, 100}, holder);
    Rocket* rocket = level.AddRocket({0, 0, 100}, holder);
    rocket->m_metatype = 912;

    // The lambdas capture the weapons and projectiles by reference, so these locals have to be
    // declared before the table and outlive it. Two rows depart from the usual pattern: 151
    // answers 0 on the first ask and 1 on the second, and 358 falls back to -1, not 0, once the
    // hit is used.
    const std::vector<Consuming> cases = {
        {"script event flag", [](Character& c) { c.scriptEventFlag = 1; }, 105, 1, 0},
        {"move order arrived", [](Character& c) { c.moveOrderState = 3; }, 180, 1, 0},
        {"move order failed", [](Character& c) { c.moveOrderState = 4; }, 181, 1, 0},
        {"long slide", [](Character& c) { c.slideTime = 2001; c.m_stance = 1; }, 187, 1, 1},
        {"long fall", [](Character& c) { c.fallDistance = 2060.5f; c.m_stance = 1; }, 187, 1, 1},
        {"pending action 5 to 8", [](Character& c) { c.pendingAction = 7; }, 320, 1, 0},
        {"pending action 5", [](Character& c) { c.pendingAction = 5; }, 321, 1, 0},
        {"pending action 6", [](Character& c) { c.pendingAction = 6; }, 322, 1, 0},
        {"hit by a weapon", [&](Character& c) { c.hitThisFrame = 1; c.lastDamageSource = gun; }, 358, 17, -1},
        {"hit by a launcher", [&](Character& c) { c.hitThisFrame = 1; c.lastDamageSource = launcher; }, 359, 655,
         0},
        {"hit by a rocket", [&](Character& c) { c.hitThisFrame = 1; c.lastDamageSource = rocket; }, 359, 912, 0},
        {"hit by a grenade", [&](Character& c) { c.hitThisFrame = 1; c.lastDamageSource = grenade; }, 364, 1, 0},
        {"move started", [](Character& c) { c.moveStartedFlag = 1; }, 151, 0, 1},
        {"weapon ready ends a switch", [](Character& c) { c.weaponReadyFlag = 1; c.pendingAction = 1; }, 111, 1,
         1},
    };
    for (const Consuming& c : cases) {
        SCOPED_TRACE(c.name);
        Character* soldier = Soldier();
        c.setUp(*soldier);
        EXPECT_EQ(Ask(soldier, c.id), c.first);
        EXPECT_EQ(Ask(soldier, c.id), c.second);
    }

    // What the consuming answers leave behind.
    Character* soldier = Soldier();
    soldier->moveOrderState = 3;
    Ask(soldier, 180);
    // The state becomes -1 rather than 0, because 0 is the value for which 178 reports an idle
    // move order.
    EXPECT_EQ(soldier->moveOrderState, -1);
    // Both limits are exclusive: a slide time of exactly 2000 and a fall distance of exactly 2060
    // answer 0 and leave the stance alone. At 2001 the answer is 1 and the whole stance is
    // cleared, here from 5 to 0.
    soldier->m_stance = 5;
    soldier->slideTime = 2000;
    soldier->fallDistance = 2060.0f;
    EXPECT_EQ(Ask(soldier, 187), 0);
    EXPECT_EQ(soldier->m_stance, 5u);
    soldier->slideTime = 2001;
    EXPECT_EQ(Ask(soldier, 187), 1);
    EXPECT_EQ(soldier->m_stance, 0u);
    // Action 1 is dropped to 0 together with the positive answer, while an action of 4 makes 111
    // answer 0.
    soldier->pendingAction = 1;
    soldier->weaponReadyFlag = 1;
    Ask(soldier, 111);
    EXPECT_EQ(soldier->pendingAction, 0);
    soldier->pendingAction = 4;
    EXPECT_EQ(Ask(soldier, 111), 0);
    // A launcher's hit also forgets the source; a weapon hit (358) that is
    // not a launcher is no launcher hit.
    soldier->hitThisFrame = 1;
    soldier->lastDamageSource = launcher;
    Ask(soldier, 359);
    EXPECT_EQ(soldier->lastDamageSource, nullptr);
    soldier->hitThisFrame = 1;
    soldier->lastDamageSource = gun;
    // A condition whose source does not fit must leave the hit in place. After 359 and 364 have
    // both declined the rifle, hitThisFrame is still 1, so the condition that does match can
    // consume it.
    EXPECT_EQ(Ask(soldier, 359), 0);
    EXPECT_EQ(Ask(soldier, 364), 0);
    EXPECT_EQ(soldier->hitThisFrame, 1);
}

// Condition 360 compares sides through the rocket's shooter or the launcher's holder. Run makes
// soldiers of side 2, so the ally shares their side and the enemy, side 1, does not. The hit is
// cleared for the ally's rocket and kept for the enemy's, and an ally's rifle answers 0 because
// the right side alone is not enough.
TEST_F(CharacterConditions, AFriendlyRocketCountsThroughItsShooterOrTheLauncherHolder)
{
    Character* ally = Soldier({1000, 0, 0}, 2);
    Character* enemy = Soldier({-1000, 0, 0}, 1);
    Weapon* allyLauncher = Hand(ally, Weapon::kClassLauncher);
    Weapon* allyRifle = Hand(Soldier({0, 0, 2000}, 2));
    Rocket* allyRocket = level.AddRocket({0, 0, 100}, ally);
    Rocket* enemyRocket = level.AddRocket({0, 0, 100}, enemy);
    Run({{"an ally's rocket", [&](Character& c) { c.hitThisFrame = 1; c.lastDamageSource = allyRocket; }, 360, 1,
          [](Character& c) { EXPECT_EQ(c.hitThisFrame, 0); }},
         {"an enemy's rocket", [&](Character& c) { c.hitThisFrame = 1; c.lastDamageSource = enemyRocket; }, 360, 0,
          [](Character& c) { EXPECT_EQ(c.hitThisFrame, 1); }},
         {"an ally's launcher", [&](Character& c) { c.hitThisFrame = 1; c.lastDamageSource = allyLauncher; }, 360,
          1},
         {"an ally's rifle", [&](Character& c) { c.hitThisFrame = 1; c.lastDamageSource = allyRifle; }, 360, 0},
         {"not hit this frame", [&](Character& c) { c.lastDamageSource = allyRocket; }, 360, 0}});
}

// ---- Conditions that need something to test.

TEST_F(CharacterConditions, WithoutWhatTheyTestConditionsAnswerZeroUnlessTheyAnswerOne)
{
    // The soldier has no target, linked object, detected object, weapon,
    // path or cover zone.
    const std::vector<std::int32_t> zero = {83,  84,  85,  86,  87,  88,  89,  90,  93,  94,  95,  96,  97,  98,  99,
                                            103, 142, 143, 150, 154, 155, 156, 157, 163, 164, 166, 168, 169, 199, 200,
                                            201, 202, 205, 206, 215, 218, 220, 221, 240, 266, 272, 279, 292, 294, 296,
                                            297, 298, 299, 300, 301, 302, 303, 304, 318, 319, 333, 352, 358, 359, 360,
                                            364, 366, 375, 377, 379, 385};
    // These ids answer something other than 0 with nothing to test. -1 marks "no such thing" where
    // 0 could be read as a real value.
    const std::vector<std::pair<std::int32_t, std::int32_t>> other = {
        {91, 1}, {92, 1}, {104, 1}, {144, 1}, {186, 1}, {214, 1}, {354, -1}, {356, -1}, {358, -1}};
    Character* soldier = Soldier();
    // Without the controller the path conditions have neither a path nor anyone to ask for one.
    soldier->aiController = nullptr;
    // One soldier answers the whole list, so an id that changed its state could disturb the ids
    // after it.
    for (const std::int32_t id : zero) {
        SCOPED_TRACE(id);
        // 358 stands in the zero list but answers with a weapon id, so its "no hit" is -1; this
        // expression makes the exception.
        EXPECT_EQ(Ask(soldier, id), id == 358 ? -1 : 0);
    }
    for (const auto& [id, answer] : other) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Ask(soldier, id), answer);
    }
}

// ---- Facing tests and their half-angles.

TEST_F(CharacterConditions, FacingTestsUseTheirHalfAngles)
{
    // The angle says where the object stands as seen from a soldier with yaw 0. The aim yaw is
    // written in each case, but the rows give it a value other than 0 only with aiming enabled.
    struct Facing
    {
        std::int32_t id;
        float angle;
        bool aim;
        float aimYaw;
        std::int32_t expected;
    };
    // Pairs of rows close in on each limit: 85 changes between 1.56 and 1.58 (a quarter turn is
    // 1.571), 90 between 0.69 and 0.70 (40 degrees is 0.698), 91 between 0.0870 and 0.0876 (5
    // degrees is 0.0873). 92, 95 and 279 answer 1 outside their angle, the others inside. With
    // aiming on, the angle is taken from the aim yaw: 91 at 0.5 with aim 0.45 is 0.05 off and
    // passes.
    const std::vector<Facing> cases = {
        {85, 1.56f, false, 0, 1},    {85, 1.58f, false, 0, 0},    {86, -1.5708f, false, 0, 1},
        {86, -0.77f, false, 0, 0},   {87, 1.5708f, false, 0, 1},  {87, 0.77f, false, 0, 0},
        {90, 0.69f, false, 0, 1},    {90, 0.70f, false, 0, 0},    {91, 0.0870f, false, 0, 1},
        {91, 0.0876f, false, 0, 0},  {91, 0.5f, true, 0.45f, 1},  {92, 1.04f, false, 0, 0},
        {92, 1.05f, false, 0, 1},    {95, 0.17f, false, 0, 0},    {95, 0.18f, false, 0, 1},
        {279, 0.52f, false, 0, 0},   {279, 0.53f, false, 0, 1},   {144, 0.08f, false, 0, 1},
        {144, 0.09f, false, 0, 0},   {88, 1.56f, false, 0, 1},    {88, 1.0f, true, 0.0f, 0},
        {88, 1.0f, true, 0.3f, 1},   {89, 1.56f, false, 0, 1},    {89, 0.19f, true, 0.0f, 1},
        {89, 0.20f, true, 0.0f, 0},
    };
    for (const Facing& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " at " << c.angle);
        Character* soldier = Soldier();
        GameObject* marker = Marker(c.angle);
        soldier->aimEnabled = c.aim;
        soldier->aimYaw = c.aimYaw;
        // The ids look at different objects: 88, 89 and 279 at the target, 144 at the detected
        // object and the rest at the linked object. An id added to the table has to be routed
        // here, or it is tested against an empty field.
        if (c.id == 88 || c.id == 89 || c.id == 279) {
            // The target has to be a character, so an enemy is put at the marker's place.
            Character* enemy = Soldier(marker->m_position, 1);
            soldier->target = enemy;
        } else if (c.id == 144) {
            soldier->detectedObject = marker;
        } else {
            soldier->SetLinkedObject(marker);
        }
        EXPECT_EQ(Ask(soldier, c.id), c.expected);
    }
    // A cover zone is never the wide-facing object of 90.
    Character* soldier = Soldier();
    // The zone is straight ahead, an angle at which 90 would accept a marker, so its being a cover
    // zone is what makes the answer 0.
    soldier->SetLinkedObject(Zone({0, 0, 500}, 1));
    EXPECT_EQ(Ask(soldier, 90), 0);
}

TEST_F(CharacterConditions, PathTurnsAndTheirThresholds)
{
    // One walk is asked for both turn conditions: 98 gives a signed turn, 1 to the left and -1 to
    // the right, and 99 answers 0 or 1.
    struct Turn
    {
        const char* name;
        float angle;
        bool scriptedTurn;
        std::int32_t metatype;
        std::int32_t expected98;
        std::int32_t expected99;
    };
    // 2 degrees are 0.0349 radians, so 0.034 gives no turn from 98 and 0.036 does. In the row
    // below the limit 99 still answers 1, as it also accepts small turns to the left. The ground
    // drone works the other way round: 98 answers it without a scripted turn, and its limit lies
    // between 0.0017 and 0.002.
    const std::vector<Turn> cases = {
        {"straight ahead", 0.0f, true, 0, 0, 0},
        {"below 2 degrees", 0.034f, true, 0, 0, 1},
        {"beyond 2 degrees, left", 0.036f, true, 0, 1, 1},
        {"beyond 2 degrees, right", -0.036f, true, 0, -1, 0},
        {"no scripted turn", 0.5f, false, 0, 0, 0},
        {"the ground drone's fine threshold", 0.002f, false, Character::kMetatypeGroundDrone, 1, 0},
        {"the ground drone below it", 0.0017f, false, Character::kMetatypeGroundDrone, 0, 0},
        {"the ground drone turning by script", 0.002f, true, Character::kMetatypeGroundDrone, 0, 1},
    };
    for (const Turn& c : cases) {
        SCOPED_TRACE(c.name);
        Character* soldier = Soldier();
        soldier->m_metatype = c.metatype;
        // The linked object is straight ahead in each row, so a turn can come only from the path.
        soldier->SetLinkedObject(Marker(0.0f));
        const vector3df goal(-std::sin(c.angle) * 2000.0f, 0.0f, std::cos(c.angle) * 2000.0f);
        Walk(soldier, goal);
        // The yaw is set after the walk has begun, so the path's angle is measured from +z
        // whatever starting the walk did to the soldier.
        soldier->m_rotation.Y = 0.0f;
        soldier->m_turnState = c.scriptedTurn ? 1 : 0;
        EXPECT_EQ(Ask(soldier, 98), c.expected98);
        EXPECT_EQ(Ask(soldier, 99), c.expected99);
        // 84 and 83 form a pair: the path's point lies ahead in each row, so 84 answers 1 and 83
        // answers 0.
        EXPECT_EQ(Ask(soldier, 84), 1);
        EXPECT_EQ(Ask(soldier, 83), 0);
    }
    // A point behind (beyond a quarter turn), turns of the second point
    // against 60 degrees, and a point off the axis.
    Character* soldier = Soldier();
    Walk(soldier, {0, 0, -2000});
    soldier->m_rotation.Y = 0.0f;
    EXPECT_EQ(Ask(soldier, 83), 1);
    EXPECT_EQ(Ask(soldier, 186), 1);
    soldier = Soldier();
    // 1.2 radians are about 68.8 degrees, past the limit of 60. Facing +z, 97 therefore answers 1
    // and 96 answers 0; once the yaw is 1.2 the goal is straight ahead and the two swap.
    Walk(soldier, {-std::sin(1.2f) * 2000.0f, 0, std::cos(1.2f) * 2000.0f});
    soldier->m_rotation.Y = 0.0f;
    EXPECT_EQ(Ask(soldier, 97), 1);
    EXPECT_EQ(Ask(soldier, 96), 0);
    EXPECT_EQ(Ask(soldier, 186), 1);
    soldier->m_rotation.Y = 1.2f;
    EXPECT_EQ(Ask(soldier, 97), 0);
    EXPECT_EQ(Ask(soldier, 96), 1);
    EXPECT_EQ(Ask(soldier, 186), 0);
}

// ---- Numeric rules.

TEST_F(CharacterConditions, HealthPercentAndHealth)
{
    // Fractions are cut off, not rounded: 50.5 gives 50 and 42.9 gives 42. A maximum of 0 answers
    // 0 instead of dividing by it. A NaN gives 0 and 1e30 is held at INT32_MAX, since converting
    // either directly to an integer is undefined in C++.
    Run({{"half", [](Character& c) { c.health = 50.5f; }, 141, 50},
         {"no maximum", [](Character& c) { c.SetMaxHealthBase(0); c.health = 50.0f; }, 141, 0},
         {"health", [](Character& c) { c.health = 42.9f; }, 173, 42},
         {"no health that is a number", [](Character& c) { c.health = std::nanf(""); }, 173, 0},
         {"health beyond the integers", [](Character& c) { c.health = 1e30f; }, 173, INT32_MAX}});
}

TEST_F(CharacterConditions, LandingWaitsForTheFloorWithinItsTolerance)
{
    struct Landing
    {
        const char* name;
        // Written to the stance as it is. The rows use 0x1, 0x20 and 0x40 as bits that wait for
        // the floor and 0x2 as one that does not.
        std::uint32_t fall;
        std::int32_t metatype;
        float height;
        std::int32_t expected;
    };
    // The floor is at 0, so the height is the gap to close: 1.9 lands and 2.1 does not. The hover
    // drone has 250 added and a tolerance of 5, so it lands at 254.9 and not at 255.1.
    const std::vector<Landing> cases = {
        {"not falling in the landing bits", 0x2, 0, 500.0f, 1},
        {"within 2 units", 0x1, 0, 1.9f, 1},
        {"more than 2 units up", 0x1, 0, 2.1f, 0},
        {"a fall in bit 0x20, more than 2 units up", 0x20, 0, 12.0f, 0},
        {"the hover drone flies 250 higher", 0x40, Character::kMetatypeHoverDrone, 254.9f, 1},
        {"more than 5 above that", 0x40, Character::kMetatypeHoverDrone, 255.1f, 0},
    };
    for (const Landing& c : cases) {
        SCOPED_TRACE(c.name);
        Character* soldier = Soldier({0, c.height, 0});
        soldier->m_metatype = c.metatype;
        // The test does not delete this scene object; the flag set with it marks it as the
        // soldier's own.
        soldier->m_sceneObject = new SceneObject();
        soldier->m_runtimeFlags |= GameObject::kRuntimeOwnSceneObject;
        soldier->m_stance = c.fall;
        soldier->airborne = 1;
        EXPECT_EQ(Ask(soldier, 185), c.expected);
        // A positive answer also ends the airborne state; while the character still waits, the
        // flag has to stay 1.
        EXPECT_EQ(soldier->airborne, c.expected ? 0 : 1);
    }
    // Without a floor node the character lands at once.
    Character* soldier = Soldier({0, 500, 0});
    // The same height of 500 with a stance bit that waits would answer 0 above a floor.
    soldier->m_navNode = nullptr;
    soldier->m_stance = 1;
    EXPECT_EQ(Ask(soldier, 185), 1);
}

// Condition 222 rolls up to twice: first against the chance for a hit, then, if that fails or
// there was no hit, against the chance for being watched. Each ask that gets as far as rolling
// arms a timer of 3000, whatever the result.
TEST_F(CharacterConditions, DuckingRollsOnceEveryThreeSeconds)
{
    Record* record = nullptr;
    struct Duck
    {
        const char* name;
        bool hit;
        bool watched;
        bool inCover;
        std::vector<std::int32_t> draws;
        std::int32_t expected;
        std::size_t drawsLeft;
    };
    // The chances are 40 for a hit and 60 for being watched, and a roll has to be below its
    // chance. With {40, 59} the first roll fails at 40 and the second passes as 59 is below 60.
    // With {40, 5} nobody watches, so the 5 stays unused. In cover the 0 is drawn and would win,
    // yet the answer is 0.
    const std::vector<Duck> cases = {
        {"hit and the roll below the chance", true, false, false, {39}, 1, 0},
        {"hit and the roll at the chance", true, false, false, {40, 5}, 0, 1},
        {"hit, missed, then watched", true, true, false, {40, 59}, 1, 0},
        {"watched, the roll at the chance", false, true, false, {60}, 0, 0},
        {"neither", false, false, false, {1}, 0, 1},
        {"inside cover it never ducks", true, false, true, {0}, 0, 0},
    };
    for (const Duck& c : cases) {
        SCOPED_TRACE(c.name);
        Character* soldier = Soldier();
        record = soldier->GetCharacterRecord();
        record->words[25] = 40;
        record->words[24] = 60;
        soldier->hitThisFrame = c.hit;
        // Being watched is set up by making the soldier the HUD's player.
        level.hud.SetPlayer(c.watched ? soldier : nullptr);
        if (c.inCover) {
            soldier->coverZone = Zone({0, 0, 0}, 1);
            // If the zone did not contain the soldier, this row would fail to test cover at all,
            // so the precondition is asserted.
            ASSERT_TRUE(soldier->coverZone->ContainsObject(soldier));
        }
        gametest::ScriptedDraws draws;
        draws.Set(c.draws);
        EXPECT_EQ(Ask(soldier, 222), c.expected);
        EXPECT_EQ(draws.Remaining(), c.drawsLeft);
        // The timer is armed in each row, even where nothing was rolled.
        EXPECT_EQ(soldier->duckTimer, 3000);
        // While the timer runs nothing is rolled.
        draws.Set({0});
        // A draw of 0 would win any roll, so the answer 0 together with the unused draw shows that
        // the timer stopped the roll.
        EXPECT_EQ(Ask(soldier, 222), 0);
        EXPECT_EQ(draws.Remaining(), 1u);
        soldier->coverZone = nullptr;
    }
    level.hud.SetPlayer(nullptr);
    // Nor during a grenade throw or in a directional-blend state.
    Character* soldier = Soldier();
    soldier->hitThisFrame = 1;
    soldier->pendingAction = Character::kActionGrenadeThrow;
    EXPECT_EQ(Ask(soldier, 222), 0);
    // The timer still at 0 tells this refusal from a lost roll, which would have set it to 3000.
    EXPECT_EQ(soldier->duckTimer, 0);
    soldier->pendingAction = 0;
    Structs::DirectionalBlendState blend;
    blend.type = Character::kStateDirectionalBlend;
    StateAutomat::State state(&blend);
    EXPECT_EQ(Ask(soldier, 222, &state), 0);
    EXPECT_EQ(soldier->duckTimer, 0);
}

TEST_F(CharacterConditions, AiGrenadeThrowsNeedRangeRoomAndTheTimers)
{
    AIManager manager(&level.world);
    // The manager is local to this test while the World outlives it, so the pointer is cleared at
    // the end.
    level.world.m_aiManager = &manager;
    level.AddPool(1310, 1, "Frag");
    // The pool holds exactly two flash grenades, the number 228 needs to find free. Taking one out
    // of the pool at the end of the test is therefore enough to refuse the throw.
    level.AddPool(1306, 2, "Flash");

    struct Throw
    {
        const char* name;
        float distance;
        bool allyNearTarget;
        std::int32_t cooldown;
        std::int32_t grenades;
        std::int32_t draw;
        std::int32_t expected;
        std::int32_t cooldownAfter;
    };
    // The chance is 25, so 24 throws and 25 does not, but both set the timer to 5000 because the
    // roll was reached. The rows refused earlier, for range, ally, timer or stock, leave the timer
    // as it was.
    const std::vector<Throw> cases = {
        {"in range, the roll below the chance", 1000.0f, false, 0, 1, 24, 1, 5000},
        {"in range, the roll at the chance", 1000.0f, false, 0, 1, 25, 0, 5000},
        {"just beyond 500", 501.0f, false, 0, 1, 0, 1, 5000},
        {"nearer than 500", 499.0f, false, 0, 1, 0, 0, 0},
        {"farther than 30000", 30001.0f, false, 0, 1, 0, 0, 0},
        {"an ally near the target", 1000.0f, true, 0, 1, 0, 0, 0},
        {"the AI manager's timer runs", 1000.0f, false, 1, 1, 0, 0, 1},
        {"no grenade", 1000.0f, false, 0, 0, 0, 0, 0},
    };
    for (const Throw& c : cases) {
        SCOPED_TRACE(c.name);
        manager.SetGrenadeCooldown(c.cooldown);
        Character* soldier = Soldier();
        soldier->GetCharacterRecord()->words[Record::kValue37] = 25;
        soldier->grenadeCounts[0] = c.grenades;
        Character* enemy = Soldier({0, 0, c.distance}, 1);
        soldier->target = enemy;
        // The ally stands 200 in front of the target, for example at z 800 with the target at
        // 1000.
        Character* ally = c.allyNearTarget ? Soldier({0, 0, c.distance - 200.0f}, 2) : nullptr;
        gametest::ScriptedDraws draws({c.draw});
        EXPECT_EQ(Ask(soldier, 227), c.expected);
        EXPECT_EQ(manager.GetGrenadeCooldown(), c.cooldownAfter);
        // Takes this row's characters out of play. An ally left at z 800 would otherwise stand 200
        // from the next row's target at 1000 and could change its answer.
        for (Character* other : {soldier, enemy, ally})
            if (other)
                other->m_runtimeFlags |= GameObject::kRuntimeInactive;
    }

    // The second grenade: a flash grenade, a detected object the table is
    // aware of, the World's second timer and two free flash grenades.
    manager.SetGrenadeCooldown(0);
    Character* soldier = Soldier();
    soldier->GetCharacterRecord()->words[Record::kValue72] = 30;
    soldier->grenadeCounts[1] = 1;
    Character* enemy = Soldier({0, 0, 1000}, 1);
    AIAwareness awareness;
    awareness.SetOwner(soldier);
    // The awareness table is a local that the soldier only borrows; the pointer is cleared before
    // the test ends.
    soldier->awarenessManager = &awareness;
    // The enemy is tracked before its awareness is set, so that the table has an entry for it.
    awareness.Track(enemy);
    awareness.SetAwareness(enemy, 2);
    soldier->detectedObject = enemy;
    {
        gametest::ScriptedDraws draws({29});
        EXPECT_EQ(Ask(soldier, 228), 1);
        draws.Set({30});
        EXPECT_EQ(Ask(soldier, 228), 0);
        // From here on one obstacle at a time is put up and then removed: the World's timer, an
        // object in the hand, and a flash grenade in use. The draw of 0 stays unused, so a roll,
        // if it were reached, would win.
        level.world.m_timerA = 1;
        draws.Set({0});
        EXPECT_EQ(Ask(soldier, 228), 0);
        EXPECT_EQ(draws.Remaining(), 1u);
        level.world.m_timerA = 0;
        soldier->heldObject = enemy;
        EXPECT_EQ(Ask(soldier, 228), 0);
        soldier->heldObject = nullptr;
        // Clearing the inactive bit marks one flash grenade as in use and leaves one of two free.
        level.world.GetFreeObjectOfMetatype(1306)->m_runtimeFlags &= ~GameObject::kRuntimeInactive;
        EXPECT_EQ(Ask(soldier, 228), 0);
    }
    soldier->awarenessManager = nullptr;
    level.world.m_aiManager = nullptr;
}

TEST_F(CharacterConditions, TheLastAttackerDirectionInTheCharactersFrame)
{
    struct Direction
    {
        const char* name;
        vector3df attacker;
        float yaw;
        std::int32_t expected;
    };
    // v runs from the attacker to the character; in the character's frame
    // +z is its facing and +x its left (yaw 0 faces +z, the forward vector
    // is (-sin yaw, 0, cos yaw)).
    const std::vector<Direction> cases = {
        {"attacker behind", {0, 0, -500}, 0.0f, 1},
        {"attacker ahead", {0, 0, 500}, 0.0f, 0},
        {"attacker at -x", {-500, 0, 100}, 0.0f, 2},
        {"attacker at +x", {500, 0, -100}, 0.0f, 3},
        {"a quarter turn: an attacker at -z is on its side", {0, 0, -500}, 1.5707964f, 2},
        {"a quarter turn: an attacker at -x is ahead", {-500, 0, 0}, 1.5707964f, 0},
        {"a quarter turn: an attacker at +x is behind", {500, 0, 0}, 1.5707964f, 1},
    };
    // With yaw pi/2 the forward vector is (-1, 0, 0), so an attacker at x -500 is straight ahead
    // and gives 0, and one at x 500 is behind and gives 1. Where the offset has two parts the
    // larger decides: (-500, 0, 100) counts as a side. Ahead shares its 0 with the answer for no
    // attacker at all.
    for (const Direction& c : cases) {
        SCOPED_TRACE(c.name);
        Character* soldier = Soldier();
        soldier->m_rotation.Y = c.yaw;
        soldier->lastAttacker = Marker(0.0f);
        // The marker serves as any attacking object; its first position is overwritten by the
        // case's.
        soldier->lastAttacker->m_position = c.attacker;
        EXPECT_EQ(Ask(soldier, 240), c.expected);
    }
}

TEST_F(CharacterConditions, AStealthKillNeedsTheVictimsBackAndRoomBehindIt)
{
    struct Stealth
    {
        const char* name;
        float victimZ;
        float victimYaw;
        bool crouched;
        bool lastStand;
        bool match;
        std::int32_t expected;
    };
    // The soldier stands 100 behind the victim's z, both facing the victim's
    // way at first; the killer's place, 152 behind the victim, must have a
    // floor. Facing -z near the floor's edge at z 5000, a victim at 4860
    // has none there, at 4840 it has.
    constexpr float kAway = 3.1415927f;
    // Traced for the edge rows: the victim faces -z, so the place behind it is at a larger z. 4860
    // + 152 = 5012 is past the floor's end at 5000, while 4840 + 152 = 4992 is still on it.
    const std::vector<Stealth> cases = {
        {"from behind", 100.0f, 0.0f, false, false, false, 1},
        {"face to face", 100.0f, kAway, false, false, false, 0},
        {"crouched", 100.0f, 0.0f, true, false, false, 0},
        {"the victim in last stand", 100.0f, 0.0f, false, true, false, 0},
        {"in a match", 100.0f, 0.0f, false, false, true, 0},
        {"no floor 152 behind the victim", 4860.0f, kAway, false, false, false, 0},
        {"a floor 152 behind the victim", 4840.0f, kAway, false, false, false, 1},
    };
    for (const Stealth& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows beyond z 1000 are the edge rows. There the soldier stands at a larger z than the
        // victim and faces -z, which keeps it behind the victim as in the other rows.
        const bool edge = c.victimZ > 1000.0f;
        Character* soldier = Soldier({0, 0, edge ? c.victimZ + 100.0f : c.victimZ - 100.0f});
        soldier->m_rotation.Y = edge ? kAway : 0.0f;
        Character* victim = Soldier({0, 0, c.victimZ}, 1);
        victim->m_rotation.Y = c.victimYaw;
        soldier->meleeTarget = victim;
        soldier->crouched = c.crouched;
        if (c.lastStand)
            victim->pendingReaction = Character::kReactionLastStand;
        // The match flag belongs to the World shared by the rows, so it is set for the ask and put
        // back after it.
        level.world.m_isMultiplayer = c.match;
        EXPECT_EQ(Ask(soldier, 292), c.expected);
        level.world.m_isMultiplayer = false;
    }
    // Off to the side of the soldier's facing.
    Character* soldier = Soldier();
    // The victim is 45 degrees off the soldier's facing and otherwise fit to be killed from
    // behind.
    Character* victim = Soldier({100, 0, 100}, 1);
    soldier->meleeTarget = victim;
    EXPECT_EQ(Ask(soldier, 292), 0);
}

// Follows the stock of grenades through two throws: 3 while the first is held, 2 from its release
// on, still 2 after it has left the hand, and 1 after the second throw.
TEST_F(CharacterConditions, TheHeldGrenadeIsThrownWhenItsFuseIsOver)
{
    Character* soldier = Soldier();
    soldier->grenadeCounts[0] = 3;
    // Nothing held: the action may go on.
    EXPECT_EQ(Ask(soldier, 341), 1);
    Grenade* grenade = level.AddGrenade({0, 0, 0}, soldier);
    grenade->m_metatype = 1310;
    grenade->m_defaultFuse = 3000;
    grenade->m_fuseTime = 3000;
    soldier->heldObject = grenade;
    // Fuse still burning, no release running: keep holding.
    EXPECT_EQ(Ask(soldier, 341), 0);
    EXPECT_EQ(soldier->grenadeCounts[0], 3);
    // Release running, nothing thrown: one grenade of its kind is taken,
    // once however often the automaton asks.
    soldier->pendingAction = Character::kActionGrenadeRelease;
    // The automaton may ask again while the release runs, so three asks must cost one grenade, not
    // three.
    for (int ask = 0; ask < 3; ++ask) {
        EXPECT_EQ(Ask(soldier, 341), 1);
        EXPECT_EQ(soldier->grenadeCounts[0], 2) << ask;
    }
    // The fuse over: the grenade is thrown; it was taken already, so
    // neither the condition nor the throw takes another.
    soldier->pendingAction = 0;
    // The fuse counts as over when the elapsed time equals it, here 3000 of 3000. The soldier's
    // hand is then empty.
    grenade->m_fuseElapsed = 3000;
    EXPECT_EQ(Ask(soldier, 341), 1);
    EXPECT_EQ(soldier->heldObject, nullptr);
    EXPECT_EQ(soldier->grenadeCounts[0], 2);
    // The next grenade in the hand is taken when it is thrown.
    Grenade* next = level.AddGrenade({0, 0, 0}, soldier);
    next->m_metatype = 1310;
    next->m_defaultFuse = 3000;
    next->m_fuseTime = 3000;
    // The second grenade goes into the hand through TakeObjectInHand, not by plain assignment. Its
    // throw has to lower the count again, so the first grenade's deduction must not carry over to
    // it.
    soldier->TakeObjectInHand(next);
    next->m_fuseElapsed = 3000;
    EXPECT_EQ(Ask(soldier, 341), 1);
    EXPECT_EQ(soldier->heldObject, nullptr);
    EXPECT_EQ(soldier->grenadeCounts[0], 1);
}

TEST_F(CharacterConditions, TheClaymoreWatchesEnemiesInItsBox)
{
    level.Network(true);
    Character* owner = Soldier({2000, 0, 2000}, 1);
    owner->m_team = 0;
    Character* claymore = Soldier();
    // This metatype is what turns the soldier into a claymore for condition 438.
    claymore->m_metatype = 923;
    claymore->m_team = 0;
    // Whose side the claymore is on follows from its launcher, placed here well outside the
    // watched box.
    claymore->m_launcher = owner;
    struct Intruder
    {
        const char* name;
        vector3df at;
        std::int32_t team;
        float health;
        std::int32_t expected;
    };
    // Both limits are exclusive: 149 above and 299 away are inside, 150 and 300 are outside.
    const std::vector<Intruder> cases = {
        {"an enemy close by", {100, 0, 100}, 1, 100.0f, 1},
        {"a team mate", {100, 0, 100}, 0, 100.0f, 0},
        {"a dead enemy", {100, 0, 100}, 1, 0.0f, 0},
        {"149 above", {0, 149, 0}, 1, 100.0f, 1},
        {"150 above", {0, 150, 0}, 1, 100.0f, 0},
        {"299 away", {0, 0, 299}, 1, 100.0f, 1},
        {"300 away", {0, 0, 300}, 1, 100.0f, 0},
    };
    for (const Intruder& c : cases) {
        SCOPED_TRACE(c.name);
        Character* other = Soldier(c.at, 2);
        other->m_team = c.team;
        other->health = c.health;
        // The claymore finds characters through the player slots. Intruders of earlier rows stay
        // in the level, yet the team mate's row expects 0 although the first enemy still stands at
        // the same place, so emptying the slot is what removes them.
        gametest::PutInSlot(level.synchronizer, 1, other, c.team);
        gametest::PutInSlot(level.synchronizer, 0, owner, 0);
        EXPECT_EQ(Ask(claymore, 438), c.expected);
        gametest::PutInSlot(level.synchronizer, 1, nullptr, 0);
    }
    // Without a launcher team every other character is an enemy; the
    // launcher itself never is.
    owner->m_team = -1;
    // The mate has the claymore's own team number 0 and still counts as an enemy, because the
    // launcher has no team.
    Character* mate = Soldier({100, 0, 0}, 2);
    mate->m_team = 0;
    gametest::PutInSlot(level.synchronizer, 1, mate, 0);
    EXPECT_EQ(Ask(claymore, 438), 1);
    // The launcher now stands 10 away, inside the box, and is the one character left in a slot, so
    // the answer 0 comes from its being the launcher.
    owner->m_position = {0, 0, 10};
    gametest::PutInSlot(level.synchronizer, 1, nullptr, 0);
    EXPECT_EQ(Ask(claymore, 438), 0);
    claymore->m_launcher = nullptr;
    EXPECT_EQ(Ask(claymore, 438), 0);
    gametest::PutInSlot(level.synchronizer, 0, nullptr, 0);
    level.Offline();
}

// ---- Cover.

TEST_F(CharacterConditions, CoverZoneQueries)
{
    // For 199 the zone's yaw may differ from the soldier's by up to about pi/8 (0.3927): 0.39
    // passes and 0.40 does not, and a zone of kind 1 answers 0 even when aligned. A pending action
    // of 4 is enough for 197 without any zone.
    Run({{"kind 2 facing the yaw", [this](Character& c) { c.coverZone = Zone({0, 0, 0}, 2, 0.39f); }, 199, 1},
         {"kind 2 turned away", [this](Character& c) { c.coverZone = Zone({0, 0, 0}, 2, 0.40f); }, 199, 0},
         {"kind 1 facing", [this](Character& c) { c.coverZone = Zone({0, 0, 0}, 1, 0.0f); }, 199, 0},
         {"inside", [this](Character& c) { c.coverZone = Zone({0, 0, 0}, 1); }, 200, 1},
         {"outside", [this](Character& c) { c.coverZone = Zone({3000, 0, 0}, 1); }, 216, 0},
         {"kind 3", [this](Character& c) { c.coverZone = Zone({0, 0, 0}, 3); }, 205, 1},
         {"kind 0 asked of kind 3", [this](Character& c) { c.coverZone = Zone({0, 0, 0}, 3); }, 202, 0},
         {"previous kind 3", [this](Character& c) { c.previousCoverZone = Zone({0, 0, 0}, 3); }, 206, 1},
         {"in the alternate zone",
          [this](Character& c) { c.coverZone = c.alternateCoverZone = Zone({0, 0, 0}, 1); }, 201, 1},
         {"search idle", nullptr, 210, 1},
         {"search under way", [](Character& c) { c.coverScanIndex = 3; }, 210, 0},
         {"exit code", nullptr, 209, -1},
         {"may change with the timer out", [](Character& c) { c.coverChangeTimer = 0; }, 212, 1},
         {"may not while it runs", [](Character& c) { c.coverChangeTimer = 1; }, 212, 0},
         {"linked to another object",
          [this](Character& c) {
              c.coverZone = Zone({0, 0, 0}, 1);
              c.SetLinkedObject(Marker(0.0f));
          },
          215, 1},
         {"leave: no zone", nullptr, 214, 1},
         {"leave: the alternate is the current one",
          [this](Character& c) { c.coverZone = c.alternateCoverZone = Zone({0, 0, 0}, 1); }, 214, 0},
         {"leave: an enabled zone of a soldier that ignores enemies",
          [this](Character& c) {
              c.coverZone = Zone({0, 0, 0}, 1);
              // 0x40000 is bit 18, the same bit that 162 asks for.
              c.characterFlags |= 0x40000;
          },
          214, 0},
         {"move to cover during a reload", [](Character& c) { c.pendingAction = 4; }, 197, 1},
         {"move to cover without a zone", nullptr, 197, 0}});

    // The peek tests draw only when nobody is tracked, and pass at 30.
    Character* soldier = Soldier();
    soldier->coverZone = Zone({0, 0, 0}, 1);
    soldier->coverSlot = 1;
    // This limit is inclusive: 30 passes and 31 fails, unlike the chances read from the record,
    // where the roll has to be below.
    gametest::ScriptedDraws draws({30, 31});
    EXPECT_EQ(Ask(soldier, 218), 1);
    EXPECT_EQ(Ask(soldier, 218), 0);
    soldier->coverLeanSide = 1;
    draws.Set({0});
    EXPECT_EQ(Ask(soldier, 219), 1);
    // Slot 0 is refused before the roll, so the draw is left over.
    soldier->coverSlot = 0;
    draws.Set({0});
    EXPECT_EQ(Ask(soldier, 219), 0);
    EXPECT_EQ(draws.Remaining(), 1u);
    // Switching sides with lean side 2 is a 30 % roll.
    soldier->coverSlot = 1;
    soldier->coverLeanSide = 2;
    // Here the limit is exclusive, so 30, which passes the peek roll above, fails.
    draws.Set({29, 30});
    EXPECT_EQ(Ask(soldier, 221), 1);
    EXPECT_EQ(Ask(soldier, 221), 0);
}

TEST_F(CharacterConditions, TheTurnOnLeavingCoverIsAskedOnce)
{
    struct TurnInCover
    {
        const char* name;
        std::int32_t kind;
        std::int32_t previousSlot;
        float goalAngle;
        std::int32_t expected;
    };
    // The previous zone holds the soldier; the move goes to a cover zone
    // (move target kind 3) at the angle from the facing.
    const std::vector<TurnInCover> cases = {
        {"slot 1, a wide turn", 1, 1, 1.2f, 1},
        {"kind 3, a wide turn", 3, 0, -1.2f, 1},
        {"slot 1, a small turn", 1, 1, 1.0f, 0},
        {"another slot of kind 1", 1, 0, 1.2f, 0},
    };
    for (const TurnInCover& c : cases) {
        SCOPED_TRACE(c.name);
        Character* soldier = Soldier();
        soldier->previousCoverZone = Zone({0, 0, 0}, c.kind);
        // Copied from the row so that the check below can tell a kept slot from one reset to -1.
        soldier->previousCoverSlot = c.previousSlot;
        soldier->moveTargetKind = 3;
        soldier->moveTargetObject = Marker(c.goalAngle, 1000.0f);
        EXPECT_EQ(Ask(soldier, 94), c.expected);
        EXPECT_EQ(soldier->previousCoverSlot, c.expected ? -1 : c.previousSlot);
        // Consumed: the slot no longer says 1.
        if (c.expected && c.kind != 3) {
            // Kind 3 is left out because its row answers 1 with slot 0; the slot does not guard
            // it, so resetting the slot would not silence it.
            EXPECT_EQ(Ask(soldier, 94), 0);
        }
    }
    // Outside the previous zone nothing is asked.
    Character* soldier = Soldier();
    // Kind and angle would both do for a wide turn, so the zone's distance of 3000 is what gives
    // 0.
    soldier->previousCoverZone = Zone({3000, 0, 0}, 3);
    soldier->moveTargetKind = 3;
    soldier->moveTargetObject = Marker(1.5f);
    EXPECT_EQ(Ask(soldier, 94), 0);
}

TEST_F(CharacterConditions, TakingThePreviousCoverBackRollsItsChance)
{
    struct Previous
    {
        const char* name;
        vector3df previousAt;
        vector3df currentAt;
        std::int32_t draw;
        std::int32_t expected;
    };
    // In the first row the previous zone is 400 away, within 500 and nearer than the current one
    // at 450, and 49 is below the chance of 50. The last two rows draw 0, which would win, so the
    // distance is what refuses them: 501 is too far, and 400 is farther than the current zone's
    // 300.
    const std::vector<Previous> cases = {
        {"near, the roll below the chance", {0, 0, 400}, {0, 0, -450}, 49, 1},
        {"the roll at the chance", {0, 0, 400}, {0, 0, -450}, 50, 0},
        {"beyond 500", {0, 0, 501}, {0, 0, -600}, 0, 0},
        {"farther than the current zone", {0, 0, 400}, {0, 0, -300}, 0, 0},
    };
    for (const Previous& c : cases) {
        SCOPED_TRACE(c.name);
        Character* soldier = Soldier();
        // A soldier that takes any cover without weighing enemies.
        soldier->characterFlags |= 0x40000;
        soldier->GetCharacterRecord()->words[35] = 50;
        // Its cover search reaches 3000.
        soldier->GetCharacterRecord()->words[54] = 3000;
        CoverZone* previous = Zone(c.previousAt, 1);
        CoverZone* current = Zone(c.currentAt, 1);
        // The soldier really holds a slot in the current zone, so the test can see it given up.
        ASSERT_TRUE(current->TryOccupy(soldier));
        soldier->coverZone = current;
        soldier->previousCoverZone = previous;
        // Set beforehand so that clearing it on success is visible.
        soldier->lineFollowing = 1;
        gametest::ScriptedDraws draws({c.draw});
        EXPECT_EQ(Ask(soldier, 213), c.expected);
        // Success is one complete move: zone and linked object become the previous zone, line
        // following ends, the old slot is freed and the new one is taken. A refusal must leave
        // each of these as it was.
        EXPECT_EQ(soldier->coverZone, c.expected ? previous : current);
        EXPECT_EQ(soldier->GetLinkedObject(), c.expected ? previous : nullptr);
        EXPECT_EQ(soldier->lineFollowing, c.expected ? 0 : 1);
        EXPECT_EQ(current->FindSlot(soldier) >= 0, !c.expected);
        EXPECT_EQ(previous->FindSlot(soldier) >= 0, c.expected == 1);
        // Both zones are left without this soldier, whichever of them it ended up in.
        current->RemoveOccupant(soldier);
        previous->RemoveOccupant(soldier);
    }
}

// ---- Movement, reactions and the record's ranges.

TEST_F(CharacterConditions, StateFieldsAndTheRecordsRanges)
{
    // The player stands 1000 from the soldiers at the origin, so a range of 1001 includes it and
    // 999 does not.
    Character* player = level.AddPlayer({0, 0, 1000});
    Run({{"move order idle", [](Character& c) { c.moveOrderState = 0; }, 178, 1},
         {"move order not idle at -1", nullptr, 178, 0},
         {"pending reaction", [](Character& c) { c.pendingReaction = 3; }, 238, 3},
         {"directional reaction", [](Character& c) { c.pendingReaction = 11; }, 236, 1},
         {"death kind 4", [](Character& c) { c.deathKind = 4; }, 246, 1},
         {"death kind 5", [](Character& c) { c.deathKind = 5; }, 244, 1},
         {"bit 20", [](Character& c) { c.characterFlags = 1u << 20; }, 78, 1},
         {"bit 18", [](Character& c) { c.characterFlags = 1u << 18; }, 162, 1},
         {"sprint recovery", [](Character& c) { c.sprintRecovery = 1; }, 130, 1},
         {"sprint held", [](Character& c) { c.sprintHeld = 1; }, 130, 1},
         {"melee after the cooldown", [](Character& c) { c.meleeCooldown = 0; }, 268, 1},
         {"no melee while reloading", [](Character& c) {
              c.meleeCooldown = 0;
              c.pendingAction = 4;
          }, 268, 0},
         {"the player within the range",
          [](Character& c) { c.GetCharacterRecord()->words[60] = 1001; }, 332, 1},
         {"the player beyond the range",
          [](Character& c) { c.GetCharacterRecord()->words[60] = 999; }, 332, 0},
         {"beyond the range with the route closing in",
          [](Character& c) {
              // With a range of 500 the player is out of reach, so the route decides. Its points
              // are 900 and 200 from the player, both nearer than the soldier's 1000.
              c.GetCharacterRecord()->words[60] = 500;
              c.m_waypoints = {{0, 0, 100}, {0, 0, 800}};
          },
          334, 1},
         {"a route point farther from the player",
          [](Character& c) {
              // The first point is 1100 from the player, farther than the soldier itself, and that
              // one point is enough for 0.
              c.GetCharacterRecord()->words[60] = 500;
              c.m_waypoints = {{0, 0, -100}, {0, 0, 800}};
          },
          334, 0},
         {"the points before the route's index do not count",
          [](Character& c) {
              c.GetCharacterRecord()->words[60] = 500;
              c.m_waypoints = {{0, 0, -100}, {0, 0, 800}};
              // Index 1 skips the point at 1100, leaving the one at 200.
              c.m_waypointIndex = 1;
          },
          334, 1},
         {"the World's script result", [this](Character&) { level.world.m_scriptObjectValue = 9; }, 188, 9},
         {"no floor 150 ahead at the edge",
          [](Character& c) { c.m_position = {0, 0, 4900}; }, 223, 0},
         {"floor 150 behind at the edge",
          [](Character& c) { c.m_position = {0, 0, 4900}; }, 224, 1},
         {"weapon class", [this](Character& c) { Hand(&c, Weapon::kClassSniper); }, 356, Weapon::kClassSniper},
         {"half a clip",
          [this](Character& c) {
              Weapon* w = Hand(&c);
              // An odd capacity shows how half is judged: 15 of 31 still counts as half a clip and
              // 16 does not.
              w->m_descriptor.clipCapacity = 31;
              w->SetClipAmmo(15);
          },
          377, 1},
         {"more than half a clip",
          [this](Character& c) {
              Weapon* w = Hand(&c);
              w->m_descriptor.clipCapacity = 31;
              w->SetClipAmmo(16);
          },
          377, 0},
         {"the player's empty clip while sliding",
          [this](Character& c) {
              Hand(&c)->SetClipAmmo(0);
              c.characterFlags |= Character::kCharacterPlayer;
              c.sliding = 1;
          },
          375, 0}});
    // The player matters by standing in the level; this is the one place the test uses it by name.
    EXPECT_NE(player, nullptr);
}

TEST_F(CharacterConditions, ScriptEventsAndBurstsRollThroughTheGameSource)
{
    Character* soldier = Soldier();
    soldier->GetCharacterRecord()->words[69] = 40;
    soldier->scriptEventFlag = 1;
    // The chance is 40, so 39 wins. Winning consumes the event flag and starts the World's timer
    // at 10000.
    gametest::ScriptedDraws draws({39});
    EXPECT_EQ(Ask(soldier, 106), 1);
    EXPECT_EQ(soldier->scriptEventFlag, 0);
    EXPECT_EQ(level.world.m_timerB, 10000);
    // While the shared timer runs nothing is rolled, unless the chance is 100.
    draws.Set({0});
    EXPECT_EQ(Ask(soldier, 106), 0);
    EXPECT_EQ(draws.Remaining(), 1u);
    // The event flag is already used up and the timer still runs, so the chance of 100 alone
    // carries this answer.
    soldier->GetCharacterRecord()->words[69] = 100;
    EXPECT_EQ(Ask(soldier, 106), 1);
    level.world.m_timerB = 0;
    soldier->GetCharacterRecord()->words[69] = 40;
    draws.Set({40});
    EXPECT_EQ(Ask(soldier, 106), 0);
    // A lost roll does not start the timer; 40 is not below 40.
    EXPECT_EQ(level.world.m_timerB, 0);

    // Bursts: a rifle or sub-machine gun, a target, and an even roll.
    Hand(soldier, Weapon::kClassSmg);
    soldier->target = Soldier({0, 0, 500}, 1);
    // An even chance: 49 passes and 50 fails.
    draws.Set({49, 50});
    EXPECT_EQ(Ask(soldier, 103), 1);
    EXPECT_EQ(Ask(soldier, 103), 0);
    Hand(soldier, Weapon::kClassShotgun);
    // The class is checked before rolling, so the shotgun leaves the draw unused.
    draws.Set({0});
    EXPECT_EQ(Ask(soldier, 103), 0);
    EXPECT_EQ(draws.Remaining(), 1u);
}

TEST_F(CharacterConditions, ThePlayerSneakingUpBehind)
{
    Character* player = level.AddPlayer({0, 0, -400});
    Character* other = Soldier({2000, 0, 0}, 1);
    struct Sneak
    {
        const char* name;
        vector3df playerAt;
        bool flag;
        Character* tracked;
        std::int32_t expected;
    };
    // The limit behind the soldier lies between 400 and 600. Awareness of the player itself does
    // not spoil the sneaking, while awareness of someone else does.
    const std::vector<Sneak> cases = {
        {"behind, within 500", {0, 0, -400}, true, nullptr, 1},
        {"behind, beyond 500", {0, 0, -600}, true, nullptr, 0},
        {"in front", {0, 0, 400}, true, nullptr, 0},
        {"without the object's mark", {0, 0, -400}, false, nullptr, 0},
        {"while it tracks the player alone", {0, 0, -400}, true, player, 1},
        {"while it tracks someone else", {0, 0, -400}, true, other, 0},
    };
    for (const Sneak& c : cases) {
        SCOPED_TRACE(c.name);
        Character* soldier = Soldier();
        if (c.flag)
            soldier->m_flags |= 0x40000;
        // One player serves all rows and is moved before each ask.
        player->m_position = c.playerAt;
        AIAwareness awareness;
        awareness.SetOwner(soldier);
        soldier->awarenessManager = &awareness;
        if (c.tracked) {
            awareness.Track(c.tracked);
            awareness.SetAwareness(c.tracked, 2);
        }
        EXPECT_EQ(Ask(soldier, 264), c.expected);
        // The table is destroyed at the end of each pass, so the soldier has to let go of it here.
        soldier->awarenessManager = nullptr;
    }
}

TEST_F(CharacterConditions, TheNetworkRecordsActionCodeWhileNotFalling)
{
    // A humanoid's action code is bits 2 to 4 of its record's byte 8; each
    // of 381 to 388 asks one code, 384 the code 4.
    const std::vector<std::pair<std::int32_t, std::int32_t>> codes = {{381, 1}, {382, 2}, {383, 3}, {384, 4},
                                                                     {386, 5}, {387, 6}, {388, 7}};
    Character* soldier = Soldier();
    soldier->CreateNetworkState();
    // The loop writes into this record directly, so the test stops here if none was created.
    ASSERT_NE(soldier->m_networkState, nullptr);
    for (const auto& [id, code] : codes) {
        SCOPED_TRACE(id);
        soldier->m_stance = 0;
        // 0xE3 sets all bits outside 2 to 4, which the condition must ignore. Code 1 gives 0x04 |
        // 0xE3 = 0xE7, and bits 2 to 4 of that are 1 again.
        soldier->m_networkState[8] = static_cast<std::uint8_t>(code << 2 | 0xE3);
        EXPECT_EQ(Ask(soldier, id), 1);
        // Gives the next code, with 7 wrapping round to 1, so it differs from the one asked for
        // and still fits the three bits.
        soldier->m_networkState[8] = static_cast<std::uint8_t>((code % 7 + 1) << 2);
        EXPECT_EQ(Ask(soldier, id), 0);
        // The right code is written back first, so the stance alone turns the answer to 0.
        soldier->m_networkState[8] = static_cast<std::uint8_t>(code << 2);
        soldier->m_stance = 1;
        EXPECT_EQ(Ask(soldier, id), 0);
    }
    // Without a record there is no code.
    soldier->DestroyNetworkState();
    soldier->m_stance = 0;
    EXPECT_EQ(Ask(soldier, 381), 0);

    // A vehicle answers 384 with its switching bit (byte 9, bit 7), falling
    // or not.
    Character* vehicle = level.Join(gametest::MakeMachine("Jeep", 0, 0, &level.world));
    vehicle->m_type = GameObject::kTypeVehicle;
    vehicle->CreateNetworkState();
    vehicle->m_stance = 1;
    vehicle->m_networkState[9] = 0x80;
    EXPECT_EQ(Ask(vehicle, 384), 1);
    // 0x7F is every bit but the seventh, so no other bit of the byte may count as switching.
    vehicle->m_networkState[9] = 0x7F;
    EXPECT_EQ(Ask(vehicle, 384), 0);
    vehicle->DestroyNetworkState();
}

TEST_F(CharacterConditions, TheWeaponStateWaitsOnlyForANamedWeaponAnimation)
{
    Character* soldier = Soldier();
    Structs::CharacterWeaponState record;
    record.type = 26;
    // The state is built on the record's address, and the animation name is filled in afterwards,
    // so the record has to outlive the state.
    StateAutomat::State state(&record);
    // No weapon animation named: nothing to wait for.
    EXPECT_EQ(Ask(soldier, 27, &state), 1);
    char name[] = "shoot";
    record.weaponAnimation = name;
    // Named, but no weapon in hand.
    EXPECT_EQ(Ask(soldier, 27, &state), 1);
    Weapon* weapon = Hand(soldier);
    // The weapon needs a model of its own, because the expectation asks that model whether the
    // mixed slot is at its end.
    weapon->m_sceneObject = new SceneObject();
    weapon->m_runtimeFlags |= GameObject::kRuntimeOwnSceneObject;
    // The weapon's model plays nothing on the mixed slot: its end counts.
    EXPECT_EQ(Ask(soldier, 27, &state), weapon->m_sceneObject->IsAnimationAtEnd(g_slotMixed) ? 1 : 0);
    // The name is a local array declared after the record and so destroyed before it; the record
    // must not go on pointing to it.
    record.weaponAnimation = nullptr;
}

} // namespace
