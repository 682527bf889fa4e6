/*
 * Tests the base GameObject by itself, without a level: what its constructor sets, what it reads
 * from its record, how it links to objects by name and what it logs when destroyed. There is no
 * fixture; each test builds its objects from small records made in memory. The world passed to the
 * constructor is only a marker address, so these tests must stay with calls that do not read it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "objects/GameObject.h"
#include "resources/AKLogger.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitObjects.h"
#include "support/LogFilterScope.h"

namespace {

using gametest::MakeObject;

// The static gives the same address on each call, which lets a test compare GetWorld with a second
// call. Do not hand it to code that uses the world.
World* FakeWorld()
{
    // Never dereferenced by the base class: only stored.
    static int world;
    return reinterpret_cast<World*>(&world);
}

TEST(GameObject, ConstructionStoresArgumentsAndDefaults)
{
    auto owner = MakeObject(0, 1, "Owner");
    auto bystander = MakeObject(0, 2, "Bystander");
    // Taken before the construction, so that the later comparison shows the constructor touched
    // the owner's flags and not those of an unrelated object.
    const std::uint32_t bystanderFlags = bystander->m_runtimeFlags;
    auto* record = gametest::ReadObjectRecord(gametest::BuildKindRecord(0)).release();
    GameObject object(0, record, owner.get(), FakeWorld());

    EXPECT_EQ(object.m_type, 0);
    EXPECT_EQ(object.m_record, record);
    // The descriptor and the header are the same pointer as the record, not copies of parts of it.
    EXPECT_EQ(object.GetDescriptor(), record);
    EXPECT_EQ(object.GetHeader(), record);
    EXPECT_EQ(object.m_owner, owner.get());
    EXPECT_EQ(object.GetWorld(), FakeWorld());
    EXPECT_EQ(object.m_runtimeFlags, 0x100u);
    // The owner is marked as one; nothing else changes.
    EXPECT_EQ(owner->m_runtimeFlags, 0x100u | 0x800u);
    EXPECT_EQ(bystander->m_runtimeFlags, bystanderFlags);
    // The mark goes to the owner only; having an owner does not make an object one.
    EXPECT_EQ(object.m_runtimeFlags & GameObject::kRuntimeIsOwner, 0u);

    // These fields start at -1, so a constructor that merely cleared the memory would fail here. A
    // new field with that default belongs in this list.
    for (std::int32_t value : {object.m_metatype, object.m_baseAnimation, object.m_defaultBaseAnimation,
                               object.m_moveElapsed, object.m_pendingAnimation, object.m_pendingAnimationBlend,
                               object.m_scriptAnimation, object.m_loopSound, object.m_checkpointSlot,
                               object.m_updateLink, object.m_updateLink2})
        EXPECT_EQ(value, -1);
    for (float value : {object.m_animSpeed, object.m_rootMotionScale, object.m_speedScale, object.m_networkBlend})
        EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(object.m_mountYawFollow, 100.0f);
    EXPECT_EQ(object.m_mountPitchFollow, 100.0f);
    EXPECT_EQ(object.m_useModelBounds, 1);
    EXPECT_TRUE(object.m_muzzleFlashRestRotation.isIdentity());
    EXPECT_EQ(object.m_lastKnownPosition, zanith::core::vector3df(999999, 999999, 999999));

    // A sample of the rest: zero and null.
    EXPECT_EQ(object.m_flags | object.m_initialFlags | object.m_eventBits | object.m_stance | object.m_frameFlags, 0u);
    EXPECT_EQ(object.m_prev, nullptr);
    EXPECT_EQ(object.m_next, nullptr);
    EXPECT_EQ(object.m_automaton, nullptr);
    EXPECT_EQ(object.m_targets, nullptr);
    EXPECT_EQ(object.m_linkedObject, nullptr);
    EXPECT_EQ(object.m_networkState, nullptr);
    EXPECT_EQ(object.m_position, zanith::core::vector3df());
    // The scale starts at zero, not at one, unlike the speed and blend factors above.
    EXPECT_EQ(object.m_scale, zanith::core::vector3df());
    EXPECT_EQ(object.m_muzzleFlashRestScale, zanith::core::vector3df());
    EXPECT_EQ(object.m_localBox.MinEdge, zanith::core::vector3df());
    EXPECT_EQ(object.m_localBox.MaxEdge, zanith::core::vector3df());
    EXPECT_EQ(object.m_loadIndex, 0);
    EXPECT_EQ(object.m_frozen, 0);
    EXPECT_EQ(object.m_mountYawInertia, 0.0f);
    EXPECT_EQ(object.m_outlineAlpha, 0.0f);
    EXPECT_EQ(object.m_aimBlend, 0.0f);
    EXPECT_EQ(object.m_scriptObject, nullptr);

    // The kind tests and owned objects of a plain object.
    EXPECT_FALSE(object.IsLauncher());
    EXPECT_FALSE(object.IsLauncherAlt());
    EXPECT_FALSE(object.IsRocket());
    EXPECT_FALSE(object.IsGrenade());
    EXPECT_FALSE(object.IsTurret());
    EXPECT_EQ(object.GetCollisionLayer(), 0);
    GameObject* owned[GameObject::kMaxOwnedObjects] = {};
    // Starts at -1 so that the 0 checked below must have been written by the call.
    std::int32_t count = -1;
    object.GetOwnedObjects(owned, count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(owned[0], nullptr);
}

TEST(GameObject, NamesAndPlainAccessorsComeFromTheRecord)
{
    gametest::BasicFields basic;
    basic.name = "Turret_Gunner";
    // GetAttachNodeName returns this field of the record unchanged, with its trailing underscore.
    basic.seatNodeName = "seat_";
    auto object = MakeObject(gametest::BuildKindRecord(0, basic));
    EXPECT_STREQ(object->GetName(), "Turret_Gunner");
    EXPECT_STREQ(object->GetAttachNodeName(), "seat_");
    object->SetCheckpointSlot(12);
    object->SetFrozen();
    EXPECT_EQ(object->GetCheckpointSlot(), 12);
    EXPECT_TRUE(object->IsFrozen());
    object->ClearFrozen();
    EXPECT_FALSE(object->IsFrozen());
    EXPECT_FALSE(object->IsAttachedToNode());

    basic.name = "";
    auto unnamed = MakeObject(gametest::BuildKindRecord(0, basic));
    // A record without a name gives null, not an empty text, so callers have to check before they
    // build a string from it.
    EXPECT_EQ(unnamed->GetName(), nullptr);
}

// The link name is a case-ignoring prefix of the offered object's name; an
// inactive or already linked object takes no offer.
TEST(GameObject, OfferLinkAdoptsMatchingNames)
{
    gametest::BasicFields basic;
    // Matches "DOOR_North" and "door_South" but not "Window_1", so the first offer is turned down
    // for its name alone.
    basic.initialTargetName = "door";
    auto linker = MakeObject(gametest::BuildKindRecord(0, basic));
    auto other = MakeObject(0, 3, "Window_1");
    auto door = MakeObject(0, 4, "DOOR_North");
    auto second = MakeObject(0, 5, "door_South");

    linker->OfferLink(other.get());
    EXPECT_EQ(linker->GetLinkedObject(), nullptr);
    linker->OfferLink(door.get());
    EXPECT_EQ(linker->GetLinkedObject(), door.get());
    // The name would match, but the link is taken: the first match stays until it is unlinked.
    linker->OfferLink(second.get());
    EXPECT_EQ(linker->GetLinkedObject(), door.get());
    // Unlinking an object that is not the linked one changes nothing.
    linker->UnlinkObject(second.get());
    EXPECT_EQ(linker->GetLinkedObject(), door.get());
    linker->UnlinkObject(door.get());
    EXPECT_EQ(linker->GetLinkedObject(), nullptr);

    // The link was freed just before and the door matched earlier, so only the inactive flag can
    // be the reason for the refusal.
    linker->m_runtimeFlags |= GameObject::kRuntimeInactive;
    linker->OfferLink(door.get());
    EXPECT_EQ(linker->GetLinkedObject(), nullptr);

    // Without a link name nothing links.
    auto plain = MakeObject(0, 6, "Plain");
    plain->OfferLink(door.get());
    EXPECT_EQ(plain->GetLinkedObject(), nullptr);
}

// The line is of the general category at level 0: it shows with only that
// category on, and not once the minimum level is 1.
TEST(GameObject, DestructionLogsTheRecordName)
{
    struct Case
    {
        bool generalOn;
        int minimumLevel;
        bool shown;
    };
    // The second and third cases each change one setting of the first: the category is off, or the
    // minimum level of 1 lies above the line's level 0.
    for (const Case& c : {Case{true, 0, true}, Case{false, 0, false}, Case{true, 1, false}}) {
        // Created anew for each case, and before the category is switched, because it starts with
        // the categories off.
        gametest::LogFilterScope filters(false, c.minimumLevel);
        AKLogger::SetCategoryEnabled(AKLP_GENERAL, c.generalOn);
        gametest::ConsoleCapture console;
        // The reset destroys the object at once, while the console is still being captured; the
        // line is written during that destruction.
        MakeObject(0, 1, "Crate_07").reset();
        const std::string printed = console.Take();
        // Searches for the line instead of comparing the whole output, so other printed text does
        // not matter. The line break in the pattern makes sure that the name ends there.
        EXPECT_EQ(printed.find("Unloading game object: Crate_07\n") != std::string::npos, c.shown) << printed;
    }
}

} // namespace
