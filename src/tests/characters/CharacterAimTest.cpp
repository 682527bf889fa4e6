/*
 * Tests how a character turns its upper body and its head toward something. UpdateAim derives
 * pitch and yaw from a target, from bytes of network state or from an idle sweep, eases toward
 * them and applies them to a pivot bone on top of its animated rotation. UpdateLookAt turns a
 * separate look direction at a limited rate and passes it to the model's animator. The fixtures
 * build characters with hand-made bones, so each test sets positions or bytes, runs one update and
 * compares the angles. Many calls pass 200 ms, because 200 x 0.006 exceeds 1 and the easing then
 * arrives in a single step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "characters/Character.h"
#include "level/SceneObject.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitCombat.h"
#include "support/LevelKitLifecycle.h"
#include "support/LogFilterScope.h"
#include "zanith/core/CMatrix4.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace {

using vector3df = zanith::core::vector3df;
using quaternion = zanith::core::quaternion;
using zanith::core::CMatrix4;
using gametest::kPi;

// Makes soldiers and machines that have an aim pivot but, until a test adds one, no model. The
// pivots are owned here and the characters hold plain pointers to them, so a character must not be
// updated after the fixture's members are gone.
class CharacterAim : public ::testing::Test
{
protected:
    // The character gets an aim pivot whose animated rotation is identity.
    void GivePivot(Character* c)
    {
        // The list owns the node and the character receives the bare pointer. When the vector
        // grows it moves the handles, not the nodes, so bones given out earlier remain valid.
        pivots.push_back(zanith::scene::ISceneNode::Ptr(new zanith::scene::CEmptySceneNode(-1)));
        c->upperSpineBone = pivots.back().get();
    }
    Character* Soldier()
    {
        Character* c = level.Join(gametest::ConstructCharacter("Soldier", {}, 0, GameObject::kTypeCharacter, nullptr,
                                                               &level.world));
        gametest::PrepareCharacter(c);
        GivePivot(c);
        return c;
    }
    Character* Machine(std::int32_t metatype, std::uint32_t recordFlags = 0)
    {
        Character* c = level.Join(gametest::MakeMachine("Drone", recordFlags, metatype, &level.world));
        GivePivot(c);
        return c;
    }
    // Runs before the members are destroyed, so the network state that a test switched on is ended
    // while the level still exists.
    ~CharacterAim() override { level.Offline(); }

    gametest::LogFilterScope filters{false};
    gametest::CombatLevel level;
    std::vector<zanith::scene::ISceneNode::Ptr> pivots;
};

TEST_F(CharacterAim, NetworkPitchNibbleAndVehicleYawByte)
{
    struct Case
    {
        std::uint8_t nibble;
        float pitch;
    };
    // (nibble x 10 - 80) degrees, held to [-80, 70].
    const Case pitches[] = {{15, 1.2217305f}, {0, -1.3962634f}, {8, 0.0f}, {9, 0.17453292f}};
    for (const Case& c : pitches) {
        SCOPED_TRACE(static_cast<int>(c.nibble));
        Character* remote = Soldier();
        remote->m_flags |= GameObject::kFlagHumanControlled;
        remote->CreateNetworkState();
        // The upper four bits are all set, so an update that read the whole byte instead of its
        // lower half would miss the expected pitch.
        remote->m_networkState[7] = static_cast<std::uint8_t>(0xF0 | c.nibble);
        remote->UpdateAim(200);
        // Nibble 15 gives 15 x 10 - 80 = 70 degrees, or 1.2217 radians, and nibble 9 gives 10
        // degrees. Each case uses a new character, so the easing starts from 0.
        EXPECT_NEAR(remote->aimPitch, c.pitch, 1e-6f);
        EXPECT_EQ(remote->aimYaw, 0.0f);
    }
    Character* falling = Soldier();
    falling->m_flags |= GameObject::kFlagHumanControlled;
    falling->CreateNetworkState();
    falling->m_networkState[7] = 15;
    // With this stance the nibble is ignored: 15 would otherwise raise the pitch to 70 degrees.
    falling->m_stance = 1;
    falling->UpdateAim(200);
    EXPECT_EQ(falling->aimPitch, 0.0f);

    level.Network(false);
    struct YawCase
    {
        std::uint8_t byte;
        float yaw;
    };
    const YawCase yaws[] = {{0, -kPi}, {255, kPi}};
    for (const YawCase& c : yaws) {
        SCOPED_TRACE(static_cast<int>(c.byte));
        Character* vehicle = Machine(0, Character::kCharacterVehicleLayer);
        vehicle->m_flags |= GameObject::kFlagRemotePlayer;
        vehicle->CreateNetworkState();
        vehicle->m_networkState[8] = c.byte;
        vehicle->UpdateAim(200);
        // The byte spans a full turn from -pi to pi. Both ends are the same heading and may come
        // out with either sign, so the magnitude is compared.
        EXPECT_NEAR(std::fabs(vehicle->aimYaw), kPi, 1e-5f);
        EXPECT_EQ(vehicle->aimPitch, 0.0f);
    }
}

TEST_F(CharacterAim, TargetAnglesAreLimitedAndEased)
{
    Character* target = Soldier();
    struct Case
    {
        const char* name;
        std::int32_t metatype;
        bool humanoid;
        bool aimEnabled;
        vector3df at;
        std::int32_t dt;
        float pitch;
        float yaw;
    };
    // Yaw 0 faces +z; a target at +x lies a quarter turn to one side.
    const Case cases[] = {
        {"humanoid up and ahead", 0, true, true, {0, 100, 100}, 200, kPi / 4, 0.0f},
        {"humanoid yaw held to 60 degrees", 0, true, true, {-100, 0, 0}, 200, 0.0f, kPi / 3},
        {"humanoid without aim keeps yaw 0", 0, true, false, {-100, 0, 0}, 200, 0.0f, 0.0f},
        {"ground drone turns all the way", 1324, false, true, {-100, 0, 0}, 200, 0.0f, kPi / 2},
        {"hover drone held to 60 degrees", 1375, false, true, {-100, 0, 0}, 200, 0.0f, kPi / 3},
        {"eased by dt x 0.006", 0, true, true, {0, 100, 100}, 100, 0.6f * kPi / 4, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh aimer starts at angle 0, which the eased case needs: 100 x 0.006 = 0.6 of the
        // way to pi / 4 in one update.
        Character* aimer = c.humanoid ? Soldier() : Machine(c.metatype);
        aimer->aimEnabled = c.aimEnabled ? 1 : 0;
        aimer->target = target;
        target->m_position = c.at;
        aimer->UpdateAim(c.dt);
        // The machines in the table keep a pitch of 0; for them the pivot turns in yaw alone.
        EXPECT_NEAR(aimer->aimPitch, c.humanoid ? c.pitch : 0.0f, 1e-5f);
        EXPECT_NEAR(std::fabs(aimer->aimYaw), c.yaw, 1e-5f);
    }
}

TEST_F(CharacterAim, DronesSweepWithoutATarget)
{
    Character* hover = Machine(1375);
    hover->aimEnabled = 1;
    // With the flag at 0 the yaw falls, with 1 it rises. The sweep target moves by 0.45 for 100 ms
    // and by 0.9 for 200 ms.
    hover->sweepReverse = 0;
    hover->aimYaw = 1.3f;
    // Sweep target 1.3 - 0.45; eased by min(100 x 0.006, 1) = 0.6.
    hover->UpdateAim(100);
    EXPECT_NEAR(hover->aimYaw, 1.3f - 0.6f * 0.45f, 1e-5f);
    EXPECT_EQ(hover->sweepReverse, 0);
    hover->sweepReverse = 1;
    hover->aimYaw = 1.3f;
    // 1.3 + 0.9 leaves [-pi/2, pi/2]: the sweep turns back.
    hover->UpdateAim(200);
    // The yaw still takes the full step past the limit, 1.3 + 0.9 = 2.2. What changes is the
    // direction, so the next update would lead back.
    EXPECT_NEAR(hover->aimYaw, 2.2f, 1e-5f);
    EXPECT_EQ(hover->sweepReverse, 0);

    Character* sentry = Machine(1324);
    sentry->aimEnabled = 1;
    sentry->sweepReverse = 1;
    sentry->aimYaw = 3.0f;
    sentry->UpdateAim(200);
    // This metatype may turn right round: 3.0 + 0.9 = 3.9 passes pi and is wrapped by a full turn
    // to about -2.38.
    EXPECT_NEAR(sentry->aimYaw, 3.9f - 2 * kPi, 1e-5f);

    Character* thrown = Machine(470);
    thrown->aimEnabled = 1;
    thrown->aimYaw = 0.5f;
    thrown->UpdateAim(200);
    // For this metatype there is no sweep; the yaw eases back to 0, here in one step.
    EXPECT_EQ(thrown->aimYaw, 0.0f);
}

TEST_F(CharacterAim, ThePivotTurnsEulerFirstAboveTheThreshold)
{
    Character* target = Soldier();
    // Deliberately not the identity, so that a pivot which lost its animated pose, or combined the
    // two rotations in the wrong order, would be noticed.
    const quaternion animated(0.2f, 0.1f, 0.0f);
    struct Case
    {
        const char* name;
        bool humanoid;
        vector3df at;
        quaternion expected;
    };
    const float pitch = kPi / 4;
    const float yaw = kPi / 3;
    // A humanoid spreads half the pitch over each of two axes and takes yaw about a third, while a
    // drone yaws about a single one. The last target is 0.5 aside at 100 ahead, about 0.005
    // radians, too little to turn the pivot at all.
    const Case cases[] = {
        {"humanoid pitch", true, {0, 100, 100}, quaternion(0.0f, -pitch / 2, -pitch / 2) * animated},
        {"humanoid yaw", true, {-100, 0, 0}, quaternion(-yaw, 0.0f, 0.0f) * animated},
        {"drone yaw", false, {-100, 0, 0}, quaternion(0.0f, -kPi / 2, 0.0f) * animated},
        {"below the threshold", true, {0.5f, 0.0f, 100}, animated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Character* aimer = c.humanoid ? Soldier() : Machine(1324);
        aimer->aimEnabled = 1;
        aimer->target = target;
        target->m_position = c.at;
        // UpdateAim takes whatever rotation the pivot holds as the animated pose, so the pose has
        // to be in place before the call.
        aimer->upperSpineBone->setRotation(animated);
        aimer->UpdateAim(200);
        // The pose from before the aim is kept unchanged in spineRotation, while the bone itself
        // carries the combined rotation.
        EXPECT_EQ(aimer->spineRotation, animated);
        EXPECT_TRUE(aimer->upperSpineBone->getRotation().equals(c.expected, 1e-5f));
    }
    // No pivot, or the aim-free clip playing: nothing moves.
    Character* none = Soldier();
    none->upperSpineBone = nullptr;
    none->target = target;
    none->UpdateAim(200);
    EXPECT_EQ(none->aimPitch, 0.0f);
}

TEST_F(CharacterAim, ANetworkHumanoidsSpineBendsAboutItsLateralAxis)
{
    // The animated pivot: turned and placed; the pitch nibble 0 gives -80
    // degrees at once (dt 200), half of it bends the spine.
    const quaternion animated(0.3f, -0.4f, 0.2f);
    const vector3df place(10.0f, 20.0f, 30.0f);
    const float pitch = -1.3962634f;
    // Several facings are tried because the bend axis turns with them: (1, 0, 0) at yaw 0, but (0,
    // 0, 1) at a quarter turn.
    for (const float yaw : {0.0f, kPi / 2, -2.0f}) {
        SCOPED_TRACE(yaw);
        Character* remote = Soldier();
        remote->m_flags |= GameObject::kFlagHumanControlled;
        remote->CreateNetworkState();
        remote->m_networkState[7] = 0;
        remote->m_rotation.Y = yaw;
        // The facing, not the body yaw, gives the axis.
        remote->bodyYaw = yaw + 1.0f;
        remote->upperSpineBone->setRotation(animated);
        remote->upperSpineBone->setPosition(place);
        remote->UpdateAim(200);
        // Fatal, because the expected bend below is worked out from this pitch: half of -80
        // degrees with the sign turned, so 40 degrees about the lateral axis.
        ASSERT_NEAR(remote->aimPitch, pitch, 1e-6f);

        quaternion bend;
        bend.fromAngleAxis(-pitch / 2, vector3df(std::cos(yaw), 0.0f, std::sin(yaw)));
        // The test does not refresh the node, so UpdateAim must leave the absolute matrix up to
        // date for whoever reads bone positions later in the frame.
        const CMatrix4& absolute = remote->upperSpineBone->getAbsoluteTransformation();
        EXPECT_TRUE(absolute.getTranslation().equals(place, 1e-4f));
        // Three unit axes together fix the whole rotation, so an error about any one axis shows
        // up.
        for (const vector3df& v : {vector3df(1, 0, 0), vector3df(0, 1, 0), vector3df(0, 0, 1)})
            EXPECT_TRUE(absolute.rotateVect(v).equals((bend * animated) * v, 1e-5f));
        // The lateral axis itself is not moved by the bend.
        const vector3df lateral(std::cos(yaw), 0.0f, std::sin(yaw));
        EXPECT_TRUE((bend * lateral).equals(lateral, 1e-6f));
    }
}

TEST_F(CharacterAim, BonesAreFoundByNameAndTheLimbTableFollows)
{
    struct Case
    {
        const char* name;
        std::int32_t metatype;
        bool humanoid;
        const char* pivot;
    };
    const Case cases[] = {
        {"humanoid", 0, true, "Bip01_Spine1"},
        {"ground drone", 1324, false, "Turret"},
        {"hover drone", 1375, false, "Gun_Rotation"},
        {"thrown turret keeps its pivot", 470, false, nullptr},
    };
    const char* const bones[] = {"Bip01_Head",   "Bip01_Neck",   "Bip01_R_UpperArm", "Bip01_L_UpperArm",
                                 "Bip01_R_Calf", "Bip01_L_Calf", "Bip01_R_Foot",     "Bip01_L_Foot",
                                 "Bip01_Spine",  "Bip01_Spine1", "Turret",           "Gun_Rotation",
                                 "Bip01_L_Forearm", "Bip01_R_Forearm"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Character* character = c.humanoid ? Soldier() : Machine(c.metatype);
        // Remembered before the search, because the thrown turret must come out with the very
        // pivot it went in with, although the model also has bones that suit the others.
        zanith::scene::ISceneNode* loaded = character->upperSpineBone;
        character->m_sceneObject = new SceneObject();
        // Marks the new model as the character's own; the test itself never deletes it.
        character->m_runtimeFlags |= GameObject::kRuntimeOwnSceneObject;
        std::map<std::string, zanith::scene::ISceneNode*> nodes;
        // The machines get no head bone, so the same loop also covers a bone that is missing:
        // headBone must then be null. The names are compared as strings because comparing the
        // pointers would not compare the text.
        for (const char* bone : bones)
            if (c.humanoid || std::string(bone) != "Bip01_Head")
                nodes[bone] = gametest::LifecycleLevel::AddNode(character, bone);
        Character::Limb limbs[Character::kLimbCount];
        // The table is a local array, so it has to be taken away again at the end of each round,
        // before the array goes out of scope.
        character->limbTable = limbs;
        character->FindBones();
        EXPECT_EQ(character->headBone, c.humanoid ? nodes["Bip01_Head"] : nullptr);
        EXPECT_EQ(character->neckBone, nodes["Bip01_Neck"]);
        EXPECT_EQ(character->rightUpperArmBone, nodes["Bip01_R_UpperArm"]);
        EXPECT_EQ(character->leftUpperArmBone, nodes["Bip01_L_UpperArm"]);
        EXPECT_EQ(character->rightCalfBone, nodes["Bip01_R_Calf"]);
        EXPECT_EQ(character->leftCalfBone, nodes["Bip01_L_Calf"]);
        EXPECT_EQ(character->rightFootBone, nodes["Bip01_R_Foot"]);
        EXPECT_EQ(character->leftFootBone, nodes["Bip01_L_Foot"]);
        EXPECT_EQ(character->spineBone, nodes["Bip01_Spine"]);
        // The pivot depends on the kind of character: the second spine bone, the turret or the gun
        // mount. With no name in the table the earlier pivot is expected.
        EXPECT_EQ(character->upperSpineBone, c.pivot ? nodes[c.pivot] : loaded);
        for (std::int32_t i = 0; i < Character::kLimbCount; ++i)
            EXPECT_EQ(limbs[i].node, character->FindSceneNode(Character::kLimbRecords[i].endBone));
        // The loop above would also pass if each lookup gave null on both sides. This makes sure
        // that at least one limb really found its bone.
        EXPECT_NE(limbs[1].node, nullptr);
        character->limbTable = nullptr;
    }
}

// ---- Head look-at.

class CharacterLookAt : public CharacterAim
{
protected:
    // A third-person soldier (animation prefix "TP_", unless another is
    // given) turning its head 1 degree per ms, eyes at the origin.
    Character* Looker(const std::string& prefix = "TP_")
    {
        gametest::CharacterFields fields;
        fields.words[51] = 100;
        Character* c = level.Join(gametest::ConstructCharacter("Looker", fields, 0, GameObject::kTypeCharacter,
                                                               nullptr, &level.world, "", prefix));
        gametest::PrepareCharacter(c);
        // A head whose eyes (10 units along its first axis) are at the origin.
        heads.push_back(zanith::scene::ISceneNode::Ptr(new zanith::scene::CEmptySceneNode(-1)));
        // The eyes sit kEyeForward along the head's first axis, so moving the head back by that
        // much puts them at the origin, and a target's position is then also its offset from the
        // eyes.
        heads.back()->setPosition(vector3df(-Character::kEyeForward, 0, 0));
        // Setting a position changes the local values; the absolute transformation follows only
        // with this call.
        heads.back()->updateAbsolutePosition();
        c->headBone = heads.back().get();
        c->m_sceneObject = new SceneObject();
        c->m_runtimeFlags |= GameObject::kRuntimeOwnSceneObject;
        c->SetLookAtTarget(target);
        return c;
    }
    // The angle in degrees between two unit vectors.
    static float Degrees(const vector3df& a, const vector3df& b)
    {
        // Rounding can carry the dot product of two unit vectors slightly past 1, where acos gives
        // no number, so it is held to [-1, 1] first. The factor turns radians into degrees.
        return std::acos(std::fmax(-1.0f, std::fmin(1.0f, a.dotProduct(b)))) * 57.29578f;
    }
    std::vector<zanith::scene::ISceneNode::Ptr> heads;
    // Built by the base fixture's method, which works here because the base and its level are
    // complete before this member is set.
    Character* target = Soldier();
};

TEST_F(CharacterLookAt, TheHeadTurnsAtTheRecordsRateTowardTheTarget)
{
    struct Case
    {
        const char* name;
        vector3df at;
        std::int32_t dt;
        float turned;
        vector3df reached;
    };
    // lookDirection starts at (1, 0, 0); a target at +z lies 90 degrees off.
    const Case cases[] = {
        {"30 ms: 30 degrees", {0, 0, 100}, 30, 30.0f, {}},
        {"200 ms: all the way", {0, 0, 100}, 200, 90.0f, {0, 0, 1}},
        {"along the direction: unchanged", {250, 0, 0}, 200, 0.0f, {1, 0, 0}},
        {"no time: unchanged", {0, 0, 100}, 0, 0.0f, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Character* looker = Looker();
        target->m_position = c.at;
        // At 1 degree per ms, 30 ms cover 30 of the 90 degrees. 200 ms would allow 200, but the
        // turn stops at the target and does not swing past it.
        looker->UpdateLookAt(c.dt);
        EXPECT_NEAR(Degrees(looker->lookDirection, vector3df(1, 0, 0)), c.turned, 1e-3f);
        EXPECT_NEAR(looker->lookDirection.getLength(), 1.0f, 1e-6f);
        // A zero vector in the table means that no end direction is given; the 30 degree case is
        // judged by its angle and length alone.
        if (c.reached != vector3df()) {
            EXPECT_TRUE(looker->lookDirection.equals(c.reached, 1e-5f));
        }
        // Cases without a turn are compared exactly, so not even rounding from a needless rotation
        // may creep in.
        if (c.turned == 0.0f) {
            EXPECT_EQ(looker->lookDirection, vector3df(1, 0, 0));
        }
        EXPECT_EQ(looker->m_sceneObject->GetLookAtWeight(), 1.0f);
        // The animator is given the address of the character's own vector, so later turns reach it
        // without being passed on again. The character must therefore stay in place while its
        // model is animated.
        EXPECT_EQ(looker->m_sceneObject->GetAnimatorParameter(g_slotLookAt), &looker->lookDirection);
    }
}

TEST_F(CharacterLookAt, TheTargetIsSeenFromTheModelsFrame)
{
    // The model turned a quarter about y: a target at +z lies along the
    // model's +x, where the head already looks.
    Character* turned = Looker();
    turned->m_sceneObject->GetRootNode()->setRotation(quaternion(0.0f, kPi / 2, 0.0f));
    // The model is moved as well, to show that its position plays no part: the offset runs from
    // the eyes to the target and is merely rotated into the model's frame.
    turned->m_sceneObject->GetRootNode()->setPosition(vector3df(500, 0, 0));
    turned->m_sceneObject->GetRootNode()->refreshAbsolutePosition(true);
    // The target direction is taken from the model's matrix instead of being written out, so the
    // test does not depend on which way a positive quarter turn goes.
    const vector3df local = turned->m_sceneObject->GetRootNode()->getAbsoluteTransformation().rotateVect({1, 0, 0});
    target->m_position = local * 100.0f;
    turned->UpdateLookAt(200);
    EXPECT_TRUE(turned->lookDirection.equals(vector3df(1, 0, 0), 1e-5f));

    // A model that cannot be inverted: the offset is taken as it is.
    Character* flat = Looker();
    // A scale of 0 makes the matrix singular. The update must then still give a usable unit
    // vector, here the world offset (0, 0, 100) brought to length 1.
    flat->m_sceneObject->GetRootNode()->setScale(vector3df(0, 0, 0));
    flat->m_sceneObject->GetRootNode()->refreshAbsolutePosition(true);
    target->m_position = vector3df(0, 0, 100);
    flat->UpdateLookAt(200);
    EXPECT_TRUE(flat->lookDirection.equals(vector3df(0, 0, 1), 1e-5f));
}

TEST_F(CharacterLookAt, NoTargetSwitchesItOffAndOnlyThirdPersonModelsLook)
{
    Character* looker = Looker();
    target->m_position = vector3df(0, 0, 100);
    looker->UpdateLookAt(30);
    // Caught in the middle of a turn, 30 degrees along, so both a reset to the start and a further
    // step toward the target would be noticed.
    const vector3df kept = looker->lookDirection;
    looker->SetLookAtTarget(nullptr);
    looker->UpdateLookAt(30);
    EXPECT_EQ(looker->m_sceneObject->GetLookAtWeight(), 0.0f);
    EXPECT_EQ(looker->lookDirection, kept);

    // "TP_" exactly: other prefixes, or none, leave the look-at untouched.
    for (const char* prefix : {"FP_", "TP_Soldier", "tp_", ""}) {
        SCOPED_TRACE(prefix);
        Character* other = Looker(prefix);
        // Switched on by hand first, so that an update which wrongly turned the look-at off would
        // show as a weight of 0. The target is set too, and 30 ms of turning would have moved the
        // direction.
        other->m_sceneObject->EnableLookAt();
        other->UpdateLookAt(30);
        EXPECT_EQ(other->lookDirection, vector3df(1, 0, 0));
        EXPECT_EQ(other->m_sceneObject->GetLookAtWeight(), 1.0f);
        EXPECT_EQ(other->m_sceneObject->GetAnimatorParameter(g_slotLookAt), nullptr);
    }
    // Without a model nothing happens either way.
    Character* bare = Soldier();
    // Both paths are tried, with a target and without, since each would otherwise reach for the
    // model to set its weight.
    bare->SetLookAtTarget(target);
    bare->UpdateLookAt(30);
    bare->SetLookAtTarget(nullptr);
    bare->UpdateLookAt(30);
    EXPECT_EQ(bare->lookDirection, vector3df(1, 0, 0));
}

} // namespace
