#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "characters/Character.h"
#include "level/SceneObject.h"
#include "level/SceneRoom.h"
#include "records/Weapon.h"
#include "settings/GameSettings.h"
#include "support/RecordingSoundManager.h"
#include "support/LevelKitAnimations.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitCombat.h"
#include "support/LevelSceneFixture.h"
#include "support/LogFilterScope.h"
#include "support/ScriptedDraws.h"
#include "support/RecordingKinds.h"
#include "support/CallLog.h"
#include "weapons/Weapon.h"
#include "zanith/collada/animation/CSceneNodeAnimatorBlenderBase.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace {

using vector3df = zanith::core::vector3df;
using NodePtr = zanith::scene::ISceneNode::Ptr;

class CharacterBody : public ::testing::Test
{
protected:
    ~CharacterBody() override { level.Offline(); }

    // A bone node at an absolute place.
    zanith::scene::ISceneNode* Bone(const vector3df& at)
    {
        nodes.push_back(NodePtr(new zanith::scene::CEmptySceneNode(-1)));
        nodes.back()->setPosition(at);
        nodes.back()->updateAbsolutePosition();
        return nodes.back().get();
    }
    // A weapon whose record says whether it is one-handed.
    Weapon* MakeWeapon(Character* holder, bool oneHanded)
    {
        auto* record = new Structs::Weapon;
        record->oneHanded = oneHanded ? 1 : 0;
        weapons.push_back(std::make_unique<Weapon>(GameObject::kTypeWeapon, record, holder, nullptr));
        return weapons.back().get();
    }

    // A massless body that the default ray hits and that answers for owner.
    void OwnedCrate(const vector3df& at, GameObject* owner)
    {
        level.physicsObjects.push_back(std::make_unique<PhysicsObject>(-1, owner, level.physics.get(), -1));
        level.userData.push_back(std::make_unique<PhysicsUserData>(
            PhysicsUserData{PhysicsUserData::kGameObject, level.physicsObjects.back().get()}));
        const float position[3] = {at.X * 0.01f, at.Y * 0.01f, at.Z * 0.01f};
        level.bodies.push_back(gametest::BuildBoxSystem("Crate", position, 0.25f, 0.0f, 3, level.userData.back().get()));
        level.physics->AddToWorld(level.bodies.back().get());
    }

    gametest::LogFilterScope filters{false};
    gametest::CombatLevel level;
    std::vector<NodePtr> nodes;
    std::vector<std::unique_ptr<Weapon>> weapons;
};

// A new life drops what the hands held (a readied grenade too), forgets the
// targets and the fall, restores the stamina and the record's firing values,
// and keeps only the yaw of the rotation.
TEST_F(CharacterBody, CombatResetLeavesNoHeldObjectOrAction)
{
    Character* player = level.AddPlayer({0, 0, 0});
    Character* enemy = level.AddCharacter("Enemy", 2, {100, 0, 0});
    player->GetCharacterRecord()->words[Structs::Character::kBurstMax] = 700;
    player->GetCharacterRecord()->words[Structs::Character::kThreatWeight] = 40;
    player->pendingAction = 13;
    player->heldObject = enemy;
    player->target = enemy;
    player->meleeTarget = enemy;
    player->airborne = 1;
    player->fallStartHeight = 500.0f;
    player->stamina = 3.0f;
    player->staminaCooldown = 1200;
    player->slowMotionTime = 900;
    player->coverSlot = 2;
    player->aiMode = 5;
    player->m_activationRotation = vector3df(0.1f, 2.0f, 0.3f);
    player->m_rotation = vector3df(0.5f, 1.0f, -0.5f);
    CallLog::Clear();

    player->ResetCombatState();

    EXPECT_EQ(player->pendingAction, 0);
    EXPECT_EQ(player->heldObject, nullptr);
    EXPECT_EQ(player->target, nullptr);
    EXPECT_EQ(player->meleeTarget, nullptr);
    EXPECT_EQ(player->airborne, 0);
    EXPECT_EQ(player->fallStartHeight, 0.0f);
    EXPECT_EQ(player->health, 0.0f);
    EXPECT_EQ(player->stamina, 10000.0f);
    EXPECT_EQ(player->staminaCooldown, 0);
    EXPECT_EQ(player->slowMotionTime, 0);
    EXPECT_EQ(player->coverSlot, -1);
    EXPECT_EQ(player->aiMode, 0);
    EXPECT_EQ(player->burstTimer, 700);
    EXPECT_EQ(player->threatWeight, 40);
    EXPECT_EQ(player->m_rotation, vector3df(0.1f, 1.0f, 0.3f));
    EXPECT_EQ(gametest::LoggedCalls("SoundManager::StopSound"),
              (std::vector<std::string>{"SoundManager::StopSound 903 1000", "SoundManager::StopSound 904 1000"}));
}

// The last stand needs two weapons or more, the last one one-handed; the
// chance decides the health, and the timer comes from the record's range.
TEST_F(CharacterBody, LastStandHealthAndTimer)
{
    struct Case
    {
        const char* name;
        bool lastOneHanded;
        std::int32_t weaponCount;
        std::int32_t chance;
        std::int32_t timeMin;
        std::int32_t timeMax;
        float health;
        std::int32_t chanceAfter;
        std::int32_t timer;
    };
    // The draw is 1234: min + 1234 % (max - min).
    const Case cases[] = {
        {"chance 50", true, 2, 50, 1000, 3000, 1.0f, 0, 1000 + 1234 % 2000},
        {"chance -1", true, 2, -1, 1000, 3000, 100.0f, -1, 1000 + 1234 % 2000},
        {"chance 150", true, 3, 150, 1000, 3000, 50.0f, 150, 1000 + 1234 % 2000},
        {"min equals max", true, 2, 50, 3000, 3000, 1.0f, 0, 3000},
        {"last two-handed", false, 2, 50, 3000, 3000, 80.0f, 50, 0},
        {"one weapon", true, 1, 50, 3000, 3000, 80.0f, 50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gametest::ScriptedDraws draws{1234};
        Character* soldier = level.AddCharacter("Soldier", 2, {0, 0, 0});
        soldier->GetCharacterRecord()->words[Structs::Character::kRandomRangeMin] = c.timeMin;
        soldier->GetCharacterRecord()->words[Structs::Character::kRandomRangeMax] = c.timeMax;
        soldier->health = 80.0f;
        soldier->lastStandChance = c.chance;
        if (c.weaponCount == 1)
            gametest::GiveWeapons(soldier, {MakeWeapon(soldier, c.lastOneHanded)});
        else if (c.weaponCount == 2)
            gametest::GiveWeapons(soldier, {MakeWeapon(soldier, false), MakeWeapon(soldier, c.lastOneHanded)});
        else
            gametest::GiveWeapons(soldier, {MakeWeapon(soldier, false), MakeWeapon(soldier, false),
                                            MakeWeapon(soldier, c.lastOneHanded)});
        soldier->EnterLastStand();
        EXPECT_EQ(soldier->health, c.health);
        EXPECT_EQ(soldier->lastStandChance, c.chanceAfter);
        EXPECT_EQ(soldier->lastStandTimer, c.timer);
        EXPECT_EQ(soldier->pendingReaction, c.timer ? Character::kReactionLastStand : 0);
    }
}

// The phoneme names are the prefix + name + "_bsdb" in lower case; the
// neutral one plays once, the others loop, on the lip-sync track; an index
// from outside 0 to 9 is refused.
TEST_F(CharacterBody, PhonemesByNameAndLooping)
{
    Character* soldier = level.AddCharacter("Soldier", 2, {0, 0, 0});
    const std::vector<std::string> names = {"additive_phoneme-tp_additive_phoneme_neutral_bsdb",
                                            "additive_phoneme-tp_additive_phoneme_l_bsdb",
                                            "tp_additive_phoneme-tp_additive_phoneme_a_bsdb"};
    gametest::AnimationFolders folders;
    folders.Add("phonemes", names);
    folders.Mount();
    SceneObject model;
    model.SetAnimationSet("phonemes");
    SceneAnimationSet* set = model.GetAnimationSet();
    ASSERT_NE(set, nullptr);
    soldier->m_sceneObject = &model;
    soldier->LoadPhonemeAnimations();
    std::int32_t neutral = -1;
    std::int32_t l = -1;
    std::int32_t neutralClip = 0;
    std::int32_t lClip = 0;
    set->FindAnimation(names[0].c_str(), neutral, neutralClip);
    set->FindAnimation(names[1].c_str(), l, lClip);
    ASSERT_NE(neutral, -1);
    ASSERT_NE(l, -1);
    EXPECT_EQ(soldier->phonemeAnimations[0], model.GetAnimationIndex(neutral, neutralClip));
    EXPECT_EQ(soldier->phonemeAnimations[9], model.GetAnimationIndex(l, lClip));
    EXPECT_NE(soldier->phonemeAnimations[0], soldier->phonemeAnimations[9]);
    for (std::int32_t i = 1; i < 9; ++i)
        EXPECT_EQ(soldier->phonemeAnimations[i], -1) << i;

    // The phoneme plays in full over the blend tree's pair as well.
    model.CreateAnimationTree(true, false, false);
    ASSERT_TRUE(model.HasTreeBlender());
    auto* pair = dynamic_cast<zanith::collada::CSceneNodeAnimatorBlenderBase*>(model.m_animationTree->m_mixedBlender);
    ASSERT_NE(pair, nullptr);
    pair->setWeight(0, 0.25f);
    pair->setWeight(1, 0.5f);
    CallLog::Clear();
    soldier->PlayPhoneme(0);
    EXPECT_EQ(model.GetCurrentAnimation(), soldier->phonemeAnimations[0]);
    soldier->PlayPhoneme(9);
    EXPECT_EQ(model.GetCurrentAnimation(), soldier->phonemeAnimations[9]);
    EXPECT_EQ(pair->getWeight(0), 1.0f);
    EXPECT_EQ(pair->getWeight(1), 1.0f);

    AKLogger::SetCategoryEnabled(AKLP_GENERAL, true);
    CallLog::Clear();
    gametest::ConsoleCapture console;
    soldier->PlayPhoneme(10);
    soldier->PlayPhoneme(-1);
    EXPECT_EQ(console.Take(), "Character::PlayPhoneme: phoneme 10 out of range\n"
                              "Character::PlayPhoneme: phoneme -1 out of range\n");
    soldier->m_sceneObject = nullptr;

    // The record's animation prefix comes first, lower-cased with the rest.
    Character* prefixed = level.Join(gametest::ConstructCharacter("Prefixed", {}, 0, GameObject::kTypeCharacter,
                                                                  nullptr, &level.world, "", "TP_"));
    prefixed->m_sceneObject = &model;
    prefixed->LoadPhonemeAnimations();
    std::int32_t a = -1;
    std::int32_t aClip = 0;
    set->FindAnimation(names[2].c_str(), a, aClip);
    ASSERT_NE(a, -1);
    EXPECT_EQ(prefixed->phonemeAnimations[1], model.GetAnimationIndex(a, aClip));
    EXPECT_EQ(prefixed->phonemeAnimations[0], -1);
    prefixed->m_sceneObject = nullptr;
}

// Standing up needs crouching allowed and a crouch; only the player's makes
// the sound.
TEST_F(CharacterBody, StandUpSoundForThePlayerOnly)
{
    Character* player = level.AddPlayer({0, 0, 0});
    Character* soldier = level.AddCharacter("Soldier", 2, {100, 0, 0});
    gametest::RecordingSoundManager* sounds = &gametest::RecordingSoundManager::Get();
    sounds->plays.clear();
    for (Character* c : {player, soldier}) {
        c->crouched = 1;
        c->StandUp();
        EXPECT_EQ(c->crouched, 0);
        EXPECT_EQ(c->crouchChanged, 1);
    }
    ASSERT_EQ(sounds->plays.size(), 1u);
    EXPECT_EQ(sounds->plays[0].soundId, Character::kSoundStandUp);
    player->crouched = 1;
    player->crouchChanged = 0;
    player->crouchAllowed = 0;
    player->StandUp();
    EXPECT_EQ(player->crouched, 1);
    EXPECT_EQ(player->crouchChanged, 0);
    sounds->plays.clear();
}

// The eyes: the active camera for a character with arms, else 10 units
// along the head's first axis; the sight point of a character without head
// is its box centre (the top in a match), the crouching player's 50 lower.
TEST_F(CharacterBody, EyeAndSightPoints)
{
    Character* soldier = level.AddCharacter("Soldier", 2, {0, 0, 0});
    // A head turned a quarter about y: its first axis runs along -z.
    zanith::scene::ISceneNode* head = Bone({100, 170, 50});
    zanith::core::quaternion turn;
    turn.fromAngleAxis(1.5707963f, {0, 1, 0});
    head->setRotation(turn);
    head->updateAbsolutePosition();
    soldier->headBone = head;
    const zanith::core::CMatrix4& m = head->getAbsoluteTransformation();
    const vector3df eye = soldier->GetEyePosition();
    EXPECT_NEAR(eye.X, 100.0f + 10.0f * m[0], 1e-4f);
    EXPECT_NEAR(eye.Y, 170.0f + 10.0f * m[1], 1e-4f);
    EXPECT_NEAR(eye.Z, 50.0f + 10.0f * m[2], 1e-4f);
    EXPECT_NEAR((eye - vector3df(100, 170, 50)).getLength(), 10.0f, 1e-4f);
    EXPECT_GT(std::fabs(m[2]), 0.99f);

    Character* player = level.AddPlayer({0, 0, 0});
    EXPECT_EQ(player->GetEyePosition(), vector3df(0, 0, 0));
    gametest::PlaceCamera(level.rooms.scene, {5, 93.5f, -7});
    EXPECT_EQ(player->GetEyePosition(), vector3df(5, 93.5f, -7));
    EXPECT_EQ(soldier->GetEyePosition(), eye);
    gametest::RemoveCamera(level.rooms.scene);

    Character* drone = level.AddCharacter("Drone", 2, {0, 0, 0});
    drone->headBone = nullptr;
    drone->m_position = vector3df(10, 0, 20);
    drone->m_localBox = zanith::core::aabbox3df(-50, -20, -50, 50, 80, 50);
    EXPECT_EQ(soldier->GetSightPoint(drone), vector3df(10, 30, 20));
    level.Network(true);
    EXPECT_EQ(soldier->GetSightPoint(drone), vector3df(10, 80, 20));
    level.Offline();

    player->m_position = vector3df(0, 93.5f, 0);
    EXPECT_EQ(soldier->GetSightPoint(player), vector3df(0, 93.5f, 0));
    player->crouched = 1;
    EXPECT_EQ(soldier->GetSightPoint(player), vector3df(0, 43.5f, 0));
    soldier->crouched = 1;
    EXPECT_EQ(player->GetSightPoint(soldier), soldier->m_position);
}

// A ray that hits nothing is clear; a hit object is clear only when it is
// the target; a wall never. The visibility level is 2 - i for the first
// clear sample i, and that sample's cache goes to the later ones.
TEST_F(CharacterBody, LineOfSightAndVisibilityLevel)
{
    Character* watcher = level.AddCharacter("Watcher", 1, {0, 0, 0});
    Character* target = level.AddCharacter("Target", 2, {0, 0, 500});
    Character* other = level.AddCharacter("Other", 2, {0, 0, -500});
    OwnedCrate({0, 0, 500}, target);
    OwnedCrate({0, 0, -500}, other);
    level.AddWall({200, -100, -100}, {220, 100, 100});

    const vector3df origin(0, 0, 0);
    const vector3df toTarget(0, 0, 1000);
    const vector3df toOther(0, 0, -1000);
    const vector3df toWall(1000, 0, 0);
    const vector3df toNothing(0, 1000, 0);
    EXPECT_TRUE(watcher->HasLineOfSight(target, toTarget, origin, nullptr));
    EXPECT_FALSE(watcher->HasLineOfSight(target, toOther, origin, nullptr));
    EXPECT_FALSE(watcher->HasLineOfSight(nullptr, toTarget, origin, nullptr));
    EXPECT_FALSE(watcher->HasLineOfSight(target, toWall, origin, nullptr));
    EXPECT_TRUE(watcher->HasLineOfSight(target, toNothing, origin, nullptr));
    EXPECT_TRUE(watcher->HasLineOfSight(nullptr, toNothing, origin, nullptr));
    // The object form looks from the eye at the object's position.
    Character* hidden = level.AddCharacter("Hidden", 2, {400, 0, 0});
    OwnedCrate({400, 0, 0}, hidden);
    EXPECT_TRUE(watcher->HasLineOfSight(target));
    EXPECT_FALSE(watcher->HasLineOfSight(hidden));
    EXPECT_FALSE(watcher->HasLineOfSight(nullptr));

    RayCastCache caches[3];
    caches[1].recastPeriod = 7;
    const vector3df samples[3] = {toWall, toTarget, toOther};
    EXPECT_EQ(watcher->GetVisibilityLevel(target, samples, 3, origin, caches), 1);
    EXPECT_EQ(caches[2].recastPeriod, 7);
    EXPECT_NE(caches[0].recastPeriod, 7);
    const vector3df blocked[2] = {toWall, toOther};
    EXPECT_EQ(watcher->GetVisibilityLevel(target, blocked, 2, origin, nullptr), 0);
    EXPECT_EQ(watcher->GetVisibilityLevel(target, samples, 0, origin, nullptr), 0);
    const vector3df first[1] = {toTarget};
    EXPECT_EQ(watcher->GetVisibilityLevel(target, first, 1, origin, nullptr), 2);
    target->m_flags &= ~GameObject::kFlagFlashBlindable;
    EXPECT_EQ(watcher->GetVisibilityLevel(target, first, 1, origin, nullptr), 0);
}

// The legs' box spans the spine and both legs as they are drawn: each calf
// and foot joint with the leg's half width about it, so that a shot on the
// outer side of a leg, or on the hips beside them, lands in it. Any missing
// bone, or a non-humanoid, leaves it invalid.
TEST_F(CharacterBody, LegsScreenRectCoversTheLegsAsDrawn)
{
    Character* soldier = level.AddCharacter("Soldier", 2, {0, 0, 0});
    soldier->spineBone = Bone({0, 110, 0});
    soldier->leftFootBone = Bone({12, 5, 0});
    soldier->rightFootBone = Bone({-12, 5, 0});
    soldier->leftCalfBone = Bone({12, 45, 0});
    soldier->rightCalfBone = Bone({-12, 45, 0});
    // Seen from the front: screen x = 500 + x, screen y = 400 - y.
    level.rooms.scene.m_projection = [&](const vector3df& p, std::int32_t& x, std::int32_t& y) {
        x = 500 + static_cast<std::int32_t>(p.X);
        y = 400 - static_cast<std::int32_t>(p.Y);
        return true;
    };
    Character::ScreenRect rect;
    ASSERT_TRUE(soldier->GetLegsScreenRect(rect));
    EXPECT_EQ(rect.valid, 1);
    const float reach = 12.0f + Character::kLegHalfWidth;
    EXPECT_EQ(rect.minX, 500.0f - reach);
    EXPECT_EQ(rect.maxX, 500.0f + reach);
    EXPECT_EQ(rect.minY, 400.0f - 110.0f);
    EXPECT_EQ(rect.maxY, 400.0f - 5.0f);

    vector3df right;
    vector3df left;
    ASSERT_TRUE(soldier->GetCalfPositions(right, left));
    EXPECT_EQ(right, vector3df(-12, 45, 0));
    EXPECT_EQ(left, vector3df(12, 45, 0));
    ASSERT_TRUE(soldier->GetFootPositions(right, left));
    EXPECT_EQ(right, vector3df(-12, 5, 0));

    // Behind the camera: no box.
    level.rooms.scene.m_projection = [](const vector3df&, std::int32_t&, std::int32_t&) { return false; };
    EXPECT_FALSE(soldier->GetLegsScreenRect(rect));
    EXPECT_EQ(rect.valid, 0);
    level.rooms.scene.m_projection = nullptr;
    soldier->leftCalfBone = nullptr;
    EXPECT_FALSE(soldier->GetLegsScreenRect(rect));
    EXPECT_EQ(rect.valid, 0);
    EXPECT_FALSE(soldier->GetCalfPositions(right, left));
    soldier->leftCalfBone = Bone({12, 45, 0});
    soldier->headBone = nullptr;
    EXPECT_FALSE(soldier->GetLegsScreenRect(rect));
}

// Blood needs the character's bleed flag, a free spray of the kind and the
// blood option; a body shot lands within 20 units of the aim point, a head
// shot one unit to the side of the eyes; a spray outside the view stays
// hidden.
TEST_F(CharacterBody, BloodSprayPlacementAndView)
{
    Character* soldier = level.AddCharacter("Soldier", 2, {0, 170, 0});
    level.AddPool(Character::kMetatypeBloodHead, 1, "Head");
    level.AddPool(Character::kMetatypeBloodBody, 1, "Body");
    CallLog::Clear();
    soldier->SpawnBloodSpray(true);
    EXPECT_TRUE(gametest::LoggedCalls("Reset").empty());

    soldier->characterFlags |= Character::kCharacterBleeds;
    level.settings.blood = false;
    soldier->SpawnBloodSpray(true);
    EXPECT_TRUE(gametest::LoggedCalls("Reset").empty());
    level.settings.blood = true;

    soldier->m_rotation.Y = 0.0f;
    soldier->SpawnBloodSpray(true);
    EXPECT_EQ(gametest::LoggedCalls("Reset"), std::vector<std::string>{"Reset Head1"});
    GameObject* head = level.world.GetFreeObjectOfMetatype(Character::kMetatypeBloodHead);
    EXPECT_EQ(head, nullptr);

    struct Case
    {
        std::int32_t side;
        std::int32_t up;
        float x;
        float y;
    };
    // r = draw % 40 - 20 along (sin(yaw + pi/2), cos(yaw + pi/2)), yaw 0: +x.
    const Case cases[] = {{0, 39, -20.0f, 19.0f}, {39, 0, 19.0f, -20.0f}, {20, 20, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        level.AddPool(Character::kMetatypeBloodBody, 1, "Spray" + std::to_string(c.side));
        gametest::ScriptedDraws draws{c.side, c.up};
        GameObject* spray = level.world.GetFreeObjectOfMetatype(Character::kMetatypeBloodBody);
        ASSERT_NE(spray, nullptr);
        soldier->SpawnBloodSpray(false);
        vector3df aim;
        Character::GetAimPoint(aim, soldier);
        const vector3df at = spray->GetPosition() - aim;
        EXPECT_NEAR(at.X, c.x, 1e-4f);
        EXPECT_NEAR(at.Y, c.y, 1e-4f);
        EXPECT_NEAR(at.Z, 0.0f, 1e-4f);
        EXPECT_FALSE(spray->IsInactive());
    }

    // The camera at the origin looks along +z: a spray behind it is hidden.
    gametest::PlaceCamera(level.rooms.scene, {0, 170, 100});
    level.AddPool(Character::kMetatypeBloodHead, 1, "Behind");
    CallLog::Clear();
    soldier->SpawnBloodSpray(true);
    EXPECT_TRUE(gametest::LoggedCalls("Reset").empty());
    gametest::RemoveCamera(level.rooms.scene);
}

// An impact takes a free effect, else recycles the one activated longest
// ago; it sits one unit off the hit along the triangle's normal and joins
// the room once.
TEST_F(CharacterBody, ImpactEffectRecyclesAndJoinsTheRoomOnce)
{
    Character* shooter = level.AddCharacter("Shooter", 1, {0, 0, 0});
    SceneRoom* room = level.rooms.AddRoom({-1000, -1000, -1000}, {1000, 1000, 1000});
    level.AddPool(500, 1, "Spark");
    RayCastResult hit;
    hit.hitPoint[0] = 10;
    hit.hitPoint[1] = 20;
    hit.hitPoint[2] = 30;
    // A floor triangle: its normal is +y or -y by the winding.
    const float triangle[9] = {0, 0, 0, 0, 0, 1, 1, 0, 0};
    std::copy(triangle, triangle + 9, hit.triangle);
    shooter->SpawnImpactEffect(500, room, hit);
    GameObject* spark = static_cast<GameObject*>(room->GetFirstObject());
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->GetPosition(), vector3df(10, 21, 30));
    EXPECT_EQ(spark->GetRoom(), room);

    // None free: the same one, deactivated first, placed again; still once
    // in the room.
    spark->m_activationTime = 1;
    CallLog::Clear();
    hit.hitPoint[1] = 40;
    shooter->SpawnImpactEffect(500, room, hit);
    EXPECT_EQ(spark->GetPosition(), vector3df(10, 41, 30));
    EXPECT_EQ(room->GetFirstObject(), spark);
    EXPECT_EQ(gametest::LoggedCalls("Reset"), std::vector<std::string>{"Reset Spark1"});

    // A degenerate triangle leaves the normal zero: the hit point itself.
    std::fill(hit.triangle, hit.triangle + 9, 0.0f);
    shooter->SpawnImpactEffect(500, room, hit);
    EXPECT_EQ(spark->GetPosition(), vector3df(10, 40, 30));
}

// Gore needs a model, a limb table and the option; a severed limb counts
// only where gore shows. The spine takes the aim rotation past 0.01 rad.
// A limb record resolves its bone names to the model's nodes.
TEST_F(CharacterBody, GoreSpineAndLimbRecords)
{
    Character* soldier = level.AddCharacter("Soldier", 2, {0, 0, 0});
    SceneObject model;
    Character::Limb limbs[Character::kLimbCount];
    EXPECT_FALSE(soldier->CanShowGore());
    soldier->m_sceneObject = &model;
    EXPECT_FALSE(soldier->CanShowGore());
    soldier->limbTable = limbs;
    EXPECT_TRUE(soldier->CanShowGore());
    EXPECT_FALSE(soldier->HasSeveredLimb());
    limbs[3].severed = true;
    EXPECT_TRUE(soldier->HasSeveredLimb());
    level.settings.gore = false;
    EXPECT_FALSE(soldier->CanShowGore());
    EXPECT_FALSE(soldier->HasSeveredLimb());
    level.settings.gore = true;
    soldier->limbTable = nullptr;
    soldier->m_sceneObject = nullptr;

    zanith::scene::ISceneNode* pivot = Bone({0, 0, 0});
    soldier->upperSpineBone = pivot;
    zanith::core::quaternion bend;
    bend.fromAngleAxis(0.3f, {1, 0, 0});
    soldier->spineRotation = bend;
    soldier->aimPitch = 0.01f;
    soldier->aimYaw = -0.01f;
    soldier->ApplySpineRotation();
    EXPECT_EQ(pivot->getRotation(), zanith::core::quaternion());
    soldier->aimYaw = -0.02f;
    soldier->ApplySpineRotation();
    EXPECT_EQ(pivot->getRotation(), bend);

    NodePtr root(new zanith::scene::CEmptySceneNode(-1));
    NodePtr arm(new zanith::scene::CEmptySceneNode(-1));
    arm->setName("Bip01 L UpperArm");
    root->addChild(arm);
    Character::LimbRecord limb = Character::kLimbRecords[0];
    limb.cutCount = 2;
    limb.cutBones[0] = "Bip01 L UpperArm";
    limb.cutBones[1] = "Missing";
    limb.keptCount = 0;
    Character::ResolvedLimbRecord resolved;
    Character::ResolveLimbRecord(resolved, limb, root.get());
    EXPECT_EQ(resolved.record.cutCount, 2);
    EXPECT_EQ(resolved.cutBones[0], arm.get());
    EXPECT_EQ(resolved.cutBones[1], nullptr);
    EXPECT_EQ(resolved.keptBones[0], nullptr);
}

} // namespace
