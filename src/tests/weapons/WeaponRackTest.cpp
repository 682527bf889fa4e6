#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hud/HudLayoutFixture.h"
#include "records/WeaponRackZone.h"
#include "resources/AKLogger.h"
#include "shell/Application.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitCombat.h"
#include "support/LogFilterScope.h"
#include "support/RecordingKinds.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponRack.h"

namespace {
namespace rack {

using zanith::core::vector3df;
using Slots = std::vector<std::int32_t>;

constexpr std::int32_t kDropMetatype = 900;

// Racks and pick-ups of the combat level, with the HUD test movie's weapon
// slot controls on the level's HUD.
class WeaponRackTest : public gametest::HudLayoutFixture
{
protected:
    void SetUp() override
    {
        HudLayoutFixture::SetUp();
        level = std::make_unique<gametest::CombatLevel>();
        level->gameplay.m_hud = hud.get();
        Application::s_instance = &level->app;
        player = level->AddPlayer({0, 150, 0});
    }
    void TearDown() override
    {
        Application::s_instance = nullptr;
        level.reset();
        HudLayoutFixture::TearDown();
    }

    // A weapon of the id whose rack icon is the icon; its pick-up when
    // dropped is of kDropMetatype.
    Weapon* MakeWeapon(std::int32_t id, std::int32_t icon)
    {
        weapons.push_back(std::make_unique<Weapon>(GameObject::kTypeWeapon, nullptr, nullptr, &level->world));
        Structs::Weapon& record = weapons.back()->GetWeaponDescriptor();
        record.weaponId = id;
        record.rackIconFrame = icon;
        record.pooledMetatypeB = kDropMetatype;
        return weapons.back().get();
    }
    WeaponRack* AddRack(std::int32_t type, const Slots& icons, const Slots& ids, const Slots& rounds,
                        std::int32_t metatype = 0)
    {
        WeaponRack* rack = level->AddKind<WeaponRack>("Rack", type, metatype, {300, 0, 40});
        rack->m_slotIcons = icons;
        rack->m_slotWeaponIds = ids;
        rack->m_slotRounds = rounds;
        return rack;
    }

    gametest::LogFilterScope filters{false, 0};
    std::unique_ptr<gametest::CombatLevel> level;
    std::vector<std::unique_ptr<Weapon>> weapons;
    Character* player = nullptr;
};

// At a rack of slots: the slot of the new weapon takes the old one in place;
// the same weapon as old and new answers the slot's rounds and leaves 0; a
// weapon of the kind of a slot goes into that slot (marked empty when
// neither it nor the slot has rounds) and the new weapon's rounds come from
// its own slot; a character that keeps its old weapon only takes; no slot
// for the new weapon answers 0.
TEST_F(WeaponRackTest, RackExchangesSlotsByIcon)
{
    Weapon* a = MakeWeapon(1, 10);
    Weapon* b = MakeWeapon(2, 20);
    Weapon* c = MakeWeapon(3, 30);
    Weapon* a2 = MakeWeapon(4, 10);
    struct Case
    {
        const char* name;
        Slots icons, ids, rounds;
        Weapon *oldWeapon, *newWeapon;
        std::int32_t handed;
        bool keepOld;
        std::int32_t answer;
        Slots wantIcons, wantIds, wantRounds;
    };
    const Case cases[] = {
        {"in place", {10, 20}, {1, 2}, {5, 7}, c, a, 12, false, 5, {30, 20}, {3, 2}, {12, 7}},
        {"already owned", {10}, {1}, {5}, a, a, 0, false, 5, {10}, {1}, {0}},
        {"empty deposit", {10, 20}, {1, 2}, {0, 7}, a2, b, 0, false, 7, {11, 20}, {4, 2}, {0, 0}},
        {"deposit with rounds", {10, 20}, {1, 2}, {0, 7}, a2, b, 9, false, 7, {10, 20}, {4, 2}, {9, 0}},
        {"empty deposit into a slot with rounds", {10, 20}, {1, 2}, {3, 7}, a2, b, 0, false, 7, {10, 20}, {4, 2},
         {0, 0}},
        {"kept", {10, 21, 20}, {1, 9, 9}, {5, 0, 7}, c, b, 0, true, 7, {10, 21, 20}, {1, 2, 9}, {5, 0, 0}},
        {"no slot for it", {10}, {1}, {5}, c, b, 12, false, 0, {10}, {1}, {5}},
    };
    for (const Case& k : cases) {
        WeaponRack* rack = AddRack(GameObject::kTypeWeaponRack, k.icons, k.ids, k.rounds);
        EXPECT_EQ(rack->ExchangeWeapon(k.oldWeapon, k.newWeapon, k.handed, k.keepOld), k.answer) << k.name;
        EXPECT_EQ(rack->m_slotIcons, k.wantIcons) << k.name;
        EXPECT_EQ(rack->m_slotWeaponIds, k.wantIds) << k.name;
        EXPECT_EQ(rack->m_slotRounds, k.wantRounds) << k.name;
        EXPECT_FALSE(rack->IsInactive()) << k.name;
    }
}

// A character taking a weapon at the rack: with one weapon it keeps the old
// one and only takes the new one's rounds (the rack keeps its slots); with two
// it leaves the one in hand, with its clip's rounds, in the new weapon's slot.
TEST_F(WeaponRackTest, CharacterTakesAtTheRack)
{
    struct Case
    {
        const char* name;
        bool secondUsable;
        Slots wantIcons, wantIds, wantRounds;
        std::int32_t wantCount;
    } cases[] = {{"added", false, {20}, {2}, {0}, 2}, {"exchanged", true, {10}, {1}, {12}, 2}};
    for (const Case& k : cases) {
        Weapon* rifle = MakeWeapon(1, 10);
        Weapon* shotgun = MakeWeapon(2, 20);
        Weapon* pistol = MakeWeapon(3, 30);
        for (Weapon* weapon : {rifle, shotgun, pistol})
            weapon->GetWeaponDescriptor().clipCapacity = 30;
        gametest::GiveWeapons(player, {rifle, shotgun, pistol});
        player->SetWeaponAvailable(1, 0);
        player->SetWeaponAvailable(2, k.secondUsable ? 1 : 0);
        player->currentWeaponIndex = 0;
        rifle->SetClipAmmo(12);
        player->maxReserveAmmo[0] = 100;
        player->reserveAmmo[0] = 0;
        WeaponRack* rack = AddRack(GameObject::kTypeWeaponRack, {20}, {2}, {40});
        player->m_triggerer = rack;
        player->requestedWeaponIndex = 1;
        player->TakeWeaponFromRack();
        EXPECT_EQ(player->currentWeaponIndex, 1) << k.name;
        EXPECT_EQ(player->availableWeaponCount, k.wantCount) << k.name;
        EXPECT_EQ(shotgun->GetClipAmmo(), 30) << k.name;
        EXPECT_EQ(player->GetReserveAmmo(0), 10) << k.name;
        EXPECT_EQ(rack->m_slotIcons, k.wantIcons) << k.name;
        EXPECT_EQ(rack->m_slotWeaponIds, k.wantIds) << k.name;
        EXPECT_EQ(rack->m_slotRounds, k.wantRounds) << k.name;
    }
}

// A single pick-up goes when taken and answers its rounds once; the old
// weapon is left lying in its place with its rounds, for the main character,
// unless it is kept or of the same id; without a pooled pick-up nothing is
// left and the rounds still come.
TEST_F(WeaponRackTest, PickupLeavesTheOldWeaponInItsPlace)
{
    Weapon* rifle = MakeWeapon(1, 10);
    Weapon* shotgun = MakeWeapon(2, 20);
    Weapon* shotgun2 = MakeWeapon(2, 21);
    struct Case
    {
        const char* name;
        Weapon* oldWeapon;
        bool keepOld, pooled, dropped;
    } cases[] = {{"exchanged", rifle, false, true, true},
                 {"kept", rifle, true, true, false},
                 {"same id", shotgun2, false, true, false},
                 {"no old weapon", nullptr, false, true, false},
                 {"no pooled pick-up", rifle, false, false, false}};
    for (const Case& k : cases) {
        WeaponRack* drop = nullptr;
        if (k.pooled) {
            drop = AddRack(GameObject::kTypeWeaponRackAlt, {10}, {1}, {0}, kDropMetatype);
            drop->m_position = {};
            drop->m_runtimeFlags |= GameObject::kRuntimeInactive;
        }
        WeaponRack* pickup = AddRack(GameObject::kTypeWeaponRackAlt, {20}, {2}, {30});
        EXPECT_EQ(pickup->ExchangeWeapon(k.oldWeapon, shotgun, 12, k.keepOld), 30) << k.name;
        EXPECT_TRUE(pickup->IsInactive()) << k.name;
        EXPECT_EQ(pickup->m_slotRounds, Slots{0}) << k.name;
        EXPECT_EQ(pickup->ExchangeWeapon(k.oldWeapon, shotgun, 12, true), 0) << k.name;
        if (drop) {
            EXPECT_EQ(drop->m_position == pickup->m_position, k.dropped) << k.name;
            EXPECT_EQ(drop->m_user == player, k.dropped) << k.name;
            EXPECT_EQ(drop->m_slotRounds, Slots{k.dropped ? 12 : 0}) << k.name;
            // Out of the pool for the next case.
            drop->m_runtimeFlags &= ~GameObject::kRuntimeInactive;
            drop->m_owner = pickup;
        }
    }
}

// A weapon's drop is a pooled object of its record's second metatype (a
// soldier of a team other than 0, or a single pick-up) or of its first; a
// metatype of -1 or no weapon gives none.
TEST_F(WeaponRackTest, DropObjectComesFromTheMetatypeOfTheSide)
{
    Weapon* weapon = MakeWeapon(1, 10);
    weapon->GetWeaponDescriptor().pooledMetatypeA = kDropMetatype + 1;
    GameObject* first = level->AddKind<gametest::PooledObject>("First", 0, kDropMetatype + 1, {});
    GameObject* second = level->AddKind<gametest::PooledObject>("Second", 0, kDropMetatype, {});
    first->m_runtimeFlags |= GameObject::kRuntimeInactive;
    second->m_runtimeFlags |= GameObject::kRuntimeInactive;
    EXPECT_EQ(Weapon::GetDropObject(weapon, false), first);
    EXPECT_EQ(Weapon::GetDropObject(weapon, true), second);
    EXPECT_EQ(Weapon::GetDropObject(nullptr, true), nullptr);
    weapon->GetWeaponDescriptor().pooledMetatypeB = -1;
    EXPECT_EQ(Weapon::GetDropObject(weapon, true), nullptr);
}

// Action 191 marks the rack and shows its slots centred on the 960-unit
// layout whatever the viewport; a rack of more slots than the HUD's three
// shows the first three; a disabled rack, a zero viewport or a zero layout
// width shows nothing;
// 192 clears the mark and the HUD's slots.
TEST_F(WeaponRackTest, SlotsAreShownCentredOnTheHud)
{
    struct Case
    {
        const char* name;
        Slots icons;
        bool enabled;
        std::int32_t viewport, layout;
        Slots shownX;
    } cases[] = {{"three slots", {4, 5, 6}, true, 1280, 960, {400, 480, 560}},
                 {"one slot", {4}, true, 1280, 960, {480}},
                 {"four slots", {4, 5, 6, 7}, true, 1280, 960, {360, 440, 520}},
                 {"the high-definition layout", {4, 5}, true, 2048, 1024, {472, 552}},
                 {"disabled", {4, 5, 6}, false, 1280, 960, {}},
                 {"no viewport", {4, 5, 6}, true, 0, 960, {}},
                 {"no layout width", {4, 5, 6}, true, 1280, 0, {}}};
    for (const Case& k : cases) {
        level->app.SetViewport(zanith::core::recti(0, 0, k.viewport, 720));
        hud->m_designWidth = k.layout;
        const Slots ids(k.icons.size(), 1);
        WeaponRack* rack = AddRack(GameObject::kTypeWeaponRack, k.icons, ids, ids);
        rack->m_flags = k.enabled ? rack->m_flags | GameObject::kFlagEnabled : rack->m_flags & ~GameObject::kFlagEnabled;
        rack->ExecuteScriptAction(WeaponRack::kActionShowSlots, 0);
        EXPECT_NE(rack->m_flags & WeaponRack::kFlagSlotsShown, 0u) << k.name;
        for (std::int32_t i = 0; i < WeaponRack::kHudSlots; ++i) {
            const bool shown = i < static_cast<std::int32_t>(k.shownX.size());
            EXPECT_EQ(hud->m_weaponSlotIds[i], shown ? k.icons[i] : -1) << k.name << " " << i;
            if (shown) {
                EXPECT_EQ(hud->m_weaponSlotX[i], k.shownX[i]) << k.name << " " << i;
            }
        }
        rack->ExecuteScriptAction(WeaponRack::kActionHideSlots, 0);
        EXPECT_EQ(rack->m_flags & WeaponRack::kFlagSlotsShown, 0u) << k.name;
        for (std::int32_t i = 0; i < WeaponRack::kHudSlots; ++i)
            EXPECT_EQ(hud->m_weaponSlotIds[i], -1) << k.name << " " << i;
    }
}

// Loading takes the record's slots; lists of different lengths keep the
// slots that have all three entries, with one log line; a reset refills the
// rounds. Slots outside the rack answer -1. Condition 307 asks whether the
// main character has the weapon of slot 0.
TEST_F(WeaponRackTest, LoadKeepsWholeSlotsAndResetRefillsRounds)
{
    WeaponRack* rack = level->Join(gametest::MakeRecordKind<WeaponRack>("Rack", GameObject::kTypeWeaponRack, nullptr,
                                                                        &level->world));
    auto* record = const_cast<Structs::WeaponRackZone*>(dynamic_cast<const Structs::WeaponRackZone*>(rack->m_record));
    ASSERT_NE(record, nullptr);
    record->spawnedMetatype = -1;
    const std::int32_t rounds[] = {15, 25, 35};
    const std::int32_t icons[] = {4, 5};
    const std::int32_t ids[] = {7, 8, 9};
    Structs::CopyArray(record->slotRounds, {const_cast<std::int32_t*>(rounds), 3});
    Structs::CopyArray(record->slotIcons, {const_cast<std::int32_t*>(icons), 2});
    Structs::CopyArray(record->slotWeaponIds, {const_cast<std::int32_t*>(ids), 3});
    AKLogger::SetCategoryEnabled(AKLP_WEAPON, true);
    AKLogger::s_akLogLevel = 2;
    gametest::ConsoleCapture console;
    rack->Load(nullptr);
    EXPECT_EQ(console.Take(), "WeaponRack::Load - slot lists of Rack differ in length, 2 slots kept\n");
    EXPECT_EQ(rack->m_slotIcons, (Slots{4, 5}));
    EXPECT_EQ(rack->m_slotWeaponIds, (Slots{7, 8}));
    EXPECT_EQ(rack->m_slotRounds, (Slots{15, 25}));
    for (const auto& [slot, id] : {std::pair{0, 7}, {1, 8}, {2, -1}, {-1, -1}})
        EXPECT_EQ(rack->GetSlotWeapon(slot), id) << slot;

    rack->m_slotRounds = {0, 3};
    rack->m_user = player;
    rack->Reset();
    EXPECT_EQ(rack->m_slotRounds, (Slots{15, 25}));
    EXPECT_EQ(rack->m_user, nullptr);

    EXPECT_EQ(rack->GetConditionValue(nullptr, WeaponRack::kConditionSlotWeaponAvailable), 0);
    Weapon* carried = MakeWeapon(7, 4);
    gametest::GiveWeapons(player, {carried});
    player->SetWeaponAvailable(0, 1);
    EXPECT_EQ(rack->GetConditionValue(nullptr, WeaponRack::kConditionSlotWeaponAvailable), 1);
}

// Action 410 puts out the record's object at the rack, owned by it and its
// user; with every one in use, the one activated longest ago.
TEST_F(WeaponRackTest, SpawnActionPutsOutThePooledObject)
{
    WeaponRack* rack = level->Join(gametest::MakeRecordKind<WeaponRack>("Rack", GameObject::kTypeWeaponRack, nullptr,
                                                                        &level->world));
    rack->m_position = {300, 0, 40};
    auto* record = const_cast<Structs::WeaponRackZone*>(dynamic_cast<const Structs::WeaponRackZone*>(rack->m_record));
    ASSERT_NE(record, nullptr);
    record->spawnedMetatype = kDropMetatype;
    GameObject* pooled = level->AddKind<gametest::PooledObject>("Pooled", 0, kDropMetatype, {});
    pooled->m_runtimeFlags |= GameObject::kRuntimeInactive;
    rack->ExecuteScriptAction(WeaponRack::kActionSpawn, 0);
    EXPECT_EQ(pooled->m_position, rack->m_position);
    EXPECT_EQ(pooled->m_owner, rack);
    EXPECT_EQ(rack->m_user, pooled);
    EXPECT_NE(rack->m_runtimeFlags & GameObject::kRuntimeIsOwner, 0u);
}

} // namespace rack
} // namespace
