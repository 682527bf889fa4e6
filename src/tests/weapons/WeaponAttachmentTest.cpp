/*
 * Checks how mounted attachments change a weapon and how the weapon recovers when they come off. A
 * weapon works on its own copy of a shared record: mounting applies the attachment's modifier
 * words to that copy, and removing one rebuilds the copy from the shared record plus whatever is
 * still mounted. The fixture supplies a level, a player whose aiming can be switched, and a
 * metatypes file with three attachment records; its helpers build weapons, attachments and small
 * node trees. The tests then cover the modifier arithmetic, refusals, replacement, physics bodies,
 * the infrared view, model parts, and adding by metatype in single player and multiplayer. World
 * pointers and static instances that a test aims at its own locals are put back before those
 * locals go away.
 */
#include <climits>
#include <map>
#include <utility>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <btBulletDynamicsCommon.h>

#include "characters/Character.h"
#include "level/CustomSceneManager.h"
#include "level/SceneObject.h"
#include "objects/GameObjectManager.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsObject.h"
#include "records/Weapon.h"
#include "records/WeaponAttachment.h"
#include "multiplayer/WorldSynchronizer.h"
#include "shell/Gameplay.h"
#include "support/CallLog.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitLifecycle.h"
#include "support/LevelKitObjects.h"
#include "support/LevelKitWeapons.h"
#include "support/LogFilterScope.h"
#include "support/SyncRole.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponAttachment.h"
#include "world/World.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace {

using gametest::LifecycleLevel;
using gametest::WeaponAttachmentFields;
using gametest::WeaponRecordFields;

// The player, whose aiming a test sets.
class SightedPlayer : public Character
{
public:
    using Character::Character;
    bool IsAimingDownSights() override { return aiming; }
    // Starts false, so a test that says nothing about aiming runs with the player firing from the
    // hip.
    bool aiming = false;
};

// Weapon record fields by file position, for the values the tests read back.
constexpr std::int32_t kWeaponKickScaleA = 1;
constexpr std::int32_t kWeaponAmmoType = 9;
constexpr std::int32_t kWeaponClipCapacity = 63;

// Attachment metatypes of the level's metatypes file (its record index).
constexpr std::int32_t kScope = 0;
// These numbers are positions in the record list the fixture's constructor builds, so the order
// there and the constants here must change together.
constexpr std::int32_t kGrip = 1;
constexpr std::int32_t kForeign = 2;

// Attachment fields with these words by row.
WeaponAttachmentFields Mods(std::map<std::int32_t, std::int32_t> words)
{
    // Rows that are not named keep whatever WeaponAttachmentFields gives them by default, so a
    // test states just the modifiers it is about.
    WeaponAttachmentFields fields;
    fields.words = std::move(words);
    return fields;
}

WeaponRecordFields WeaponWords(std::map<std::int32_t, std::int32_t> words)
{
    WeaponRecordFields fields;
    fields.words = std::move(words);
    return fields;
}

// A level with the player holding a weapon that permits the scope and the
// grip; the metatypes file holds a scope (slot 2) and a grip (slot 1).
class WeaponAttachments : public ::testing::Test
{
protected:
    WeaponAttachments()
        : level([](gametest::LevelResources& resources) {
              // The resource is set in the callback handed to the level's constructor, so it is in
              // place before the fixture's body runs. In each record row 9 is the slot and row 1
              // the addition to the camera kick: the scope goes to slot 2 and adds 5, the grip to
              // slot 1 and adds 7.
              resources.Set(GameObjectManager::kMetatypesResource,
                            gametest::BuildFramedRecords(
                                {gametest::WeaponAttachmentRecord("Scope", kScope, Mods({{9, 2}, {1, 5}})),
                                 gametest::WeaponAttachmentRecord("Grip", kGrip, Mods({{9, 1}, {1, 7}})),
                                 gametest::WeaponAttachmentRecord("Foreign", kForeign, Mods({{9, 3}}))}));
          })
    {
        player = level.Make<SightedPlayer>(LifecycleLevel::Fields("Player"), GameObject::kTypeCharacter);
        player->characterFlags |= Character::kCharacterPlayer;
        level.world.m_mainCharacter = player;
        WeaponAttachment::RegisterKind();
        CallLog::Clear();
    }
    ~WeaponAttachments() override
    {
        // The metatypes file and the table of kinds are reached through static calls and would
        // outlive this fixture. Closing the one and registering a null factory in the other keeps
        // them from carrying over into the next test.
        GameObjectManager::CloseMetatypesFile(true);
        GameObjectManager::RegisterKind(GameObject::kTypeWeaponAttachment, nullptr);
    }

    Weapon& Gun(WeaponRecordFields fields = {})
    {
        // Overwrites any permitted list the caller passed. 10 to 13 have no record in the
        // metatypes file; they serve attachments that a test builds by hand. kForeign (2) is left
        // out on purpose of the list, which is what makes it refusable later.
        fields.permittedAttachments = {kScope, kGrip, 10, 11, 12, 13};
        return *gametest::AddToLevel(level.world, gametest::MakeWeapon("Gun", fields, player, &level.world));
    }
    // An attachment in the level (not loaded), over its own record.
    WeaponAttachment* Attachment(const std::string& name, std::int32_t metatype, std::int32_t slot,
                                 WeaponAttachmentFields fields = {}, const std::string& parentNode = "")
    {
        // Written after the caller's words, so the slot argument wins over a row 9 given in the
        // fields.
        fields.words[9] = slot;
        return gametest::AddToLevel(
            level.world, gametest::MakeWeaponAttachment(name, metatype, fields, parentNode, &level.world));
    }
    // A model of its own whose root holds nodes of these names (a name
    // "a/b" is node b under node a).
    static void GiveModel(GameObject* object, const std::vector<std::string>& names)
    {
        // The flag set on the next line marks the scene object as the object's own. Names are
        // handled in order, and a name with a slash looks its parent up among the nodes already
        // added, so "rail" has to stand before "rail/ironsight"; otherwise there is no parent to
        // add the child to.
        object->m_sceneObject = new SceneObject;
        object->m_runtimeFlags |= GameObject::kRuntimeOwnSceneObject;
        object->m_sceneObject->m_rootNode = new zanith::scene::CEmptySceneNode(-1);
        for (const std::string& path : names) {
            // Only the first slash splits the name: "a/b/c" would give a node called "b/c" under
            // "a".
            const std::size_t slash = path.find('/');
            zanith::scene::ISceneNode* parent = slash == std::string::npos
                                                    ? object->m_sceneObject->GetRootNode()
                                                    : object->m_sceneObject->FindNode(path.substr(0, slash).c_str());
            zanith::scene::ISceneNode::Ptr node(new zanith::scene::CEmptySceneNode(-1));
            node->setName(slash == std::string::npos ? path.c_str() : path.substr(slash + 1).c_str());
            parent->addChild(node);
        }
    }
    // Only weapon lines from the level given on.
    static void Capture(int level)
    {
        AKLogger::SetCategoryEnabled(AKLP_WEAPON, true);
        AKLogger::s_akLogLevel = level;
    }

    // Declared before the level, so it is constructed first and destroyed last, and the filter
    // covers the level's own setup and teardown.
    gametest::LogFilterScope filters{false, 0};
    LifecycleLevel level;
    SightedPlayer* player = nullptr;
};

// Each case writes a start value into one field of the weapon's copy, mounts a part with a single
// modifier word and reads the field back. Some rows add and some replace, and the value that means
// "leave alone" differs by row: 8 for the ammo type, 3 for field28, 4 for the reload mode, -1 for
// many others. In field49 -1 changes nothing while -2 is added, 4 - 2 = 2. Sums can be bounded:
// percent19 gets 70 + 50 = 120 and ends at 99, the cone yaw 300 - 1000 and ends at 1. Damage is
// not bounded: 2 + INT_MAX wraps to INT_MIN + 1.
TEST_F(WeaponAttachments, ModifiersAddOrSetAgainstTheirSentinels)
{
    struct Case
    {
        const char* name;
        std::int32_t row, value;
        // A pointer to member lets one table reach different fields of the record; it is applied
        // to the weapon's copy with .* before and after mounting.
        std::int32_t Structs::Weapon::*field;
        std::int32_t start, expected;
    };
    const Case cases[] = {
        {"kick addition", 1, 5, &Structs::Weapon::cameraKickScaleA, 10, 15},
        {"ammo type 8 keeps", 8, 8, &Structs::Weapon::ammoType, 3, 3},
        {"ammo type set", 8, 5, &Structs::Weapon::ammoType, 3, 5},
        {"field13 -1 keeps", 10, -1, &Structs::Weapon::field13, 6, 6},
        {"field13 set to 0", 10, 0, &Structs::Weapon::field13, 6, 0},
        {"percent19 capped", 16, 50, &Structs::Weapon::percent19, 70, 99},
        {"field28 3 keeps", 24, 3, &Structs::Weapon::field28, 1, 1},
        {"field28 set", 24, 0, &Structs::Weapon::field28, 1, 0},
        {"grip -1 keeps", 26, -1, &Structs::Weapon::hasGrip, 1, 1},
        {"grip set to 0", 26, 0, &Structs::Weapon::hasGrip, 1, 0},
        {"feature C set", 28, 2, &Structs::Weapon::featureC, 0, 2},
        {"aim fov set to 0", 35, 0, &Structs::Weapon::aimFov, 60, 0},
        {"field49 -1 adds nothing", 37, -1, &Structs::Weapon::field49, 4, 4},
        {"field49 adds", 37, -2, &Structs::Weapon::field49, 4, 2},
        {"feature B -1 keeps", 40, -1, &Structs::Weapon::featureB, 1, 1},
        {"damage wraps", 42, INT_MAX, &Structs::Weapon::damage, 2, INT_MIN + 1},
        {"cone yaw at least 1", 48, -1000, &Structs::Weapon::coneYaw, 300, 1},
        {"cone kick max at least 1", 49, -5, &Structs::Weapon::coneKickMax, 3, 1},
        {"cone kick min at least 1", 51, -5, &Structs::Weapon::coneKickMin, 3, 1},
        {"reload mode 4 keeps", 55, 4, &Structs::Weapon::reloadMode, 2, 2},
        {"reload mode set", 55, 0, &Structs::Weapon::reloadMode, 2, 0},
        {"projectile -1 keeps", 58, -1, &Structs::Weapon::projectileMetatype, 77, 77},
        {"silenced adds", 59, 1, &Structs::Weapon::silenced, 0, 1},
        {"lod by zoom set", 62, 0, &Structs::Weapon::lodByZoom, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Weapon& gun = Gun();
        // The cone fields get 3 first and the case's own start second. The order matters for the
        // cone yaw case, whose 300 must replace the 3.
        gun.GetWeaponDescriptor().coneYaw = gun.GetWeaponDescriptor().coneKickMax =
            gun.GetWeaponDescriptor().coneKickMin = 3;
        gun.GetWeaponDescriptor().*c.field = c.start;
        WeaponAttachmentFields fields;
        fields.words[c.row] = c.value;
        // Metatype 10 is on the permitted list and slot 3 is free on the new gun, so a failed
        // mount cannot be blamed on either. Attachment also writes row 9, so a case for that row
        // would be overwritten.
        WeaponAttachment* part = Attachment("Part", 10, 3, fields);
        ASSERT_TRUE(gun.MountAttachment(part, false));
        EXPECT_EQ(gun.GetWeaponDescriptor().*c.field, c.expected);
    }
}

// The hit zone factors are fixed point with 65536 as 1.0. The first becomes 1.0 + 0.5 = 1.5 (32768
// is 0.5), the second 1.0 + 2.0 = 3.0, and the third stays 1.0 because the attachment lists just
// two. The spread table goes from 2 to 3 and from 20 to 21, but its fourth entry stays 50 although
// the attachment has a fifth word to offer.
TEST_F(WeaponAttachments, ArraysAndTheCommonPartAddElementByElement)
{
    WeaponRecordFields weaponFields;
    weaponFields.hitZoneFactors = {65536, 65536, 65536};
    weaponFields.spreadTable = {2, 6, 20, 50};
    Weapon& gun = Gun(weaponFields);
    gun.GetWeaponDescriptor().damageKind = 1;
    gun.GetWeaponDescriptor().values21To24[3] = 10;
    WeaponAttachmentFields fields;
    fields.hitZoneFactors = {32768, 131072};
    fields.spreadTable = {1, 1, 1, 1, 1};
    WeaponAttachment* part = Attachment("Part", 10, 3, fields);
    // The part's record has to be filled in before the mount, since that is when its values are
    // merged into the weapon's copy.
    part->m_record->damageKind = 2;
    part->m_record->values21To24[3] = -4;
    ASSERT_TRUE(gun.MountAttachment(part, false));
    const Structs::Weapon& d = gun.GetWeaponDescriptor();
    EXPECT_FLOAT_EQ(Structs::Weapon::FixedAt(d.hitZoneDamageFactors, d.hitZoneDamageFactorCount, 0), 1.5f);
    EXPECT_FLOAT_EQ(Structs::Weapon::FixedAt(d.hitZoneDamageFactors, d.hitZoneDamageFactorCount, 1), 3.0f);
    EXPECT_FLOAT_EQ(Structs::Weapon::FixedAt(d.hitZoneDamageFactors, d.hitZoneDamageFactorCount, 2), 1.0f);
    EXPECT_EQ(d.spreadTable.At(0), 3);
    EXPECT_EQ(d.spreadTable.At(2), 21);
    EXPECT_EQ(d.spreadTable.At(3), 50) << "only the first three spread entries change";
    EXPECT_EQ(d.damageKind, 3);
    EXPECT_EQ(d.values21To24[3], 6);
    // The shared record is left as it was.
    EXPECT_EQ(gun.GetBaseDescriptor()->spreadTable.At(0), 2);
}

// The first sight brings the kick to 10 + 5 = 15. Every refused attachment carries +100, so a
// modifier that slipped through would show as 115. Each case fails for one reason: metatype 40 is
// not on the list though slot 1 is free, 11 is permitted but slot 2 is occupied, 12 asks for a
// slot the weapon lacks. Slot -1 is refused without a log line.
TEST_F(WeaponAttachments, RefusalsAreLoggedAndLeaveTheWeaponUnchanged)
{
    Weapon& gun = Gun(WeaponWords({{kWeaponKickScaleA, 10}}));
    WeaponAttachment* first = Attachment("RedDot", 10, 2, Mods({{1, 5}}));
    ASSERT_TRUE(gun.MountAttachment(first, false));
    struct Case
    {
        const char* name;
        std::int32_t metatype, slot;
        const char* logged;
    };
    const Case cases[] = {
        {"not permitted", 40, 1, "Trying to add attachment Other to weapon Gun, which does not permit it!"},
        {"slot taken", 11, 2,
         "Trying to add attachment Other to weapon Gun, which already has an attachment for this slot!"},
        {"no such slot", 12, 6, "Trying to add attachment Other to weapon Gun, which has no slot 6 for it!"},
        {"no slot at all", 13, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WeaponAttachment* other = Attachment("Other", c.metatype, c.slot, Mods({{1, 100}}));
        Capture(3);
        // A new capture for each case, opened after the attachment is made, so the text compared
        // comes from the mount call alone.
        gametest::ConsoleCapture console;
        EXPECT_FALSE(gun.MountAttachment(other, false));
        EXPECT_EQ(gametest::WithoutLineEnds(console.Take()), c.logged);
        EXPECT_EQ(gun.GetWeaponDescriptor().cameraKickScaleA, 15);
        EXPECT_EQ(gun.GetAttachment(2), first);
    }
}

// Follows one weapon through a chain of changes, so each step relies on the one before. The kick
// runs 10, then 15 with the first sight, 17 (10 + 7) with the better one, and 10 again when all
// are off. Had the replacement been added on top of the old copy, it would read 22.
TEST_F(WeaponAttachments, ReplacingAndRemovingRebuildTheCopyFromTheSharedRecord)
{
    Weapon& gun = Gun(WeaponWords({{kWeaponKickScaleA, 10}, {kWeaponClipCapacity, 30}, {kWeaponAmmoType, 3}}));
    gun.SetClipAmmo(30);
    WeaponAttachment* magazine = Attachment("Magazine", 10, 0, Mods({{47, 10}}));
    WeaponAttachment* sight = Attachment("Sight", 11, 2, Mods({{1, 5}, {8, 6}}));
    WeaponAttachment* better = Attachment("BetterSight", 12, 2, Mods({{1, 7}}));
    ASSERT_TRUE(gun.MountAttachment(sight, false));
    ASSERT_TRUE(gun.MountAttachment(magazine, false));
    EXPECT_EQ(gun.GetClipAmmo(), 40) << "the clip is refilled to the new capacity";
    EXPECT_EQ(gun.GetWeaponDescriptor().ammoType, 6);

    // Mounting a mounted attachment again changes nothing.
    ASSERT_TRUE(gun.MountAttachment(sight, true));
    // A second application of the same sight would give 20 here.
    EXPECT_EQ(gun.GetWeaponDescriptor().cameraKickScaleA, 15);
    // With replace, the first sight goes (in single player it is deleted)
    // and its modifiers with it.
    ASSERT_TRUE(gun.MountAttachment(better, true));
    // From here on the pointer to the first sight must not be used, since the replacement deleted
    // it. The ammo type falls back to the record's 3 because only that sight had set 6, while the
    // capacity stays 40 because the magazine is still mounted.
    EXPECT_EQ(gun.GetAttachment(2), better);
    EXPECT_EQ(gun.GetWeaponDescriptor().cameraKickScaleA, 17);
    EXPECT_EQ(gun.GetWeaponDescriptor().ammoType, 3);
    EXPECT_EQ(gun.GetWeaponDescriptor().clipCapacity, 40);

    // 12 fits both the capacity of 40 and that of 30, so a change in the count could only come
    // from a refill.
    gun.SetClipAmmo(12);
    gun.RemoveAttachment(magazine);
    EXPECT_EQ(gun.GetWeaponDescriptor().clipCapacity, 30);
    EXPECT_EQ(gun.GetWeaponDescriptor().cameraKickScaleA, 17);
    EXPECT_EQ(gun.GetClipAmmo(), 12) << "taking a magazine off keeps the clip's count";
    gun.DetachAllAttachments();
    EXPECT_EQ(gun.GetAttachment(2), nullptr);
    EXPECT_EQ(gun.GetWeaponDescriptor().cameraKickScaleA, 10);
    // Removing what is not mounted does nothing.
    gun.RemoveAttachment(nullptr);
}

// A mounted attachment's body is driven towards the attachment's place;
// one without a body is passed over.
TEST_F(WeaponAttachments, TheMountedAttachmentsBodiesFollowThem)
{
    Weapon& gun = Gun();
    WeaponAttachment* grip = Attachment("Grip", kGrip, 1);
    WeaponAttachment* scope = Attachment("Scope", kScope, 2);
    ASSERT_TRUE(gun.MountAttachment(grip, false));
    ASSERT_TRUE(gun.MountAttachment(scope, false));
    grip->m_localBox = zanith::core::aabbox3df(-10, -10, -10, 10, 10, 10);
    // The test owns the body and lends the grip a raw pointer. That pointer is cleared at the end
    // of the test, before the body is destroyed, because the grip lives on in the level and would
    // otherwise keep a dangling one.
    std::unique_ptr<PhysicsObject> body = PhysicsObject::Create(-1, grip, level.combat.physics.get(), -1);
    ASSERT_NE(body, nullptr);
    grip->m_physicsObject = body.get();
    const btRigidBody* rigid = body->GetBody()->GetRigidBody();
    ASSERT_EQ(rigid->getLinearVelocity().length(), 0.0f);
    // Far along x of where the body stands, as its model has no node.
    ASSERT_EQ(grip->m_sceneObject, nullptr);
    grip->m_position = {100000.0f, 0.0f, 0.0f};
    gun.UpdateAttachmentBodies(100);
    EXPECT_GT(rigid->getLinearVelocity().x(), 0.0f);
    EXPECT_NEAR(rigid->getLinearVelocity().y(), 0.0f, 1e-3f);
    grip->m_physicsObject = nullptr;
}

// Row 27 marks the thermal sight as infrared; the grip leaves it at its default. The grip is taken
// off first to show that a removal ends the view only when no infrared attachment remains. The
// scene manager is a local of this test, so the world's pointer to it is cleared before the test
// returns.
TEST_F(WeaponAttachments, TheInfraredViewEndsWithTheLastInfraredAttachment)
{
    CustomSceneManager scene(nullptr, nullptr);
    level.world.m_sceneManager = &scene;
    Weapon& gun = Gun();
    WeaponAttachment* thermal = Attachment("Thermal", 10, 2, Mods({{27, 1}}));
    WeaponAttachment* grip = Attachment("Grip", 11, 1);
    ASSERT_TRUE(gun.MountAttachment(thermal, false));
    ASSERT_TRUE(gun.MountAttachment(grip, false));
    scene.SetInfraMode(true);
    gun.RemoveAttachment(grip);
    EXPECT_TRUE(scene.m_infraMode) << "the infrared sight is still there";
    gun.RemoveAttachment(thermal);
    EXPECT_FALSE(scene.m_infraMode);
    level.world.m_sceneManager = nullptr;
}

// Walks one weapon through mounting, hiding, showing and removing. A part hangs on the node its
// record names, and what the weapon has below that node is hidden meanwhile: the silencer on
// "barrel" hides "tip", the scope on "rail" hides "ironsight". The flash and light nodes move to
// the silencer's model and must move back before that model is deleted, or the weapon would point
// at freed nodes.
TEST_F(WeaponAttachments, MountedModelsTakeOverTheWeaponsPartsFlashAndLight)
{
    Weapon& gun = Gun();
    GiveModel(&gun, {"muzzle_flash", "muzzleLight_gun", "rail", "rail/ironsight", "barrel", "barrel/tip"});
    // With nothing mounted yet, this call makes the weapon find its own flash node, which is kept
    // as the reference for the checks after removal.
    gun.AttachAttachments(true);
    zanith::scene::ISceneNode* ownFlash = gun.FindSceneNode("muzzle_flash");
    EXPECT_EQ(gun.m_muzzleFlashNode, ownFlash);

    WeaponAttachment* silencer = Attachment("Silencer", 10, 3, {}, "barrel");
    GiveModel(silencer, {"muzzle_flash_silenced", "muzzleLight_silenced"});
    WeaponAttachment* scope = Attachment("Scope", 11, 2, {}, "rail");
    GiveModel(scope, {"attCam"});
    ASSERT_TRUE(gun.MountAttachment(silencer, false));
    ASSERT_TRUE(gun.MountAttachment(scope, false));
    EXPECT_FALSE(gun.FindSceneNode("tip")->getFlags() & zanith::scene::ESNF_VISIBLE);
    EXPECT_FALSE(gun.FindSceneNode("ironsight")->getFlags() & zanith::scene::ESNF_VISIBLE);
    EXPECT_EQ(gun.m_muzzleFlashNode, silencer->m_sceneObject->FindNode("muzzle_flash_silenced"));
    EXPECT_EQ(gun.m_muzzleLightNode, silencer->m_sceneObject->FindNode("muzzleLight_silenced"));

    // Hung on again (the weapon shown): the sight camera too, and inactive
    // attachments become the weapon's.
    silencer->m_runtimeFlags |= GameObject::kRuntimeInactive;
    // Passing false takes the parts off the view: the silencer loses its visible flag and the
    // weapon's covered "tip" shows again, though the silencer stays mounted.
    gun.AttachAttachments(false);
    EXPECT_TRUE(gun.FindSceneNode("tip")->getFlags() & zanith::scene::ESNF_VISIBLE);
    EXPECT_FALSE(silencer->m_flags & GameObject::kFlagVisible);
    gun.AttachAttachments(true);
    EXPECT_TRUE(silencer->m_flags & GameObject::kFlagVisible);
    EXPECT_EQ(silencer->m_owner, &gun);
    EXPECT_TRUE(gun.m_runtimeFlags & GameObject::kRuntimeIsOwner);
    EXPECT_EQ(gun.m_attachmentCamera, scope->m_sceneObject->FindNode("attCam"));
    EXPECT_EQ(gun.m_muzzleFlashNode, silencer->m_sceneObject->FindNode("muzzle_flash_silenced"));
    EXPECT_FALSE(gun.FindSceneNode("tip")->getFlags() & zanith::scene::ESNF_VISIBLE);

    // Off again: the weapon's own parts and flash come back at once (the
    // silencer and its nodes are gone in single player).
    gun.RemoveAttachment(silencer);
    EXPECT_TRUE(gun.FindSceneNode("tip")->getFlags() & zanith::scene::ESNF_VISIBLE);
    EXPECT_EQ(gun.m_muzzleFlashNode, ownFlash);
    EXPECT_EQ(gun.m_muzzleLightNode, gun.FindSceneNode("muzzleLight_gun"));
    gun.RemoveAttachment(scope);
    EXPECT_EQ(gun.m_attachmentCamera, nullptr);
    // Hanging on again after both removals must find the weapon's own nodes, which shows that
    // nothing of the removed parts is remembered.
    gun.AttachAttachments(true);
    EXPECT_EQ(gun.m_muzzleFlashNode, ownFlash);
    EXPECT_EQ(gun.m_muzzleLightNode, gun.FindSceneNode("muzzleLight_gun"));
}

// The detail level serves as the witness: it is set to 2 by hand, and a reset brings it to 0.
// Without aiming it stays 2. Both mounts pass replace as true because the second round finds slots
// 1 and 4 still filled from the first.
TEST_F(WeaponAttachments, ASightInSlotFourWhileAimingResetsTheArmsWeaponAnimation)
{
    Weapon& gun = Gun();
    gametest::HandWeapon(player, &gun);
    for (bool aiming : {false, true}) {
        SCOPED_TRACE(aiming);
        player->aiming = aiming;
        gun.m_lodLevel = 2;
        ASSERT_TRUE(gun.MountAttachment(Attachment("Sight", 10, 4), true));
        // The reset puts the player's weapon back at its first-person detail.
        EXPECT_EQ(gun.m_lodLevel, aiming ? 0 : 2);
        ASSERT_TRUE(gun.MountAttachment(Attachment("Grip", 11, 1), true));
    }
    gametest::HandWeapon(player, nullptr);
}

TEST_F(WeaponAttachments, AddingCreatesInSinglePlayerAndTakesPooledOnesInMultiplayer)
{
    Weapon& gun = Gun();
    // Here the attachment is created from the metatypes file: record 0 is the scope, whose row 9
    // puts it in slot 2 and whose row 1 lifts the kick from 0 to 5.
    ASSERT_TRUE(gun.AddAttachment(kScope, false));
    WeaponAttachment* scope = gun.GetAttachment(2);
    ASSERT_NE(scope, nullptr);
    EXPECT_STREQ(scope->GetName(), "Scope");
    EXPECT_EQ(gun.GetWeaponDescriptor().cameraKickScaleA, 5);
    EXPECT_TRUE(gun.HasAttachmentOfMetatype(kScope));
    // A metatype the weapon refuses is not kept.
    Capture(3);
    {
        gametest::ConsoleCapture console;
        EXPECT_FALSE(gun.AddAttachment(kForeign, false));
        EXPECT_EQ(gametest::WithoutLineEnds(console.Take()),
                  "Trying to add attachment Foreign to weapon Gun, which does not permit it!");
    }
    // The refused attachment must not linger among the level's objects either, so the whole list
    // is searched for its name.
    for (GameObject* o = level.world.m_objectManager->GetHead(); o; o = o->m_next)
        EXPECT_STRNE(o->GetName(), "Foreign");
    EXPECT_FALSE(gun.AddAttachment(-1, false));

    // Multiplayer: a free pooled attachment of the metatype.
    level.world.m_isMultiplayer = true;
    Weapon& other = Gun();
    WeaponAttachment* pooled = Attachment("PooledGrip", kGrip, 1);
    // Deactivating the grip is what makes it free to be taken from the pool.
    pooled->Deactivate(0);
    ASSERT_TRUE(other.AddAttachment(kGrip, false));
    EXPECT_EQ(other.GetAttachment(1), pooled);
    other.RemoveAttachment(pooled);
    EXPECT_EQ(other.GetAttachment(1), nullptr);
    EXPECT_EQ(pooled->m_list, level.world.m_objectManager) << "pooled attachments stay in the pool";

    // A dedicated host (a server without a local player) adds none.
    Gameplay gameplay;
    // Three things make the dedicated host: a synchronizer on the gameplay instance, the server
    // role, and no main character. Slot 1 was emptied just above and the grip is permitted, so
    // neither explains the refusal.
    WorldSynchronizer synchronizer;
    gameplay.m_synchronizer = &synchronizer;
    gametest::SetSyncRole(true);
    Gameplay* previous = Gameplay::s_instance;
    Gameplay::s_instance = &gameplay;
    level.world.m_mainCharacter = nullptr;
    EXPECT_FALSE(other.AddAttachment(kGrip, false));
    EXPECT_EQ(other.GetAttachment(1), nullptr);
    // The static instance pointed at a local, so it is restored before that local is destroyed;
    // the player and the single-player flag are put back for the teardown.
    Gameplay::s_instance = previous;
    level.world.m_mainCharacter = player;
    level.world.m_isMultiplayer = false;
}

} // namespace
