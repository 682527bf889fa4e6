/*
 * Checks what game objects ask of the sound manager, how they pose a muzzle flash node, and how
 * they run a HUD prompt. The Sounds fixture builds a combat level; played sounds are read back
 * from a recording sound manager, other calls from CallLog. Both records are shared and keep
 * growing, so tests clear them before a step whose calls they count. MuzzleFlash extends the
 * fixture with one flash node that its shooters use in turn.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "objects/GameObject.h"
#include "records/GameObjectBasic.h"
#include "support/CallLog.h"
#include "support/ProgressionTables.h"
#include "level/SceneObject.h"
#include "support/RecordingSoundManager.h"
#include "support/LevelKitCombat.h"
#include "support/LogFilterScope.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace {

using gametest::CombatLevel;
using zanith::core::quaternion;
using zanith::core::vector3df;
using Calls = std::vector<std::string>;

class Sounds : public ::testing::Test
{
protected:
    const std::vector<gametest::RecordedSounds::Play>& Plays() { return gametest::RecordingSoundManager::Get().plays; }

    // Declared before the level, so the filters are in place while the level is built and still
    // there while it is torn down.
    gametest::LogFilterScope filters{false, 0};
    CombatLevel level;
};

// The 2D rule: flags bit 8 without follow node and position, or an object
// that is (or is owned by) a player unless its character sounds are always
// positional.
TEST_F(Sounds, PlayersOwnSoundsAreFlatOthersPositional)
{
    Character* player = level.AddPlayer({0, 0, 0});
    // The gun is owned by the player, so its sounds follow the player's rule although it is no
    // character itself.
    GameObject* gun = level.AddKind<GameObject>("Gun", GameObject::kTypeWeapon, 0, {5, 5, 5}, player);
    GameObject* crate = level.AddKind<GameObject>("Crate", 0, 0, {10, 20, 30});
    Character* guard = level.AddCharacter("Guard", 2, {7, 8, 9});
    zanith::scene::ISceneNode::Ptr node(new zanith::scene::CEmptySceneNode(-1));
    const vector3df there(1, 2, 3);
    struct Case
    {
        const char* name;
        GameObject* object;
        bool nonPositional;
        bool alwaysPositional;
        const vector3df* position;
        bool follow;
        bool flat;
        vector3df at;
    };
    // In the case of the player's gun at a point, both a position and a follow node are given and
    // the sound is still flat: ownership by the player wins over them, whereas they override bit
    // 8.
    const Case cases[] = {
        {"plain object at itself", crate, false, false, nullptr, false, false, {10, 20, 30}},
        {"bit 8 alone", crate, true, false, nullptr, false, true, {}},
        {"bit 8 with a position", crate, true, false, &there, false, false, there},
        {"bit 8 with a follow node", crate, true, false, nullptr, true, false, {10, 20, 30}},
        {"the player's gunshot", gun, false, false, nullptr, false, true, {}},
        {"the player's gun at a point", gun, false, false, &there, true, true, {}},
        {"the player", player, false, false, nullptr, false, true, {}},
        {"a player always positional", player, false, true, nullptr, false, false, {0, 0, 0}},
        {"an enemy", guard, false, false, nullptr, false, false, {7, 8, 9}},
    };
    for (const Case& c : cases) {
        gametest::RecordingSoundManager::Get().plays.clear();
        // The bit is set or cleared for every case, because the crate is used in several of them
        // and would otherwise keep it. The player's flag is handled likewise, also when another
        // object makes the sound.
        c.object->m_flags = c.nonPositional ? c.object->m_flags | GameObject::kFlagNonPositionalSounds
                                            : c.object->m_flags & ~GameObject::kFlagNonPositionalSounds;
        player->characterFlags = c.alwaysPositional
                                       ? player->characterFlags | Character::kCharacterPositionalSounds
                                       : player->characterFlags & ~Character::kCharacterPositionalSounds;
        EXPECT_EQ(c.object->PlaySound(44, 0, 0, 0, 1.0f, nullptr, c.follow ? node.get() : nullptr, c.position), 1)
            << c.name;
        ASSERT_EQ(Plays().size(), 1u) << c.name;
        const gametest::RecordedSounds::Play& play = Plays()[0];
        EXPECT_EQ(play.hasPosition, !c.flat) << c.name;
        // A flat sound drops the follow node even if the caller gave one.
        EXPECT_EQ(play.followNode, !c.flat && c.follow ? node.get() : nullptr) << c.name;
        // Flat cases have no meaningful position, so the placeholder in the table is not compared.
        if (!c.flat) {
            EXPECT_EQ(play.position, c.at) << c.name;
        }
        EXPECT_EQ(play.owner, c.object) << c.name;
    }
}

// Every argument in its place, the silenced manager's -1, and nothing at
// all while the world fast-forwards.
TEST_F(Sounds, ArgumentsReachTheSoundManagerInOrder)
{
    GameObject* crate = level.AddKind<GameObject>("Crate", 0, 0, {10, 20, 30});
    zanith::scene::ISceneNode::Ptr node(new zanith::scene::CEmptySceneNode(-1));
    // The address serves only as a recognisable value to compare later; nothing here reads through
    // the pointer.
    auto* handle = reinterpret_cast<tymp::EmitterHandle*>(&level);
    gametest::RecordingSoundManager* sounds = &gametest::RecordingSoundManager::Get();
    // An unusual result, so that a returned 17 can only have come from the manager.
    sounds->playResult = 17;
    // The three integers differ, so a swap would show: 1 arrives as the loop, 2 as the option
    // (reduced to 1) and 3 as the time.
    EXPECT_EQ(crate->PlaySound(12, 1, 2, 3, 0.5f, handle, node.get(), nullptr), 17);
    GameObject::PlayUISound(905);
    ASSERT_EQ(Plays().size(), 2u);
    // This reference, like the one to the UI sound below, points into the recorded vector. Both
    // are used only before the next play is recorded, since growth may move the elements.
    const gametest::RecordedSounds::Play& p = Plays()[0];
    EXPECT_EQ(p.soundId, 12);
    EXPECT_EQ(p.position, vector3df(10, 20, 30));
    EXPECT_EQ(p.loop, 1);
    EXPECT_EQ(p.volume, 1.0f);
    EXPECT_EQ(p.pitch, 0.5f);
    EXPECT_EQ(p.time, 3);
    EXPECT_EQ(p.option, 1) << "any option asks for high priority";
    EXPECT_EQ(p.handle, handle);
    EXPECT_EQ(p.fixed1, -1);
    EXPECT_EQ(p.minDistance, -1.0f);
    EXPECT_EQ(p.maxDistance, -1.0f);
    EXPECT_EQ(p.followNode, node.get());
    EXPECT_EQ(p.fixed2, -1);
    const gametest::RecordedSounds::Play& ui = Plays()[1];
    EXPECT_EQ(ui.soundId, 905);
    EXPECT_FALSE(ui.hasPosition);
    EXPECT_EQ(ui.loop, 0);
    EXPECT_EQ(ui.volume, 1.0f);
    EXPECT_EQ(ui.pitch, 1.0f);
    EXPECT_EQ(ui.time, 0);
    EXPECT_EQ(ui.option, 0);
    EXPECT_EQ(ui.handle, nullptr);
    EXPECT_EQ(ui.fixed1, -1);
    EXPECT_EQ(ui.minDistance, -1.0f);
    EXPECT_EQ(ui.maxDistance, -1.0f);
    EXPECT_EQ(ui.followNode, nullptr);
    EXPECT_EQ(ui.fixed2, -1);
    // PlayUISound is static, so there is no object to name as owner.
    EXPECT_EQ(ui.owner, nullptr);

    // A manager that plays nothing answers -1, and so does the object.
    sounds->playResult = -1;
    EXPECT_EQ(crate->PlaySound(12, 0, 0, 0, 1.0f, nullptr, nullptr, nullptr), -1);
    // The recording manager is shared, and other tests expect a play to answer 1, so the value is
    // put back.
    sounds->playResult = 1;

    level.world.m_fastForward = true;
    CallLog::Clear();
    EXPECT_EQ(crate->PlaySound(12, 0, 0, 0, 1.0f, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(crate->PlaySoundAtOffset(12, {1, 0, 0}, 0, 1.0f), -1);
    EXPECT_TRUE(CallLog::Calls().empty());
    // The third play is the one answered with -1: the manager was asked and refused. The two calls
    // during fast-forward never reached it.
    EXPECT_EQ(Plays().size(), 3u) << "nothing more asked of the manager";

    level.world.m_fastForward = false;
    crate->StopSound(12, 250);
    EXPECT_EQ(CallLog::Calls(), Calls{"SoundManager::StopSound 12 250"});
}

// The offset turns with the yaw and grows with the scale.
TEST_F(Sounds, SoundAtAnOffsetFollowsTheObjectsFrame)
{
    GameObject* tank = level.AddKind<GameObject>("Tank", 0, 0, {100, 10, 200});
    // Each axis has its own factor: the offset (10, 5, 0) becomes (20, 15, 0) before it is turned.
    tank->m_scale = {2, 3, 2};
    tank->m_rotation.Y = 1.5707964f;
    EXPECT_EQ(tank->PlaySoundAtOffset(31, {10, 5, 0}, 1, 0.8f), 1);
    ASSERT_EQ(Plays().size(), 1u);
    const gametest::RecordedSounds::Play& p = Plays()[0];
    EXPECT_TRUE(p.hasPosition);
    // x' = cos × 20 − sin × 0, z' = sin × 20 + cos × 0, y' = 15 + 10.
    EXPECT_NEAR(p.position.X, 100.0f, 1e-4f);
    // The quarter turn moves the scaled 20 from x to z, giving 200 + 20 = 220 there and leaving x
    // at 100. The small tolerance covers the cosine of the rounded angle, which is not exactly 0.
    EXPECT_NEAR(p.position.Y, 25.0f, 1e-4f);
    EXPECT_NEAR(p.position.Z, 220.0f, 1e-4f);
    EXPECT_EQ(p.volume, 1.0f);
    EXPECT_EQ(p.loop, 1);
    EXPECT_EQ(p.pitch, 0.8f);
    EXPECT_EQ(p.fixed1, -1);
    EXPECT_EQ(p.minDistance, -1.0f);
    EXPECT_EQ(p.maxDistance, -1.0f);
}

// Footsteps: 9 below the position; in a match only living human players;
// perk 36 and a level without main character are silent.
TEST_F(Sounds, Footsteps)
{
    Character* walker = level.AddCharacter("Walker", 2, {0, 100, 0});
    struct Case
    {
        const char* name;
        bool mainCharacter;
        bool multiplayer;
        bool human;
        bool silentPerk;
        bool heard;
    };
    const Case cases[] = {
        {"single player", true, false, false, false, true},
        {"no main character", false, false, false, false, false},
        {"an AI in a match", true, true, false, false, false},
        {"a human player in a match", true, true, true, false, true},
        {"silent steps", true, false, false, true, false},
    };
    // The player is only there to serve as main character; the steps are the walker's.
    Character* player = level.AddPlayer({500, 0, 0});
    for (const Case& c : cases) {
        gametest::RecordingSoundManager::Get().plays.clear();
        level.world.m_mainCharacter = c.mainCharacter ? player : nullptr;
        level.world.m_isMultiplayer = c.multiplayer;
        walker->m_flags = c.human ? walker->m_flags | GameObject::kFlagHumanControlled
                                  : walker->m_flags & ~GameObject::kFlagHumanControlled;
        // A fresh perk set for each case, so that perk 36 cannot carry over to a later one.
        walker->perks = PerkSet(gametest::kPerkCount);
        if (c.silentPerk)
            walker->perks.AddPerk(36);
        walker->PlayFootstep();
        ASSERT_EQ(Plays().size(), c.heard ? 1u : 0u) << c.name;
        if (c.heard) {
            EXPECT_EQ(Plays()[0].soundId, GameObject::kSoundFootstep) << c.name;
            // 9 below the walker's height of 100.
            EXPECT_EQ(Plays()[0].position, vector3df(0, 91, 0)) << c.name;
            EXPECT_EQ(Plays()[0].pitch, 1.0f) << c.name;
        }
    }
}

class MuzzleFlash : public Sounds
{
protected:
    MuzzleFlash()
    {
        // A scale and rotation that are not neutral, so the tests can tell whether the flash is
        // applied on top of the node's own pose or replaces it.
        flash->setScale({2, 2, 2});
        flash->setRotation(rest);
    }
    GameObject* Shooter(std::int32_t type, std::int32_t metatype, std::int32_t jitter)
    {
        GameObject* object = level.AddKind<GameObject>("Shooter", type, metatype, {});
        // The last of the four values is the jitter, where one unit stands for 0.005 radians
        // either way.
        object->m_record->values21To24[3] = jitter;
        object->SetMuzzleFlash(flash.get());
        return object;
    }

    quaternion rest{0.3f, 0.0f, 0.0f};
    zanith::scene::ISceneNode::Ptr flash{new zanith::scene::CEmptySceneNode(-1)};
};

// The draws' whole range keeps the jitter within ±0.005 per unit and the
// scale within 0.95 to 1.2; weapons and three metatypes roll about x.
TEST_F(MuzzleFlash, RollAndScaleFromTheDraws)
{
    struct Case
    {
        const char* name;
        std::int32_t type;
        std::int32_t metatype;
        // The first draw picks the frame: 0, 1 and 2 give 1, 2 and 3. The other two set jitter and
        // scale, where 0 is the lower end, 32767 the upper end, and 16384 about the middle: no
        // jitter and (0.95 + 1.2) / 2 = 1.075.
        std::int32_t draws[3];
        std::int32_t frame;
        float jitter;
        float scale;
        bool aboutX;
    };
    // Jitter of 100 hundredths: ±0.5 radians at the ends of the range.
    const Case cases[] = {
        {"weapon, top of the range", GameObject::kTypeWeapon, 0, {2, 32767, 32767}, 3, 0.5f, 1.2f, true},
        {"plain, bottom of the range", 0, 5, {0, 0, 0}, 1, -0.5f, 0.95f, false},
        {"metatype 470", 0, 470, {1, 16384, 16384}, 2, 0.0f, 1.075f, true},
        {"metatype 471", 0, 471, {1, 16384, 16384}, 2, 0.0f, 1.075f, true},
        {"metatype 474", 0, 474, {1, 16384, 16384}, 2, 0.0f, 1.075f, true},
        {"metatype 472", 0, 472, {1, 16384, 16384}, 2, 0.0f, 1.075f, false},
    };
    for (const Case& c : cases) {
        GameObject* shooter = Shooter(c.type, c.metatype, 100);
        gametest::ScriptedDraws draws{c.draws[0], c.draws[1], c.draws[2]};
        shooter->ShowMuzzleFlash();
        EXPECT_EQ(shooter->m_muzzleFlashTime, 33) << c.name;
        EXPECT_EQ(shooter->m_muzzleFlashFrame, c.frame) << c.name;
        // Each frame is a quarter turn, with the jitter added: frame 3 gives 4.712 + 0.5 = 5.212
        // radians.
        const float roll = static_cast<float>(c.frame) * 1.5707964f + c.jitter;
        const quaternion q = c.aboutX ? quaternion(roll, 0, 0) : quaternion(0, 0, roll);
        // The roll is combined with the rest rotation. The tolerance absorbs that 16384 is not
        // exactly half of 32767.
        EXPECT_TRUE(flash->getRotation().equals(q * rest, 2e-4f)) << c.name;
        EXPECT_NEAR(flash->getScale().X, 2.0f * c.scale, 2e-4f) << c.name;
        EXPECT_NEAR(flash->getScale().Z, 2.0f * c.scale, 2e-4f) << c.name;
        // Detaches the shared node before the next shooter takes it; the next expectation again
        // starts from the rest rotation and scale 2.
        shooter->SetMuzzleFlash(nullptr);
    }
}

// The next frame always differs from the last; without jitter the rotation
// stays; without a node nothing happens.
TEST_F(MuzzleFlash, FramesNeverRepeatAndTheNodeIsNeeded)
{
    GameObject* shooter = Shooter(GameObject::kTypeWeapon, 0, 0);
    // A fixed seed makes all 200 draws the same in each run.
    GameRandom::Seed(11);
    std::int32_t last = shooter->m_muzzleFlashFrame;
    for (int i = 0; i < 200; ++i) {
        shooter->ShowMuzzleFlash();
        ASSERT_NE(shooter->m_muzzleFlashFrame, last) << i;
        ASSERT_GE(shooter->m_muzzleFlashFrame, 0);
        ASSERT_LT(shooter->m_muzzleFlashFrame, 4);
        last = shooter->m_muzzleFlashFrame;
    }
    // With jitter 0 the quarter turns of the frames are left out as well, so the rotation is
    // exactly the one at rest.
    EXPECT_EQ(flash->getRotation(), rest);

    shooter->SetMuzzleFlash(nullptr);
    // Set to 0 so that a flash shown without a node would be noticed by its time; the frame has to
    // stay as well.
    shooter->m_muzzleFlashTime = 0;
    shooter->ShowMuzzleFlash();
    EXPECT_EQ(shooter->m_muzzleFlashTime, 0);
    EXPECT_EQ(shooter->m_muzzleFlashFrame, last);
}

// The prompt icon through the HUD: pending while shown; its end shows
// "Success" or "Fail" by the world's result.
TEST_F(Sounds, HudPrompt)
{
    GameObject* door = level.AddKind<GameObject>("Door", 0, 0, {});
    SceneObject model;
    model.m_rootNode = new zanith::scene::CEmptySceneNode(-1);
    zanith::scene::ISceneNode::Ptr handle(new zanith::scene::CEmptySceneNode(-1));
    handle->setName("Handle");
    model.m_rootNode->addChild(handle);
    // The door now points to a local object, so the link is cut at the end of the test, before the
    // model is destroyed; the level outlives it.
    door->m_sceneObject = &model;

    for (const std::int32_t result : {0, 1}) {
        CallLog::Clear();
        door->ShowHudPromptAtNode("Handle", 3);
        EXPECT_TRUE(level.world.m_promptActive);
        // Showing sets the result to -1, undecided. On the second pass this also proves that the 0
        // left by the first one is wiped.
        EXPECT_EQ(level.world.m_promptResult, -1);
        level.world.m_promptResult = result;
        door->EndHudPrompt();
        EXPECT_FALSE(level.world.m_promptActive);
        // The log was cleared before the prompt was shown, so the end sound is the only call: 12
        // for result 0, 13 for result 1.
        EXPECT_EQ(CallLog::Calls(),
                  (Calls{result ? "SoundManager::PlaySoundEx 13 2D" : "SoundManager::PlaySoundEx 12 2D"}));
    }
    CallLog::Clear();
    door->ShowHudPromptAt({320, 200}, 5);
    EXPECT_TRUE(CallLog::Calls().empty());
    EXPECT_TRUE(level.world.m_promptActive);
    EXPECT_EQ(level.world.m_promptResult, -1);

    // A node the model lacks shows nothing.
    level.world.m_promptActive = false;
    // The prompt from the screen point was still active, so it was switched off above; otherwise
    // the last check could not tell whether the missing node started one.
    CallLog::Clear();
    door->ShowHudPromptAtNode("Knob", 3);
    EXPECT_TRUE(CallLog::Calls().empty());
    EXPECT_FALSE(level.world.m_promptActive);
    door->m_sceneObject = nullptr;
}

} // namespace
