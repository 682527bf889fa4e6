// The outpost the content tool makes, played in a World on the null driver:
// the rifle lying in the corridor, and the level loaded a second time in
// the same process.

#include "world/MadeOutpost.h"

#include "level/SPortalViewFrustumList.h"
#include "level/SceneRoom.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponRack.h"

#include <map>

namespace {

using zanith::core::vector3df;

class OutpostWorld : public gametest::MadeOutpost
{
protected:
    WeaponRack* Rifle() const { return dynamic_cast<WeaponRack*>(Find("corridor_rifle")); }
    // The rifle's place in the player's inventory.
    std::int32_t RifleSlot() const
    {
        const WeaponRack* rifle = Rifle();
        return rifle ? player->FindWeaponIndexById(rifle->GetSlotWeapon(0)) : -1;
    }
};

// The rifle lies in the corridor. Walked into by a player who carries a
// rifle, it hands over only its rounds, which go to the reserve of the
// rifle's ammunition, and goes; a player without one starts picking it up,
// and the pick-up's end puts it in hand with its rounds and takes it away.
TEST_F(OutpostWorld, WalkingIntoTheRifleTakesItsRoundsOrTheRifle)
{
    for (const bool carried : {true, false}) {
        SCOPED_TRACE(carried ? "carrying a rifle" : "without a rifle");
        WeaponRack* rifle = Rifle();
        ASSERT_NE(rifle, nullptr);
        const std::int32_t slot = RifleSlot();
        ASSERT_GE(slot, 0);
        Weapon* weapon = player->weapons[slot];
        ASSERT_NE(weapon, nullptr);
        const std::int32_t rounds = rifle->m_slotRounds.at(0);
        ASSERT_GT(rounds, 0);
        if (!carried)
            player->RemoveAllWeapons();
        // Room in the reserve for what the rifle brings, and an empty clip.
        const std::int32_t reserve = 10;
        player->reserveAmmo[weapon->GetAmmoType()] = reserve;
        weapon->SetClipAmmo(0);
        Step(kStepMs * 3);
        EXPECT_EQ(reserve, player->GetReserveAmmo(weapon->GetAmmoType()));
        EXPECT_FALSE(rifle->IsInactive()) << "out of reach it lies there";

        player->SetPosition(rifle->GetPosition() + vector3df(20.0f, 0.0f, 0.0f));
        Step(kStepMs * 3);
        if (carried) {
            EXPECT_EQ(reserve + rounds, player->GetReserveAmmo(weapon->GetAmmoType()));
        } else {
            EXPECT_EQ(Character::kActionPickUpWeapon, player->pendingAction);
            EXPECT_EQ(slot, player->requestedWeaponIndex);
            EXPECT_FALSE(rifle->IsInactive()) << "taken only at the pick-up's end";
            // The arms' pick-up animation ends in the event that takes it.
            player->TakeWeaponFromRack();
            EXPECT_EQ(slot, player->currentWeaponIndex);
            EXPECT_TRUE(player->IsWeaponAvailable(slot));
            EXPECT_EQ(reserve + rounds, weapon->GetClipAmmo() + player->GetReserveAmmo(weapon->GetAmmoType()));
        }
        EXPECT_TRUE(rifle->IsInactive()) << "taken, it goes";
        EXPECT_EQ(0, rifle->m_slotRounds.at(0));
        Unload();
        Load();
        if (HasFatalFailure())
            return;
    }
}

// What the World, the level scene and the graphics layer's shared pools hold
// of a loaded outpost.
struct Census
{
    std::size_t objects = 0;
    std::int32_t rooms = 0;
    std::size_t nodes = 0;
    std::size_t roomObjects = 0;
    std::size_t frustums = 0;
    std::map<std::string, std::int32_t> named;

    bool operator==(const Census& o) const
    {
        return objects == o.objects && rooms == o.rooms && nodes == o.nodes && roomObjects == o.roomObjects &&
               frustums == o.frustums && named == o.named;
    }
};

std::size_t CountNodes(const zanith::scene::ISceneNode* node)
{
    std::size_t count = 1;
    for (const auto& child : node->getChildren())
        count += CountNodes(&child);
    return count;
}

std::ostream& operator<<(std::ostream& out, const Census& c)
{
    return out << c.objects << " objects (" << c.named.size() << " named), " << c.rooms << " rooms holding "
               << c.roomObjects << ", " << c.nodes << " scene nodes, " << c.frustums << " pooled frustums";
}

// Loading the outpost again in the same process leaves nothing of the first
// load: the objects, the rooms and what they hold, the scene's nodes and the
// shared frustum pool are as many as after the first, each object once.
TEST_F(OutpostWorld, LoadingItTwiceLeavesNothingOfTheFirst)
{
    const auto census = [&]() {
        Census c;
        for (GameObject* o = world->m_objectManager->GetHead(); o; o = o->m_next) {
            ++c.objects;
            if (o->GetName())
                ++c.named[o->GetName()];
        }
        c.rooms = rooms.scene.GetRoomCount();
        for (const SceneRoom* room : rooms.scene.GetRooms())
            for (GameObject* o = static_cast<GameObject*>(room->GetFirstObject()); o && o->m_room == room;
                 o = o->m_next)
                ++c.roomObjects;
        c.nodes = CountNodes(rooms.scene.GetRootSceneNode());
        c.frustums = SPortalViewFrustumList::s_frustumPool.size();
        return c;
    };
    Step(kStepMs * 10);
    const Census first = census();
    EXPECT_GT(first.objects, 10u);
    EXPECT_EQ(6, first.rooms);
    Unload();
    Load();
    ASSERT_FALSE(HasFatalFailure());
    Step(kStepMs * 10);
    EXPECT_EQ(first, census());
}

} // namespace
