#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "characters/Character.h"
#include "multiplayer/MatchState.h"
#include "multiplayer/WorldSynchronizer.h"
#include "level/SceneObject.h"
#include "objects/GameObjectManager.h"
#include "settings/GameSettings.h"
#include "shell/Gameplay.h"
#include "progression/ArmoryPreset.h"
#include "progression/MultiplayerGameSettings.h"
#include "support/CallLog.h"
#include "profile/PlayerProfileBase.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitWeapons.h"
#include "support/LogFilterScope.h"
#include "support/ProgressionTables.h"
#include "support/SyncRole.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponAttachment.h"
#include "world/World.h"

namespace {

// Weapon record fields by file position.
constexpr std::int32_t kWeaponClipCapacity = 63;
constexpr std::int32_t kWeaponClass = 86;
constexpr std::int32_t kWeaponId = 87;

// Inventory: a rifle (id 12), a pistol (id 4), a launcher (id 7) and a
// knife (id 9) that carries a default attachment.
constexpr std::int32_t kRifle = 12;
constexpr std::int32_t kPistol = 4;
// Attachment metatypes in the pool, and the attachment table indexes that
// name them.
constexpr std::int32_t kSightMetatype = 500;
constexpr std::int32_t kGripMetatype = 501;
constexpr std::int32_t kKnifeTagMetatype = 502;
constexpr std::int32_t kSightId = 1;
constexpr std::int32_t kGripId = 2;

// Attachment fields of a slot, changing nothing.
gametest::WeaponAttachmentFields Slot(std::int32_t slot)
{
    gametest::WeaponAttachmentFields fields;
    fields.words = {{9, slot}};
    return fields;
}

class CharacterLoadout : public ::testing::Test
{
protected:
    CharacterLoadout()
    {
        world.m_objectManager = new GameObjectManager(&world);
        gameplay.m_synchronizer = &synchronizer;
        gametest::SetSyncRole(true);
        previous = Gameplay::s_instance;
        Gameplay::s_instance = &gameplay;
        world.m_isMultiplayer = true;
        CallLog::Clear();

        gametest::CharacterFields fields;
        fields.initialAmmo = {10, 20, 30};
        fields.maxAmmo = {50, 5, 60};
        fields.maxGrenades = {2, 3};
        player = gametest::AddToLevel(
            world, gametest::ConstructCharacter("Player", fields, 0, GameObject::kTypeCharacter, nullptr, &world));
        gametest::PrepareCharacter(player);
        player->characterFlags |= Character::kCharacterPlayer;
        world.m_mainCharacter = player;
        const std::int32_t permitted[] = {kSightMetatype, kGripMetatype, kKnifeTagMetatype};
        auto weapon = [&](const char* name, std::map<std::int32_t, std::int32_t> words,
                          std::vector<std::int32_t> defaults = {}) {
            gametest::WeaponRecordFields weaponFields;
            weaponFields.words = std::move(words);
            weaponFields.defaultAttachments = std::move(defaults);
            weaponFields.permittedAttachments.assign(std::begin(permitted), std::end(permitted));
            return gametest::AddToLevel(world, gametest::MakeWeapon(name, weaponFields, player, &world));
        };
        rifle = weapon("Rifle", {{kWeaponId, kRifle}, {kWeaponClipCapacity, 30}, {kWeaponClass, 2}});
        pistol = weapon("Pistol", {{kWeaponId, kPistol}, {kWeaponClipCapacity, 12}, {kWeaponClass, 1}});
        launcher = weapon("Launcher", {{kWeaponId, 7}, {kWeaponClipCapacity, 4}, {kWeaponClass, 6}});
        knife = weapon("Knife", {{kWeaponId, 9}, {kWeaponClass, 8}}, {kKnifeTagMetatype});
        gametest::GiveWeapons(player, {rifle, pistol, launcher, knife});
        for (auto [metatype, slot] : {std::pair{kSightMetatype, 2}, {kGripMetatype, 1}, {kKnifeTagMetatype, 0}}) {
            WeaponAttachment* pooled = gametest::AddToLevel(
                world, gametest::MakeWeaponAttachment("Part" + std::to_string(metatype), metatype, Slot(slot), "", &world));
            pooled->Deactivate(0);
        }
        std::vector<contentkit::AttachmentSource> attachments(3);
        attachments[kSightId].metatype = kSightMetatype;
        attachments[kGripId].metatype = kGripMetatype;
        tables.SetAttachments(attachments);
        // Table index 3 (the highest rank): grenade id 4, two a loadout.
        std::vector<contentkit::GrenadeSource> grenades(4);
        for (std::size_t i = 0; i < grenades.size(); ++i) {
            grenades[i].grenadeId = static_cast<std::int32_t>(i);
            grenades[i].unlockRank = static_cast<std::int32_t>(grenades.size() - i);
        }
        grenades[0].grenadeId = 4;
        grenades[0].count = 2;
        tables.SetGrenades(grenades);
        std::vector<contentkit::PerkSource> perks = gametest::Perks(20);
        perks[5].quantity = 3;
        perks[14].quantity = 1;
        perks[14].values = {2, 0};
        perks[15].values = {5, 0};
        tables.SetPerks(perks);
        tables.SetKillStreaks(std::vector<contentkit::KillStreakSource>(3));

        // The multiplayer weapons the loadouts name (the rifle and the pistol
        // the defaults, 20 and 21 carried by no one), all owned by the
        // local profile, which reaches every rank.
        std::vector<contentkit::WeaponSource> weapons(4);
        const std::int32_t ids[] = {kRifle, kPistol, 20, 21};
        for (std::size_t i = 0; i < weapons.size(); ++i) {
            weapons[i].weaponId = ids[i];
            weapons[i].isPrimary = i % 2 == 0 ? 1 : 0;
            weapons[i].storeItemId = 600 + static_cast<std::int32_t>(i);
            weapons[i].profileTitle = "weapon" + std::to_string(i);
        }
        tables.SetWeapons(weapons);
        PlayerProfileBase* profile = settings.GetProfile();
        for (const std::uint32_t item : {0u, 600u, 601u, 602u, 603u})
            profile->SetItemBought(item);

        MultiplayerGameSettings* loadouts = profile->GetMultiplayerGameSettings();
        tables.SetLoadouts(*loadouts, 2, 0x5);
        ArmoryPreset& preset = *loadouts->GetPreset(0);
        preset.SetPrimaryWeapon(kRifle);
        preset.SetSecondaryWeapon(kPistol);
        preset.SetPrimaryAttachment(0, kSightId);
        preset.SetSecondaryAttachment(3, kGripId);
        preset.SetGrenade(3);
        for (std::int32_t perk : {5, 14, 15})
            preset.AddPerk(perk);
        ArmoryPreset& uncarried = *loadouts->GetPreset(1);
        uncarried.SetPrimaryWeapon(20);
        uncarried.SetPrimaryAttachment(0, kSightId);
        uncarried.SetSecondaryWeapon(21);
        uncarried.SetSecondaryAttachment(0, kGripId);
    }
    ~CharacterLoadout() override
    {
        Gameplay::s_instance = previous;
        // The level's objects go before the world does.
        world.m_mainCharacter = nullptr;
        world.m_objectManager->Clear();
    }

    // Only multiplayer lines from the level given on.
    std::string Logged(int minimumLevel, const std::function<void()>& action)
    {
        return gametest::WithoutLineEnds(gametest::LoggedLines(AKLP_MULTIPLAYER, minimumLevel, action));
    }

    gametest::LogFilterScope filters{false, 0};
    gametest::ProgressionTables tables;
    GameSettings settings;
    World world;
    WorldSynchronizer synchronizer;
    Gameplay gameplay;
    Gameplay* previous = nullptr;
    Character* player = nullptr;
    Weapon* rifle = nullptr;
    Weapon* pistol = nullptr;
    Weapon* launcher = nullptr;
    Weapon* knife = nullptr;
};

TEST_F(CharacterLoadout, TheMatchPlayerTakesRecordReservesAndTheArmourysLoadout)
{
    player->SetUpInventory();
    // Grenade maxima from the record, 0 beyond it.
    EXPECT_EQ(player->grenadeMaxCounts[1], 3);
    EXPECT_EQ(player->grenadeMaxCounts[2], 0);
    // Three record reserves; 100/100 for types 3 to 7. A maximum below its
    // reserve is raised to it; the loadout then fills every reserve.
    const std::int32_t maxima[] = {50, 20, 60, 100, 100, 100, 100, 100};
    for (std::int32_t type = 0; type < Character::kAmmoTypes; ++type) {
        SCOPED_TRACE(type);
        EXPECT_EQ(player->maxReserveAmmo[type], maxima[type]);
        EXPECT_EQ(player->reserveAmmo[type], maxima[type]);
    }
    EXPECT_EQ(player->weaponAvailable[0], 1);
    EXPECT_EQ(player->weaponAvailable[1], 1);
    EXPECT_EQ(player->weaponAvailable[2], 0);
    EXPECT_EQ(player->weaponAvailable[3], 0);
    EXPECT_EQ(player->availableWeaponCount, 2);
    EXPECT_EQ(player->currentWeaponIndex, 0);
    EXPECT_EQ(rifle->GetClipAmmo(), 30);
    EXPECT_EQ(launcher->GetClipAmmo(), 1) << "launchers get one round";
    // The preset's attachments on its two weapons, the record's elsewhere.
    ASSERT_NE(rifle->GetAttachment(2), nullptr);
    EXPECT_EQ(rifle->GetAttachment(2)->m_metatype, kSightMetatype);
    ASSERT_NE(pistol->GetAttachment(1), nullptr);
    EXPECT_EQ(pistol->GetAttachment(1)->m_metatype, kGripMetatype);
    ASSERT_NE(knife->GetAttachment(0), nullptr);
    EXPECT_EQ(knife->GetAttachment(0)->m_metatype, kKnifeTagMetatype);
    // Perks, their uses and the killstreaks of the preset.
    EXPECT_TRUE(player->perks.HasPerk(5));
    EXPECT_EQ(player->m_perksQuantity[5], 3);
    EXPECT_EQ(player->m_perksQuantity[6], 0);
    EXPECT_EQ(player->m_perksQuantity[14], 1);
    EXPECT_EQ(player->killStreaksEnabled[0], 1);
    EXPECT_EQ(player->killStreaksEnabled[1], 0);
    EXPECT_EQ(player->killStreaksEnabled[2], 1);
    // Grenade record 3 is type 4, two of them, plus perk 14's bonus (the
    // first of 13 to 16 owned; 15 is owned too).
    EXPECT_EQ(player->selectedGrenadeType, 4);
    EXPECT_EQ(player->grenadeCounts[4], 4);
}

TEST_F(CharacterLoadout, OthersAreStockedFromTheirRecord)
{
    player->characterFlags &= ~Character::kCharacterPlayer;
    player->SetUpInventory();
    EXPECT_EQ(player->grenadeMaxCounts[0], 2);
    EXPECT_EQ(player->maxReserveAmmo[3], 100);
    EXPECT_EQ(player->availableWeaponCount, 0) << "the armoury's loadout is the player's only";
    EXPECT_TRUE(CallLog::Calls().empty());
}

TEST_F(CharacterLoadout, TheLoadoutLogsItsStepsAndStopsWhereItMust)
{
    EXPECT_EQ(Logged(1, [&] { player->SetMultiPlayerWeaponsAvailable(0, -1); }),
              "Character::SetMultiPlayerWeaponsAvailable - Unlock multiplayer weapon for player with credentials "
              "Player"
              "num unlock weapon for player : Player is 0"
              "current weapon index for player : Player is 0");

    // Without a synchroniser nothing happens.
    gameplay.m_synchronizer = nullptr;
    player->SetWeaponAvailable(0, 1);
    EXPECT_EQ(Logged(2, [&] { player->SetMultiPlayerWeaponsAvailable(0, -1); }),
              "Character::SetMultiPlayerWeaponsAvailable - Skip because worldSynchronizer is not created yet");
    EXPECT_EQ(player->weaponAvailable[0], 1);
    gameplay.m_synchronizer = &synchronizer;

    // Another character: without a name it stops at once; with one it has
    // no profile, and stops with every weapon made unusable.
    player->characterFlags &= ~Character::kCharacterPlayer;
    char* own = player->m_record->name;
    player->m_record->name = nullptr;
    EXPECT_EQ(Logged(1, [&] { player->SetMultiPlayerWeaponsAvailable(0, -1); }),
              "Character::SetMultiPlayerWeaponsAvailable - Credentials null for a character");
    EXPECT_EQ(player->weaponAvailable[0], 1);
    // The player without a name goes on, printing none.
    player->characterFlags |= Character::kCharacterPlayer;
    EXPECT_NE(Logged(1, [&] { player->SetMultiPlayerWeaponsAvailable(0, -1); })
                  .find("for player with credentials (null)num unlock weapon for player : (null) is 0"),
              std::string::npos);
    player->characterFlags &= ~Character::kCharacterPlayer;
    player->m_record->name = own;
    EXPECT_EQ(Logged(3, [&] { player->SetMultiPlayerWeaponsAvailable(0, -1); }),
              "PlayerProfile invalid for player ");
    EXPECT_EQ(player->weaponAvailable[0], 0);
    EXPECT_EQ(player->availableWeaponCount, 0);
}

TEST_F(CharacterLoadout, APresetOfWeaponsNotCarriedLeavesNoneUsable)
{
    // The second preset names no weapons; refresh re-attaches at the end.
    player->SetMultiPlayerWeaponsAvailable(1, 1);
    EXPECT_EQ(settings.GetProfile()->GetMultiplayerGameSettings()->GetCurrentPreset(), 1);
    EXPECT_EQ(player->availableWeaponCount, 0);
    EXPECT_EQ(player->currentWeaponIndex, -1);
    EXPECT_EQ(rifle->GetAttachment(2), nullptr) << "the previous loadout's attachments are taken off";
    // Its grenade is table index 0 (the lowest rank): type 3, one of them.
    EXPECT_EQ(player->selectedGrenadeType, 3);
    EXPECT_EQ(player->grenadeCounts[3], 1);
}

// Content that makes no grenade kinds: the loadout gives the first type
// (one of them, and the perks' bonus) without asking the empty table for a
// record it does not hold.
TEST_F(CharacterLoadout, AnEmptyGrenadeTableGivesOneOfTheFirstTypeAndNoError)
{
    tables.SetGrenades({});
    const std::string said =
        gametest::LoggedLines(AKLP_GENERAL, 0, [&] { player->SetMultiPlayerWeaponsAvailable(1, -1); });
    EXPECT_EQ(said.find("Invalid grenadeIndex"), std::string::npos) << said;
    EXPECT_EQ(player->selectedGrenadeType, 0);
    EXPECT_GE(player->grenadeCounts[0], 1);
}

TEST_F(CharacterLoadout, GameModeEightHasNoPerksUsesOrKillstreaks)
{
    // A loadout before the tables grew: the arrays follow the tables.
    tables.SetKillStreaks(std::vector<contentkit::KillStreakSource>(2));
    player->SetMultiPlayerWeaponsAvailable(0, -1);
    tables.SetKillStreaks(std::vector<contentkit::KillStreakSource>(3));
    settings.matchSettings.gameMode = 8;
    player->SetMultiPlayerWeaponsAvailable(0, -1);
    EXPECT_FALSE(player->perks.HasPerk(5));
    EXPECT_EQ(player->m_perksQuantity[5], 0);
    for (std::int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(player->killStreaksEnabled[i], 0);
    EXPECT_EQ(player->grenadeCounts[4], 2) << "no perk, no grenade bonus";
    settings.matchSettings.gameMode = 0;
}

TEST_F(CharacterLoadout, TheCampaignRemembersThePlayersAttachments)
{
    world.m_isMultiplayer = false;
    gameplay.m_synchronizer = nullptr;
    WeaponAttachment* sight = gametest::AddToLevel(
        world, gametest::MakeWeaponAttachment("Sight", kSightMetatype, Slot(2),
                                              "", &world));
    WeaponAttachment* grip = gametest::AddToLevel(
        world, gametest::MakeWeaponAttachment("Grip", kGripMetatype, Slot(1),
                                              "", &world));
    rifle->m_metatype = 70;
    pistol->m_metatype = 71;
    ASSERT_TRUE(rifle->MountAttachment(sight, false));
    ASSERT_TRUE(rifle->MountAttachment(grip, false));
    player->selectedGrenadeType = 3;
    player->SaveWeaponAttachments();
    ASSERT_NE(GameSettings::GetMainCharacterWeaponAttachments(70), nullptr);
    EXPECT_EQ(*GameSettings::GetMainCharacterWeaponAttachments(70),
              (std::vector<std::int32_t>{kGripMetatype, kSightMetatype}));
    ASSERT_NE(GameSettings::GetMainCharacterWeaponAttachments(71), nullptr);
    EXPECT_TRUE(GameSettings::GetMainCharacterWeaponAttachments(71)->empty());
    EXPECT_EQ(GameSettings::GetMainCharacterGrenadeId(), 3);
    GameSettings::ClearMainCharacterWeaponAttachments();

    // Not in a multiplayer World, not for anyone else.
    world.m_isMultiplayer = true;
    player->SaveWeaponAttachments();
    EXPECT_FALSE(GameSettings::HasMainCharacterWeaponAttachments());
    world.m_isMultiplayer = false;
    player->characterFlags &= ~Character::kCharacterPlayer;
    player->SaveWeaponAttachments();
    EXPECT_FALSE(GameSettings::HasMainCharacterWeaponAttachments());
}

// The player's attachment models stay loaded for usable weapons only.
TEST_F(CharacterLoadout, OnlyTheUsableWeaponsKeepTheirAttachmentModelsLoaded)
{
    world.m_isMultiplayer = false;
    gameplay.m_synchronizer = nullptr;
    auto withModel = [&](const char* name, std::int32_t metatype, std::int32_t slot, std::int32_t state) {
        WeaponAttachment* attachment = gametest::AddToLevel(
            world, gametest::MakeWeaponAttachment(name, metatype, Slot(slot), "", &world));
        attachment->m_sceneObject = new SceneObject;
        attachment->m_runtimeFlags |= GameObject::kRuntimeOwnSceneObject;
        // 1: built with its geometry left out; 2: loaded.
        attachment->m_sceneObject->m_variantState = state;
        return attachment;
    };
    WeaponAttachment* sight = withModel("Sight", kSightMetatype, 2, 1);
    WeaponAttachment* grip = withModel("Grip", kGripMetatype, 1, 2);
    ASSERT_TRUE(rifle->MountAttachment(sight, false));
    ASSERT_TRUE(pistol->MountAttachment(grip, false));
    player->SetWeaponAvailable(1, 0);
    player->UpdateAttachmentModels();
    EXPECT_EQ(sight->m_sceneObject->m_variantState, 2);
    EXPECT_EQ(grip->m_sceneObject->m_variantState, 1);

    // Only the player's are looked after.
    player->characterFlags &= ~Character::kCharacterPlayer;
    player->SetWeaponAvailable(0, 0);
    player->UpdateAttachmentModels();
    EXPECT_EQ(sight->m_sceneObject->m_variantState, 2);
}

// The player's weapon models stay loaded for the available weapons only:
// a weapon that becomes unavailable lets its model go, one that becomes
// available again has it loaded.
TEST_F(CharacterLoadout, OnlyTheAvailableWeaponsKeepTheirModelsLoaded)
{
    world.m_isMultiplayer = false;
    gameplay.m_synchronizer = nullptr;
    // 1: built with its geometry left out; 2: loaded.
    for (Weapon* weapon : {rifle, pistol}) {
        weapon->m_sceneObject = new SceneObject;
        weapon->m_runtimeFlags |= GameObject::kRuntimeOwnSceneObject;
        weapon->m_sceneObject->m_variantState = 2;
    }
    player->SetWeaponAvailable(1, 0);
    player->UpdateWeaponModelResidency();
    EXPECT_EQ(rifle->m_sceneObject->m_variantState, 2);
    EXPECT_EQ(pistol->m_sceneObject->m_variantState, 1);
    player->SetWeaponAvailable(1, 1);
    player->UpdateWeaponModelResidency();
    EXPECT_EQ(pistol->m_sceneObject->m_variantState, 2);

    // Only the player's are looked after.
    player->characterFlags &= ~Character::kCharacterPlayer;
    player->SetWeaponAvailable(1, 0);
    player->UpdateWeaponModelResidency();
    EXPECT_EQ(pistol->m_sceneObject->m_variantState, 2);
}

// A local match has no armoury to deploy from: its host's player, alone,
// is deployed as it waits for a second player, with the loadout's rounds
// (which it says), once for the wait, and again as play begins.
TEST_F(CharacterLoadout, ALocalMatchsHostWaitsArmedForASecondPlayerAndIsArmedAgainForPlay)
{
    player->SetUpInventory();
    rifle->SetClipAmmo(0);
    player->reserveAmmo[rifle->GetAmmoType()] = 0;
    gameplay.m_world = &world;
    gameplay.m_localMatch = true;
    synchronizer.m_localSlot = 0;
    gametest::PutInSlot(synchronizer, 0, player, -1);
    synchronizer.m_waitingForPlayers = true;
    synchronizer.m_matchState.state = MatchState::kBetweenMatches;
    const std::string said = Logged(1, [&] { gameplay.UpdateMultiplayer(16); });
    const std::int32_t reserve = player->GetReserveAmmo(rifle->GetAmmoType());
    EXPECT_EQ(player->GetCurrentWeapon(), rifle);
    EXPECT_EQ(rifle->GetClipAmmo(), 30);
    EXPECT_GT(reserve, 0);
    EXPECT_NE(said.find("local match: waiting for a second player, armed with 30 / " + std::to_string(reserve) +
                        " rounds"),
              std::string::npos)
        << said;

    // Rounds spent while waiting stay spent until play begins.
    rifle->SetClipAmmo(3);
    EXPECT_EQ(Logged(1, [&] { gameplay.UpdateMultiplayer(16); }).find("local match: waiting"), std::string::npos);
    EXPECT_EQ(rifle->GetClipAmmo(), 3);
    synchronizer.m_waitingForPlayers = false;
    synchronizer.m_matchState.state = MatchState::kPlaying;
    gameplay.UpdateMultiplayer(16);
    EXPECT_EQ(rifle->GetClipAmmo(), 30);
    gameplay.m_world = nullptr;
}

} // namespace
