/*
 * Takes characters through their life in a level: load, init, the pools they ask for, turning,
 * deactivation, reset, and the health, ammunition and flag queries. The fixture builds a small
 * level with its own metatypes file, automaton, language file and animation clips, and registers
 * the creators for weapons, arms and attachments. A test describes a character with Soldier(),
 * lets Add() construct, join and load it, then changes members and calls the method under test.
 * Difficulty, game mode, network role and the multiplayer flag are shared by the characters of a
 * test, so they are set before the character is made and put back at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "progression/AchievementsManager.h"
#include "automat/SA_State.h"
#include "characters/Character.h"
#include "characters/LocomotionBlendSet.h"
#include "objects/CoverZone.h"
#include "objects/GameObjectManager.h"
#include "settings/GameSettings.h"
#include "resources/StringTable.h"
#include "ai/AIAwareness.h"
#include "ai/AIController.h"
#include "ai/AIManager.h"
#include "support/CallLog.h"
#include "characters/FPArms.h"
#include "profile/PlayerProfileLocal.h"
#include "shell/Gameplay.h"
#include "level/SceneObject.h"
#include "weapons/SpawnPoint.h"
#include "multiplayer/WorldSynchronizer.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponAttachment.h"
#include "support/MenuTestMovie.h"
#include "support/LevelKitWeapons.h"
#include "support/LevelKitAnimations.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitCover.h"
#include "support/LevelKitLifecycle.h"
#include "support/LevelKitStates.h"
#include "support/LogFilterScope.h"
#include "support/ScriptedDraws.h"

namespace {

using gametest::BasicFields;
using gametest::Bytes;
using gametest::CharacterFields;
using vector3df = zanith::core::vector3df;
using CharacterRecord = Structs::Character;

// Resource numbers under which AddMetatypes stores its data; they must differ from one another.
constexpr std::int32_t kMetatypesResource = 40;
constexpr std::int32_t kLanguageResource = 41;
constexpr std::int32_t kWeaponStateAutomaton = 42;
// The metatypes 1 to 5 are also positions in the metatypes file, where their plain records are
// replaced by arms and weapons.
constexpr std::int32_t kMetatypeArms = 1;
constexpr std::int32_t kMetatypeRifle = 2;
constexpr std::int32_t kMetatypePistol = 3;
constexpr std::int32_t kMetatypeShotgun = 4;
constexpr std::int32_t kMetatypeTurretGun = 5;
// The file covers 0 to 1491, and the last three numbers are the hand props 1489, 1490 and 1491. A
// smaller count would leave Load without them.
constexpr std::int32_t kMetatypeCount = 1492;
// Positions in the word array of a weapon's record.
constexpr std::int32_t kWeaponFieldOneHanded = 53;
constexpr std::int32_t kWeaponFieldClipCapacity = 63;

// Creator with the signature RegisterKind expects; the new object is handed to the caller.
GameObject* MakeWeaponKind(std::int32_t type, Structs::GameObjectBasic* record, GameObject* owner, World* world)
{
    return new Weapon(type, record, owner, world);
}
// The type is not needed, since the arms' constructor takes none.
GameObject* MakeArmsKind(std::int32_t, Structs::GameObjectBasic* record, GameObject* owner, World* world)
{
    return new FPArms(record, owner, world);
}

// Builds a whole weapon record: the part common to game objects first, then the weapon's own
// fields, in the order a reader of the record goes through them.
Bytes WeaponRecord(const std::string& name, std::int32_t metatype, std::int32_t oneHanded = 0)
{
    BasicFields basic;
    basic.type = GameObject::kTypeWeapon;
    basic.metatype = metatype;
    basic.name = name;
    gametest::WeaponRecordFields fields;
    // The clip size that the full clips are checked against after Load.
    fields.words[kWeaponFieldClipCapacity] = 30;
    fields.words[kWeaponFieldOneHanded] = oneHanded;
    // The four attachments AddMetatypes defines; the tests mount no others.
    fields.permittedAttachments = {1200, 1201, 1300, 1301};
    return gametest::RecordBytes().Raw(gametest::BuildBasicRecord(basic)).Raw(gametest::BuildWeaponFields(fields)).Get();
}

// The lifecycle level with a metatypes file.
class CharacterLifecycleTest : public ::testing::Test
{
protected:
    // The level member is built before this body runs, so the metatypes resource is already in
    // place when the file is opened here.
    CharacterLifecycleTest()
    {
        GameObjectManager::RegisterKind(GameObject::kTypeWeapon, MakeWeaponKind);
        GameObjectManager::RegisterKind(GameObject::kTypeFPArms, MakeArmsKind);
        WeaponAttachment::RegisterKind();
        GameObjectManager::OpenMetatypesFile(kMetatypesResource);
        // The difficulty a test gets unless it sets its own; a health table is then read at entry
        // 1.
        level.combat.settings.currentDifficulty = 1;
        // Drops the calls recorded during the set-up, so a test sees just its own.
        CallLog::Clear();
    }
    // Arms, three weapons, a turret gun and plain objects for every other
    // metatype up to the hand props.
    static void AddMetatypes(gametest::LevelResources& resources)
    {
        // A record's position in this list is its metatype, so the list must have no holes and the
        // special records replace plain ones in place.
        std::vector<Bytes> records;
        for (std::int32_t m = 0; m < kMetatypeCount; ++m) {
            BasicFields basic;
            basic.metatype = m;
            basic.name = "Meta" + std::to_string(m);
            records.push_back(gametest::BuildKindRecord(GameObject::kTypePlain, basic));
        }
        BasicFields arms;
        arms.metatype = kMetatypeArms;
        arms.name = "Arms";
        records[kMetatypeArms] = gametest::BuildKindRecord(GameObject::kTypeFPArms, arms);
        records[kMetatypeRifle] = WeaponRecord("Rifle", kMetatypeRifle);
        // The pistol and the shotgun are one-handed; the rifle and the turret gun are not. The
        // pool test depends on the pistol being so.
        records[kMetatypePistol] = WeaponRecord("Pistol", kMetatypePistol, 1);
        records[kMetatypeShotgun] = WeaponRecord("Shotgun", kMetatypeShotgun, 1);
        records[kMetatypeTurretGun] = WeaponRecord("TurretGun", kMetatypeTurretGun);
        // Attachments for slots 1 and 2.
        for (std::int32_t m : {1200, 1201, 1300, 1301}) {
            gametest::WeaponAttachmentFields attachment;
            // The slot follows from the number: 1200 and 1300 are even and give 1, 1201 and 1301
            // are odd and give 2. A pair such as 1200 and 1201 therefore fits on one weapon.
            attachment.words = {{9, 1 + m % 2}};
            records[static_cast<std::size_t>(m)] =
                gametest::WeaponAttachmentRecord("Part" + std::to_string(m), m, attachment);
        }
        resources.Set(kMetatypesResource, gametest::BuildFramedRecords(records));
        // A single state of record type 14, the weapon state that the body yaw test enters.
        resources.Set(kWeaponStateAutomaton, gametest::BuildAutomaton({gametest::ObjectState(14)}));
        // One entry, so text id 0 is the name "Sergeant Vale".
        resources.SetNamed(kLanguageResource, "text_en_lang",
                           gametest::BuildLanguageFile({{"Names", {{"GUARD", "Sergeant Vale"}}}}));
        // The soldier's folder: every clip of the run set but its left-back
        // one, the sprint set's and the idle clip (indices 3 to 12).
        gametest::AddAnimationFolder(resources, 800, "soldier",
                                     {"tp_runfront_bsdb", "tp_runback_bsdb", "tp_runright_bsdb", "tp_runleft_bsdb",
                                      "tp_runright_b_bsdb", "tp_runsprint_front_bsdb", "tp_runsprint_back_bsdb",
                                      "tp_runsprint_right_bsdb", "tp_runsprint_left_bsdb", "tp_idle_bsdb"});
    }
    // The creators, the open file and the saved attachments are held statically and would reach
    // the next test. They are undone here while the level still exists, since members are
    // destroyed after this body.
    ~CharacterLifecycleTest() override
    {
        GameObjectManager::CloseMetatypesFile(true);
        GameObjectManager::RegisterKind(GameObject::kTypeWeapon, nullptr);
        GameObjectManager::RegisterKind(GameObject::kTypeFPArms, nullptr);
        GameObjectManager::RegisterKind(GameObject::kTypeWeaponAttachment, nullptr);
        GameSettings::ClearMainCharacterWeaponAttachments();
    }

    // Fields of a soldier: no arms, no turret weapon, the weapons given
    // with five usable.
    static CharacterFields Soldier(std::vector<std::int32_t> weapons = {})
    {
        // -1 stands for none in the arms, turret weapon and name fields; with 0 the character
        // would name metatype 0 or text 0 instead.
        CharacterFields fields;
        fields.words[CharacterRecord::kFPArmsMetatype] = -1;
        fields.words[CharacterRecord::kTurretWeaponMetatype] = -1;
        fields.words[CharacterRecord::kDisplayNameId] = -1;
        // More than the weapons a test gives, so the limit doesn't make one of them unusable.
        fields.words[CharacterRecord::kAvailableWeaponLimit] = 5;
        // The health the tests expect wherever no table or difficulty rule changes it.
        fields.words[CharacterRecord::kHealth] = 80;
        fields.weaponMetatypes = std::move(weapons);
        return fields;
    }
    // The metatypes of the weapon's attachments in slot order.
    static std::vector<std::int32_t> Mounted(Weapon* weapon)
    {
        // A null weapon gives an empty list. Empty slots are skipped, so the result tells the
        // order of the attachments but not which slot each is in.
        std::vector<std::int32_t> metatypes;
        for (std::int32_t slot = 0; slot < Weapon::kAttachmentSlots; ++slot)
            if (const WeaponAttachment* attachment = weapon ? weapon->GetAttachment(slot) : nullptr)
                metatypes.push_back(attachment->m_metatype);
        return metatypes;
    }
    // A character of the fields, joined to the level; loaded unless asked not to.
    Character* Add(const std::string& name, const CharacterFields& fields, bool player = false, bool load = true,
                   std::int32_t metatype = 0, std::int32_t modelResource = -1)
    {
        // The level takes over the character through Join; the pointer returned is for use, not
        // for deletion.
        std::unique_ptr<Character> made =
            gametest::ConstructCharacter(name, fields, metatype, GameObject::kTypeCharacter, nullptr, &level.world);
        Character* c = level.combat.Join(std::move(made));
        // Set even when the character isn't loaded, so a test that loads by hand starts with a
        // player.
        if (player)
            c->characterFlags |= Character::kCharacterPlayer;
        if (modelResource != -1)
            c->m_record->modelResourceId = modelResource;
        // With load off the caller must itself call PrepareCharacter and then Load, which leaves
        // room to change the record in between.
        if (load) {
            gametest::PrepareCharacter(c);
            if (player) {
                // The record's flags come back at Load: the player flag with them.
                auto* record = static_cast<CharacterRecord*>(c->m_record);
                record->words[CharacterRecord::kCharacterFlags] |= static_cast<std::int32_t>(Character::kCharacterPlayer);
            }
            c->Load(nullptr);
        }
        return c;
    }
    // Keeps the calls in the order they were made. rfind from position 0 matches at the start of
    // the text alone, so it is a prefix test.
    static std::vector<std::string> CallsStarting(const std::string& prefix)
    {
        std::vector<std::string> calls;
        for (const std::string& call : CallLog::Calls())
            if (call.rfind(prefix, 0) == 0)
                calls.push_back(call);
        return calls;
    }

    // Declared before the level, so the log filters are in place while the level is built and are
    // put back after it is gone.
    gametest::LogFilterScope filters{false};
    gametest::LifecycleLevel level{AddMetatypes};
};

// ---- Load.

TEST_F(CharacterLifecycleTest, LoadKeepsTheYawAndTakesHealthByDifficultyOnlyInSinglePlayer)
{
    struct Case
    {
        const char* name;
        // Health by difficulty, with the difficulty as the index.
        std::vector<std::int32_t> table;
        std::int32_t difficulty;
        bool multiplayer;
        float health;
    };
    // Entry 2 of the first table is 70. Difficulty 3 is past the end of a two-entry table, so the
    // record's 80 stands, as it does in a multiplayer world or with no table.
    const Case cases[] = {
        {"entry for the difficulty", {40, 55, 70, 90}, 2, false, 70.0f},
        {"no entry for the difficulty", {40, 55}, 3, false, 80.0f},
        {"multiplayer world", {40, 55, 70, 90}, 2, true, 80.0f},
        {"no table", {}, 0, false, 80.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        level.combat.settings.currentDifficulty = c.difficulty;
        level.world.m_isMultiplayer = c.multiplayer;
        CharacterFields fields = Soldier();
        fields.healthPerDifficulty = c.table;
        // Not loaded yet: the rotation has to be in the record before Load reads it.
        Character* soldier = Add("Soldier", fields, false, false);
        // Pitch and roll are given values other than 0, so the zeros below show that Load dropped
        // them.
        soldier->m_record->rotation.x = 10;
        soldier->m_record->rotation.y = 20;
        soldier->m_record->rotation.z = 30;
        gametest::PrepareCharacter(soldier);
        soldier->Load(nullptr);
        EXPECT_EQ(soldier->health, c.health);
        EXPECT_EQ(soldier->maxHealthBase, static_cast<std::int32_t>(c.health));
        EXPECT_EQ(soldier->GetRotation().X, 0.0f);
        EXPECT_EQ(soldier->GetRotation().Z, 0.0f);
        // The activation rotation is cleaned in the same way, as it is the one a character would
        // be put back to.
        EXPECT_EQ(soldier->GetActivationRotation().X, 0.0f);
        EXPECT_EQ(soldier->GetActivationRotation().Z, 0.0f);
    }
    level.world.m_isMultiplayer = false;
}

// The record's words must reach the matching members unchanged, apart from the health, which comes
// from the table.
TEST_F(CharacterLifecycleTest, LoadCopiesTheRecordAndTruncatesTheMaximum)
{
    // One draw is enough: a soldier without weapons has no starting weapon to choose, which leaves
    // the fire-while-dying roll.
    gametest::ScriptedDraws draws({49});
    CharacterFields fields = Soldier();
    // The fixture's difficulty 1 picks 77 and not the record's 80.
    fields.healthPerDifficulty = {60, 77, 90};
    fields.words[CharacterRecord::kCharacterFlags] = 0x80 | 0x20;
    fields.words[CharacterRecord::kThreatWeight] = 250;
    // The burst timer starts at the record's maximum.
    fields.words[CharacterRecord::kBurstMax] = 1800;
    fields.words[CharacterRecord::kDamageFlinchChance] = 15;
    fields.words[CharacterRecord::kLastStandChance] = -1;
    fields.words[CharacterRecord::kDamageReactionChance] = 35;
    fields.words[CharacterRecord::kFireWhileDyingChance] = 50;
    Character* soldier = Add("Soldier", fields);
    EXPECT_EQ(soldier->maxHealthBase, 77);
    EXPECT_EQ(soldier->characterFlags, 0xA0u);
    EXPECT_EQ(soldier->savedCharacterFlag, 1);
    EXPECT_EQ(soldier->threatWeight, 250);
    EXPECT_EQ(soldier->burstTimer, 1800);
    EXPECT_EQ(soldier->damageFlinchChance, 15);
    EXPECT_EQ(soldier->lastStandChance, -1);
    EXPECT_EQ(soldier->damageReactionChance, 35);
    // 49 % 100 < 50.
    EXPECT_EQ(soldier->fireWhileDying, 1);
    // Shows that Load made exactly the one roll.
    EXPECT_EQ(draws.Remaining(), 0u);
    // The counters must be allocated before the two reads below; they start at zero.
    ASSERT_NE(soldier->reserveAmmo, nullptr);
    ASSERT_NE(soldier->grenadeMaxCounts, nullptr);
    EXPECT_EQ(soldier->GetReserveAmmo(7), 0);
    EXPECT_EQ(soldier->GetGrenadeCount(9), 0);
    // No arms, no turret weapon, no name: those members stay null.
    EXPECT_EQ(soldier->fpArms, nullptr);
    EXPECT_EQ(soldier->turretWeapon, nullptr);
    EXPECT_EQ(soldier->GetDisplayName(), nullptr);
}

TEST_F(CharacterLifecycleTest, TheDisplayNameIsTheLocalisedTextOfItsId)
{
    StringTable strings;
    // The language goes in before the character, so the text is there when the name is resolved.
    ASSERT_TRUE(strings.LoadLanguage(StringTable::LANG_EN));
    CharacterFields fields = Soldier();
    fields.words[CharacterRecord::kDisplayNameId] = 0;
    Character* soldier = Add("Soldier", fields);
    ASSERT_NE(soldier->GetDisplayName(), nullptr);
    EXPECT_STREQ(soldier->GetDisplayName(), "Sergeant Vale");
}

TEST_F(CharacterLifecycleTest, LoadCreatesWeaponsWithRecordAttachmentsAndFullClips)
{
    CharacterFields fields = Soldier({kMetatypeRifle, kMetatypePistol});
    // One list for two weapons: the rifle gets both attachments and the pistol, which has no list,
    // none.
    fields.weaponAttachments = {{1200, 1201}};
    fields.words[CharacterRecord::kTurretWeaponMetatype] = kMetatypeTurretGun;
    // The first draw chooses the starting weapon and the second is the fire-while-dying roll.
    gametest::ScriptedDraws draws({0, 0});
    Character* soldier = Add("Soldier", fields);
    ASSERT_EQ(soldier->weaponCount, 2);
    ASSERT_NE(soldier->weapons[0], nullptr);
    ASSERT_NE(soldier->weapons[1], nullptr);
    // Each weapon belongs to the soldier and starts with the 30 rounds of its record's clip.
    for (std::int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(soldier->weapons[i]->m_owner, soldier);
        EXPECT_EQ(soldier->weapons[i]->GetClipAmmo(), 30);
        EXPECT_EQ(soldier->weaponAvailable[i], 1) << "the record's limit of 5 makes both usable";
    }
    EXPECT_EQ(Mounted(soldier->weapons[0]), (std::vector<std::int32_t>{1200, 1201}));
    EXPECT_EQ(Mounted(soldier->weapons[1]), std::vector<std::int32_t>{});
    // The turret weapon is a separate member and is counted neither among the weapons nor among
    // the usable ones.
    ASSERT_NE(soldier->turretWeapon, nullptr);
    EXPECT_EQ(soldier->turretWeapon->m_owner, soldier);
    EXPECT_EQ(soldier->availableWeaponCount, 2) << "the count is that of the usable weapons";
}

// The player's attachments come from the settings' list for the level, by
// weapon metatype, and the list is used once.
TEST_F(CharacterLifecycleTest, ThePlayersSavedAttachmentsReplaceTheRecordsAndAreClearedOnce)
{
    // Saved for the pistol alone. The record below also lists 1200 for the rifle and 1201 for the
    // pistol, which the saved list must push aside.
    GameSettings::SetMainCharacterWeaponAttachments(kMetatypePistol, {1300, 1301});
    CharacterFields fields = Soldier({kMetatypeRifle, kMetatypePistol});
    fields.weaponAttachments = {{1200}, {1201}};
    Character* player = Add("Player", fields, true);
    // The rifle has nothing saved and doesn't fall back to its record's 1200: a saved list
    // replaces the record for the whole character.
    EXPECT_EQ(Mounted(player->weapons[0]), std::vector<std::int32_t>{});
    EXPECT_EQ(Mounted(player->weapons[1]), (std::vector<std::int32_t>{1300, 1301}));
    // Cleared by the load, which is what makes the second player below use the record.
    EXPECT_FALSE(GameSettings::HasMainCharacterWeaponAttachments());
    EXPECT_EQ(player->m_radius, 75.0f);

    // With nothing saved the record's lists count for the player too.
    Character* second = Add("Player2", fields, true);
    EXPECT_EQ(Mounted(second->weapons[0]), std::vector<std::int32_t>{1200});
    EXPECT_EQ(Mounted(second->weapons[1]), std::vector<std::int32_t>{1201});
}

// A soldier's draw is taken modulo one less than the weapon count, so the last weapon is left out
// of the choice.
TEST_F(CharacterLifecycleTest, StartingWeaponIsNeverTheLastForSoldiers)
{
    struct Case
    {
        const char* name;
        std::vector<std::int32_t> weapons;
        bool player;
        std::int32_t draw;
        std::int32_t expected;
        // How many of the two scripted draws must be left, which tells whether the weapon choice
        // used one.
        std::size_t drawsLeft;
    };
    // With three weapons the divisor is 2: 1 % 2 = 1, 5 % 2 = 1 and 4 % 2 = 0. A single weapon and
    // the player take index 0 without a draw, so one of the two is left.
    const Case cases[] = {
        {"three weapons, draw 1", {kMetatypeRifle, kMetatypePistol, kMetatypeShotgun}, false, 1, 1, 0},
        {"three weapons, draw 5", {kMetatypeRifle, kMetatypePistol, kMetatypeShotgun}, false, 5, 1, 0},
        {"three weapons, draw 4", {kMetatypeRifle, kMetatypePistol, kMetatypeShotgun}, false, 4, 0, 0},
        {"one weapon: no draw", {kMetatypeRifle}, false, 7, 0, 1},
        {"the player: no draw", {kMetatypeRifle, kMetatypePistol, kMetatypeShotgun}, true, 7, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterFields fields = Soldier(c.weapons);
        // A chance of 0 still uses its draw, so the count of draws left doesn't depend on the
        // chance.
        fields.words[CharacterRecord::kFireWhileDyingChance] = 0;
        // The fire-while-dying draw comes after the weapon choice.
        gametest::ScriptedDraws draws({c.draw, 0});
        Character* character = Add("Someone", fields, c.player);
        EXPECT_EQ(character->currentWeaponIndex, c.expected);
        EXPECT_EQ(draws.Remaining(), c.drawsLeft);
    }
    // Without a usable-weapon limit nothing is chosen.
    CharacterFields none = Soldier({kMetatypeRifle});
    // With a limit of 0 no weapon is usable, and the index stays at -1 even though the rifle is
    // there.
    none.words[CharacterRecord::kAvailableWeaponLimit] = 0;
    EXPECT_EQ(Add("Unarmed", none)->currentWeaponIndex, -1);
}

// Loads a player by hand at a place away from the origin and checks what Load creates around it.
TEST_F(CharacterLifecycleTest, ThePlayersArmsHandPropsAndHeadBone)
{
    CharacterFields fields = Soldier({kMetatypeRifle});
    fields.words[CharacterRecord::kFPArmsMetatype] = kMetatypeArms;
    Character* player = Add("Player", fields, true, false);
    gametest::PrepareCharacter(player);
    auto* record = static_cast<CharacterRecord*>(player->m_record);
    // Load takes the flags from the record, so the player flag has to be there as well as on the
    // character.
    record->words[CharacterRecord::kCharacterFlags] = Character::kCharacterPlayer;
    player->m_record->position.x = 10;
    player->m_record->position.y = 20;
    player->m_record->position.z = 30;
    player->Load(nullptr);
    const vector3df at = player->GetPosition();
    // Needed for the checks below to mean something: at the origin, arms and props that were never
    // moved would pass as well.
    ASSERT_NE(at, vector3df());
    ASSERT_NE(player->fpArms, nullptr);
    EXPECT_EQ(player->fpArms->m_owner, player);
    EXPECT_EQ(player->fpArms->GetPosition(), at);
    ASSERT_NE(player->leftHandProp, nullptr);
    ASSERT_NE(player->rightHandProp, nullptr);
    // The player holds 1490 in the left hand and 1491 in the right. Just the right one starts
    // visible, and the weapon starts hidden.
    EXPECT_EQ(player->leftHandProp->m_metatype, 1490);
    EXPECT_EQ(player->rightHandProp->m_metatype, 1491);
    EXPECT_EQ(player->leftHandProp->GetPosition(), at);
    EXPECT_FALSE(player->leftHandProp->m_flags & GameObject::kFlagVisible);
    EXPECT_TRUE(player->rightHandProp->m_flags & GameObject::kFlagVisible);
    EXPECT_FALSE(player->weapons[0]->m_flags & GameObject::kFlagVisible);
    // The arms have no model here: no "FPSCamCutscene" node to be the head.
    EXPECT_EQ(player->headBone, nullptr);
    EXPECT_TRUE(player->IsHumanoid());
}

// The player gets two props; another humanoid gets one, and that one depends on the application's
// option.
TEST_F(CharacterLifecycleTest, OtherHumanoidsCarryTheirPropOnlyWhenTheApplicationAsks)
{
    for (const bool option : {false, true}) {
        SCOPED_TRACE(option);
        // Read when the character is loaded, so it is set before Add.
        level.combat.app.m_humanoidHandProps = option;
        Character* soldier = Add("Soldier", Soldier({kMetatypeRifle}));
        ASSERT_TRUE(soldier->IsHumanoid());
        EXPECT_EQ(soldier->rightHandProp, nullptr);
        if (!option) {
            EXPECT_EQ(soldier->leftHandProp, nullptr);
            continue;
        }
        ASSERT_NE(soldier->leftHandProp, nullptr);
        // The left prop is 1489 here, not the player's 1490, and it starts hidden.
        EXPECT_EQ(soldier->leftHandProp->m_metatype, 1489);
        EXPECT_EQ(soldier->leftHandProp->GetPosition(), soldier->GetPosition());
        EXPECT_FALSE(soldier->leftHandProp->m_flags & GameObject::kFlagVisible);
    }
    level.combat.app.m_humanoidHandProps = false;
}

// The arms follow the record's metatype: the player's record names it, the soldier's has -1.
TEST_F(CharacterLifecycleTest, LoadMakesTheArmsOnlyForARecordThatNamesThem)
{
    CharacterFields fields = Soldier({kMetatypeRifle});
    fields.words[CharacterRecord::kFPArmsMetatype] = kMetatypeArms;
    Character* player = Add("Player", fields, true);
    ASSERT_NE(player->fpArms, nullptr);
    EXPECT_EQ(player->fpArms->GetCharacter(), player);
    EXPECT_EQ(Add("Soldier", Soldier({kMetatypeRifle}))->fpArms, nullptr);
}

// Common bones are looked up by fixed names, while the node that serves as the upper spine depends
// on the metatype.
TEST_F(CharacterLifecycleTest, BonesAreFoundByNameAndTheUpperSpineByKind)
{
    struct Case
    {
        const char* name;
        std::int32_t metatype;
        // Whether the model gets a head node; without one the upper spine is chosen by metatype.
        bool head;
        const char* upperSpine;
    };
    // 470 and 474 share one node name, and a metatype with no rule of its own, such as 900, gets
    // no upper spine.
    const Case cases[] = {
        {"humanoid", 0, true, "Bip01_Spine1"},
        {"turret", 1324, false, "Turret"},
        {"gun rotation", 1375, false, "Gun_Rotation"},
        {"sentry 470", 470, false, "SentryPivot"},
        {"sentry 474", 474, false, "SentryPivot"},
        {"other", 900, false, nullptr},
    };
    // Nearly the whole list goes on each model, including the upper spine nodes of the other
    // kinds, so the right pick can't come from there being just one candidate.
    const char* const bones[] = {"Bip01_Head",   "Bip01_Neck",   "Bip01_R_UpperArm", "Bip01_L_UpperArm",
                                 "Bip01_R_Calf", "Bip01_L_Calf", "Bip01_R_Foot",     "Bip01_L_Foot",
                                 "Bip01_Spine",  "Bip01_Spine1", "Turret",           "Gun_Rotation",
                                 "SentryPivot",  "Gun"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterFields fields = Soldier();
        // Metatype 900 goes without a named aim node, to reach the fallback.
        fields.referenceNodeName = c.metatype == 900 ? "" : "Gun";
        Character* character = Add("Model", fields, false, true, c.metatype, gametest::LifecycleLevel::kModelSoldier);
        ASSERT_NE(character->m_sceneObject, nullptr);
        std::map<std::string, zanith::scene::ISceneNode*> nodes;
        // The order of adding matters: with the head left out the neck becomes the model's first
        // child, which the aim node check relies on.
        for (const char* bone : bones)
            if (c.head || std::string(bone) != "Bip01_Head")
                nodes[bone] = gametest::LifecycleLevel::AddNode(character, bone);
        // The nodes were added after Load, so the search is run again here, from a cleared head
        // bone.
        character->headBone = nullptr;
        character->FindCharacterBones();
        // The head must be found where the model has one and stay null where it has not.
        EXPECT_EQ(character->headBone, c.head ? nodes["Bip01_Head"] : nullptr);
        EXPECT_EQ(character->neckBone, nodes["Bip01_Neck"]);
        EXPECT_EQ(character->rightUpperArmBone, nodes["Bip01_R_UpperArm"]);
        EXPECT_EQ(character->leftFootBone, nodes["Bip01_L_Foot"]);
        EXPECT_EQ(character->spineBone, nodes["Bip01_Spine"]);
        EXPECT_EQ(character->upperSpineBone, c.upperSpine ? nodes[c.upperSpine] : nullptr);
        // A named aim node, else the model's first child.
        EXPECT_EQ(character->aimNode, nodes[c.metatype == 900 ? "Bip01_Neck" : "Gun"]);
    }
}

// A humanoid's model is marked as a character's; a machine gets speed 1.0.
TEST_F(CharacterLifecycleTest, HumanoidsMarkTheirModelMachinesRunAtFullSpeed)
{
    Character* player = Add("Player", Soldier(), true, true, 0, gametest::LifecycleLevel::kModelSoldier);
    ASSERT_NE(player->m_sceneObject, nullptr);
    // The bit in the scene object's game data that marks a character's model; the machine further
    // down must lack it.
    EXPECT_EQ(player->m_sceneObject->GetGameData() & 0x2000, 0x2000u);
    Character* machine = Add("Machine", Soldier(), false, false, 0, gametest::LifecycleLevel::kModelSoldier);
    gametest::PrepareCharacter(machine);
    // Having no head bone is what makes this a machine, so it is cleared after the preparation and
    // before Load looks at it.
    machine->headBone = nullptr;
    // A value other than 1.0, so the last check shows that Load set the speed.
    machine->SetSpeedFactor(0.5f);
    machine->Load(nullptr);
    ASSERT_NE(machine->m_sceneObject, nullptr);
    EXPECT_EQ(machine->m_sceneObject->GetGameData() & 0x2000, 0u);
    EXPECT_EQ(machine->GetSpeedFactor(), 1.0f);
}

// ---- Init.

TEST_F(CharacterLifecycleTest, InitGivesTheSinglePlayerPlayerMoreHealthOnDifficultyZero)
{
    struct Case
    {
        const char* name;
        std::int32_t difficulty;
        bool player;
        bool multiplayer;
        float health;
    };
    // 80 x 1.25 = 100. With a record of 77 the result is 77 x 1.25 = 96.25, and the whole-number
    // maximum keeps 96.
    const Case cases[] = {
        {"player, difficulty 0", 0, true, false, 100.0f},
        {"player, difficulty 0, truncated maximum", 0, true, false, 96.25f},
        {"player, difficulty 1", 1, true, false, 80.0f},
        {"player, difficulty 3", 3, true, false, 80.0f},
        {"soldier, difficulty 0", 0, false, false, 80.0f},
        {"player in a match", 0, true, true, 80.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        level.combat.settings.currentDifficulty = c.difficulty;
        level.world.m_isMultiplayer = c.multiplayer;
        CharacterFields fields = Soldier();
        // The expected value picks out this case. The comparison is exact because a float can hold
        // 96.25 without rounding.
        if (c.health == 96.25f)
            fields.words[CharacterRecord::kHealth] = 77;
        Character* character = Add("Someone", fields, c.player);
        character->Init();
        EXPECT_EQ(character->health, c.health);
        EXPECT_EQ(character->maxHealthBase, static_cast<std::int32_t>(c.health));
    }
    level.world.m_isMultiplayer = false;
}

// Init resolves names to objects and clips to indices. These links can't be made in Load, since
// the named objects may be loaded later than the character, as they are here.
TEST_F(CharacterLifecycleTest, InitLinksTheSpawnerTargetsAndLocomotionClips)
{
    // The set is fetched by one of its clips; the assertion further down checks that the model
    // uses this same set.
    SceneAnimationSet* set = SceneAnimationSet::GetOrCreate("tp_idle_bsdb");
    ASSERT_NE(set, nullptr);
    CharacterFields fields = Soldier();
    // Two names, two members: the preferred target becomes the script target and the object name
    // the linked object of the script.
    fields.preferredTargetName = "Goal";
    fields.objectName = "Partner";
    Character* player = Add("Player", fields, true, true, 0, gametest::LifecycleLevel::kModelSoldier);
    ASSERT_NE(player->m_sceneObject, nullptr);
    player->m_sceneObject->SetAnimationSet("soldier");
    ASSERT_EQ(player->m_sceneObject->GetAnimationSet(), set);
    player->m_initialFlags |= GameObject::kFlagHumanControlled;
    player->m_flags |= GameObject::kFlagHumanControlled;
    // Loaded after the player, so the names can't have been resolved before Init.
    GameObject* goal = level.Load(gametest::LifecycleLevel::Fields("Goal"));
    GameObject* partner = level.Load(gametest::LifecycleLevel::Fields("Partner"));
    GameObject* turret = level.Load(gametest::LifecycleLevel::Fields("Turret"));
    // Given its turret metatype before Init, which takes the linked object as the home turret.
    turret->m_metatype = 1658;
    player->SetLinkedObject(turret);
    player->Init();
    EXPECT_EQ(player->scriptTarget, goal);
    EXPECT_EQ(player->scriptLinkedObject, partner);
    EXPECT_EQ(player->homeTurret, turret);
    ASSERT_NE(player->locomotionBlends, nullptr);
    // Set 0 is the run set. Its clips are numbered from 3 in folder order: front 3, back 4, right
    // 5, left 6, right-back 7. The left-back clip is not in the folder and gives -1.
    const LocomotionBlendSet& run = player->locomotionBlends[0];
    EXPECT_EQ(run.clips[LocomotionBlendSet::kForward], 3);
    EXPECT_EQ(run.clips[LocomotionBlendSet::kBackward], 4);
    EXPECT_EQ(run.clips[LocomotionBlendSet::kRight], 5);
    EXPECT_EQ(run.clips[LocomotionBlendSet::kLeft], 6);
    EXPECT_EQ(run.clips[LocomotionBlendSet::kRightBack], 7);
    EXPECT_EQ(run.clips[LocomotionBlendSet::kLeftBack], -1);
    // Set 3 is the sprint set, which has no diagonal clips of its own: right-back reuses right,
    // and left-back reuses left, which is clip 11.
    const LocomotionBlendSet& sprint = player->locomotionBlends[3];
    EXPECT_EQ(sprint.clips[LocomotionBlendSet::kRightBack], sprint.clips[LocomotionBlendSet::kRight]);
    EXPECT_EQ(sprint.clips[LocomotionBlendSet::kLeftBack], sprint.clips[LocomotionBlendSet::kLeft]);
    EXPECT_EQ(sprint.clips[LocomotionBlendSet::kLeftBack], 11);
    // Set 7 is the one-handed sprint. The folder holds no one-handed clips, so a missing clip is
    // -1 rather than the two-handed one.
    EXPECT_EQ(player->locomotionBlends[7].clips[LocomotionBlendSet::kForward], -1);
    EXPECT_EQ(player->idleAnimation, 12);
}

// Rebuilds the names by rule and compares them with the table, so a changed entry shows up before
// it turns into a clip that isn't found.
TEST_F(CharacterLifecycleTest, TheLocomotionNameTableStandsAsGiven)
{
    const char* const sets[] = {"run", "walk", "walk_crouch", "runsprint_", "run", "walk", "walk_crouch", "runsprint_"};
    for (std::int32_t s = 0; s < Character::kLocomotionBlendSets; ++s) {
        SCOPED_TRACE(s);
        // Sets 3 and 7 are the sprints, whose diagonals repeat the plain side names.
        const bool sprint = s == 3 || s == 7;
        // The second four sets are the one-handed versions of the first four.
        const std::string suffix = s >= 4 ? "_1h_bsdb" : "_bsdb";
        const std::string base = std::string("tp_") + sets[s];
        // The order is that of the direction indices: front, back, right, left, right-back,
        // left-back. Set 5, direction 4 gives "tp_walkright_b_1h_bsdb"; set 7, direction 4 gives
        // "tp_runsprint_right_1h_bsdb".
        const std::string expected[] = {
            base + "front" + suffix,
            base + "back" + suffix,
            base + "right" + suffix,
            base + "left" + suffix,
            base + (sprint ? "right" : "right_b") + suffix,
            base + (sprint ? "left" : "left_b") + suffix,
        };
        for (std::int32_t d = 0; d < Character::kLocomotionDirections; ++d)
            EXPECT_EQ(Character::kLocomotionClipNames[s][d], expected[d]);
    }
}

// ---- Pools.

TEST_F(CharacterLifecycleTest, PoolRequirementsRaiseOnlyAppendAndStopWhenFull)
{
    Character* soldier = Add("Soldier", Soldier());
    World::PoolTable table;
    // A pair is the count first and the metatype second. 1310 starts above what a soldier needs
    // and 991 below it.
    table.Add(10, 1310);
    table.Add(2, 991);
    soldier->CollectSpawnMetatypes(table.pairs, table.count);
    // The soldier asks for 4 of 1310, so 10 stays; 991 goes from 2 to 8.
    EXPECT_EQ(table.pairs[table.Find(1310)][0], 10);
    EXPECT_EQ(table.pairs[table.Find(991)][0], 8);
    EXPECT_EQ(table.pairs[table.Find(1306)][0], 4);
    EXPECT_EQ(table.pairs[table.Find(990)][0], 8);
    EXPECT_EQ(table.pairs[table.Find(1312)][0], 4);
    // These two belong to the player's list in the next test and must not appear for a soldier.
    EXPECT_EQ(table.Find(1309), -1);
    EXPECT_EQ(table.Find(1303), -1);
    // The two pairs from the start plus the appended 1306, 990 and 1312.
    EXPECT_EQ(table.count, 5);

    // A full table appends nothing (one line) and still raises.
    gametest::LogFilterScope on(true);
    World::PoolTable full;
    // Fills the table to the last pair. Just the first has a metatype the soldier asks for, so it
    // alone can be raised.
    for (std::int32_t i = 0; i < World::PoolTable::kMaxPairs; ++i)
        full.Add(1, i == 0 ? 1310 : 5000 + i);
    gametest::ConsoleCapture console;
    soldier->CollectSpawnMetatypes(full.pairs, full.count);
    EXPECT_EQ(full.count, World::PoolTable::kMaxPairs);
    // Raising from 1 to 4 needs no new pair, so it works in a full table.
    EXPECT_EQ(full.pairs[0][0], 4);
    EXPECT_NE(console.Take().find("the pool table is full"), std::string::npos);
}

// The player has a list of its own, longer than the soldier's: 1309 takes the place of 1310, and
// grenades and the turret weapon add to it.
TEST_F(CharacterLifecycleTest, PoolRequirementsFollowThePlayerGrenadesAndTurret)
{
    CharacterFields fields = Soldier();
    // The turret gun has to be in the record before the load that creates it.
    fields.words[CharacterRecord::kTurretWeaponMetatype] = kMetatypeTurretGun;
    Character* player = Add("Player", fields, true);
    // Set before the collection, which goes by the grenades the character holds at that moment.
    player->SetGrenadeCount(1, 3);
    player->SetGrenadeCount(2, 5);
    player->SetGrenadeCount(3, 6);
    World::PoolTable table;
    player->CollectSpawnMetatypes(table.pairs, table.count);
    // Written as metatype and count, the reverse of the table's pairs. The order of the rows is
    // checked too, so it has to match the order of appending.
    const std::pair<std::int32_t, std::int32_t> expected[] = {
        {1309, 4}, {991, 8}, {1306, 4}, {990, 8}, {1303, 8}, {987, 8}, {1312, 4}, {1319, 4}, {1321, 4}, {2539, 1},
    };
    // Stops the test when the size differs; the loop below would otherwise read past the expected
    // rows.
    ASSERT_EQ(table.count, static_cast<std::int32_t>(std::size(expected)));
    for (std::int32_t i = 0; i < table.count; ++i) {
        EXPECT_EQ(table.pairs[i][1], expected[i].first) << i;
        EXPECT_EQ(table.pairs[i][0], expected[i].second) << i;
    }
}

// The weapons' own pools: one each for the player, three for a soldier
// with extra projectiles (its flag or its spawn point's), none for a plain
// soldier, and a soldier's one-handed last weapon adds nothing outside a
// match.
TEST_F(CharacterLifecycleTest, PoolRequirementsOfTheWeapons)
{
    struct Case
    {
        const char* name;
        bool player;
        bool match;
        bool ownFlag;
        bool spawnerFlag;
        // The count expected for the weapon's own pool, with -1 for no entry in the table.
        std::int32_t rifleCount;
        std::int32_t pistolCount;
    };
    // In the fourth row the pistol gives -1 because it is one-handed, last and outside a match; in
    // the fifth the match brings it in, and both weapons ask for 3.
    const Case cases[] = {
        {"player", true, false, false, false, 1, 1},
        {"soldier", false, false, false, false, -1, -1},
        {"soldier in a match", false, true, false, false, -1, -1},
        {"extra projectiles", false, false, true, false, 3, -1},
        {"the spawn point's extra projectiles", false, true, false, true, 3, 3},
    };
    auto spawner = gametest::MakePlainKind<SpawnPoint>("Spawner", 0, nullptr, &level.world, GameObject::kTypeSpawnPoint);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        level.world.m_isMultiplayer = c.match;
        CharacterFields fields = Soldier({kMetatypeRifle, kMetatypePistol});
        // The flag goes into the record, because Load would overwrite one set on the character.
        if (c.ownFlag)
            fields.words[CharacterRecord::kCharacterFlags] = static_cast<std::int32_t>(Character::kCharacterExtraProjectiles);
        Character* character = Add("Someone", fields, c.player);
        spawner->m_extraProjectiles = c.spawnerFlag;
        // Linked before the collection, which also looks at the spawn point's flag for extra
        // projectiles.
        character->m_spawner = spawner.get();
        // Numbers used nowhere else in the table, so each count can be traced to one weapon.
        character->weapons[0]->m_descriptor.pooledMetatypeA = 1700;
        character->weapons[1]->m_descriptor.pooledMetatypeA = 1701;
        // A rocket launcher as the last weapon shows whether it was asked.
        character->weapons[1]->m_descriptor.ammoType = Weapon::kAmmoRockets;
        // Asked for whenever the last weapon is considered at all, even where its own pool adds
        // nothing, as for the plain soldier in a match.
        character->weapons[1]->m_descriptor.projectileMetatype = 1702;
        World::PoolTable table;
        character->CollectSpawnMetatypes(table.pairs, table.count);
        const auto count = [&](std::int32_t metatype) {
            const std::int32_t at = table.Find(metatype);
            return at < 0 ? -1 : table.pairs[at][0];
        };
        EXPECT_EQ(count(1700), c.rifleCount);
        EXPECT_EQ(count(1701), c.pistolCount);
        // The last weapon is considered for the player and in a match; then 4 rockets are needed.
        EXPECT_EQ(count(1702), c.player || c.match ? 4 : -1);
    }
    level.world.m_isMultiplayer = false;
}

// ---- Transform.

TEST_F(CharacterLifecycleTest, BodyYawEasesByTheCasesFactor)
{
    Character* soldier = Add("Soldier", Soldier(), false, true, 0, gametest::LifecycleLevel::kModelSoldier);
    Character* runner = Add("Runner", Soldier(), true);
    struct Case
    {
        const char* name;
        bool smooth;
        std::uint8_t immediate;
        std::uint32_t turnState;
        bool targetSprinting;
        std::int32_t pending;
        // The share of the way covered in one step. The yaw starts at 0 and the target is 1, so
        // the new yaw is the factor itself.
        float factor;
    };
    // Each row switches on one condition alone. Without the smooth turn flag the body yaw isn't
    // moved here at all.
    const Case cases[] = {
        {"no smooth turn: no easing", false, 0, 0, false, 0, 0.0f},
        {"immediate", true, 1, 0, false, 0, 1.0f},
        {"turning", true, 0, 1, false, 0, 0.5f},
        {"target sprints", true, 0, 0, true, 0, 0.35f},
        {"switching weapon", true, 0, 0, false, 1, 0.15f},
        {"otherwise", true, 0, 0, false, 0, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        soldier->characterFlags = c.smooth ? Character::kCharacterSmoothTurn : 0;
        soldier->m_motionRotationRequest = c.immediate;
        soldier->m_turnState = c.turnState;
        runner->sprinting = c.targetSprinting ? 1 : 0;
        // The target is set in each case; what counts is whether it sprints.
        soldier->target = runner;
        soldier->pendingAction = c.pending;
        soldier->bodyYaw = 0.0f;
        soldier->m_rotation.Y = 1.0f;
        // Cleared so that the check after the call shows PrepareRender set it.
        soldier->transformUpdated = 0;
        soldier->PrepareRender();
        EXPECT_FLOAT_EQ(soldier->bodyYaw, c.factor);
        // Easing affects the body alone; the object's own rotation stays at the target.
        EXPECT_EQ(soldier->GetRotation().Y, 1.0f);
        EXPECT_EQ(soldier->transformUpdated, 1);
    }
    // In a weapon state (record type 14) the body turns slowest of all,
    // before the turn and the switch count.
    soldier->characterFlags = Character::kCharacterSmoothTurn;
    // The soldier's automaton is read from the resource and then restarted, which is what enters
    // the first state.
    soldier->m_automaton = new StateAutomat(soldier, nullptr);
    soldier->m_automaton->InitFromResource(kWeaponStateAutomaton);
    soldier->m_automaton->Restart();
    ASSERT_EQ(soldier->m_automaton->GetCurrentStateType(), 14);
    // Turning would give 0.5, so the 0.05 below shows that the weapon state is looked at first.
    soldier->m_turnState = 1;
    soldier->bodyYaw = 0.0f;
    soldier->PrepareRender();
    EXPECT_FLOAT_EQ(soldier->bodyYaw, 0.05f);
}

// ---- Deactivate and Reset.

TEST_F(CharacterLifecycleTest, DeactivateKeepsFullHealthOnlyInAMatch)
{
    for (const bool match : {false, true}) {
        SCOPED_TRACE(match);
        if (match)
            level.combat.Network(true);
        Character* soldier = Add("Soldier", Soldier({kMetatypeRifle}));
        soldier->CreateNetworkState();
        // Members are given values other than their resting ones, so the checks show that they
        // were cleared.
        soldier->currentWeaponIndex = 0;
        soldier->deathKind = 2;
        soldier->tagTimer = 300;
        soldier->scriptTarget = soldier;
        // Neither 0 nor 80, so both outcomes are a change: a match refills the health and single
        // player empties it.
        soldier->health = 12.0f;
        level.combat.synchronizer.m_taggedPlayers[0] = soldier;
        soldier->Deactivate(0);
        EXPECT_EQ(soldier->health, match ? 80.0f : 0.0f);
        EXPECT_EQ(soldier->GetNetworkState(), nullptr);
        EXPECT_EQ(soldier->deathKind, -1);
        EXPECT_EQ(soldier->currentWeaponIndex, -1);
        EXPECT_EQ(soldier->scriptTarget, nullptr);
        // In a match the synchroniser lets go of the tag as well.
        EXPECT_EQ(soldier->tagTimer, 0);
        // Offline the synchroniser isn't told, so its entry is still there after the call.
        EXPECT_EQ(level.combat.synchronizer.m_taggedPlayers[0] == nullptr, match);
        // Removes the entry left by the offline round before the next one starts.
        level.combat.synchronizer.m_taggedPlayers[0] = nullptr;
    }
    level.combat.Offline();
}

TEST_F(CharacterLifecycleTest, ReleasingTheAIStopsThePathFollower)
{
    Character* soldier = Add("Soldier", Soldier({kMetatypeRifle}));
    // A local that dies with the test while the level still holds the soldier, so the link between
    // them has to be cut by the deactivation.
    AIController controller;
    // Both directions are set, as the controller knows its owner and the soldier its controller;
    // the release must clear both.
    controller.SetOwner(soldier);
    soldier->aiController = &controller;
    // A marker that isn't the soldier's position, so a write to the halt position can be seen.
    const vector3df unset(-1, -1, -1);
    soldier->haltPosition = unset;
    soldier->Deactivate(0);
    // Halted where it stood, and the controller is free for another.
    EXPECT_EQ(soldier->haltPosition, soldier->m_position);
    EXPECT_EQ(controller.GetOwner(), nullptr);
    EXPECT_EQ(soldier->aiController, nullptr);
    // Without a controller there is nothing to stop.
    soldier->haltPosition = unset;
    // Reset releases the AI as well, but with the controller gone it must leave the halt position
    // alone.
    soldier->Reset();
    EXPECT_EQ(soldier->haltPosition, unset);
}

TEST_F(CharacterLifecycleTest, DeactivateTellsTheSpawnPointUnlessItIsKept)
{
    auto spawner = gametest::MakePlainKind<SpawnPoint>("Spawner", 0, nullptr, &level.world, GameObject::kTypeSpawnPoint);
    // The argument serves as the expected count too: 0 takes the soldier off the spawn point's
    // lists and 1 leaves it on both.
    for (const std::int32_t keep : {0, 1}) {
        SCOPED_TRACE(keep);
        Character* soldier = Add("Soldier", Soldier());
        // The spawn point is reached through the owner here.
        soldier->m_owner = spawner.get();
        spawner->m_alive[0] = spawner->m_pending[0] = soldier;
        spawner->m_aliveCount = spawner->m_pendingCount = 1;
        soldier->Deactivate(keep);
        EXPECT_EQ(spawner->m_aliveCount, keep);
        EXPECT_EQ(spawner->m_pendingCount, keep);
    }
}

// Dirties the state that Reset should restore, then checks it value by value, starting with the
// choice of weapon.
TEST_F(CharacterLifecycleTest, ResetRestoresTheCharacterAndMovesToAUsableWeapon)
{
    CharacterFields fields = Soldier({kMetatypeRifle, kMetatypePistol, kMetatypeShotgun});
    // The intensity comes first, followed by red, green and blue.
    fields.outlineColor = {200, 10, 20, 30};
    Character* soldier = Add("Soldier", fields);
    // Just the last weapon is usable. The draw can't pick that one itself, so Reset has to walk to
    // it.
    soldier->weaponAvailable[0] = 0;
    soldier->weaponAvailable[1] = 0;
    soldier->weaponAvailable[2] = 1;
    soldier->availableWeaponCount = 1;
    soldier->crouched = 1;
    soldier->sprinting = 1;
    soldier->moveOrderState = 3;
    soldier->lastAttacker = soldier;
    soldier->health = 3.0f;
    soldier->target = soldier;
    soldier->alertLevel = 3;
    soldier->characterFlags = 0;
    soldier->removalOrder = 4;
    // The one draw Reset needs here.
    gametest::ScriptedDraws draws({1});
    soldier->Reset();
    // Draw 1 % 2 = weapon 1, unusable: forward to weapon 2.
    EXPECT_EQ(soldier->currentWeaponIndex, 2);
    EXPECT_EQ(soldier->health, 80.0f);
    EXPECT_EQ(soldier->lastAttacker, nullptr);
    EXPECT_EQ(soldier->crouched, 0);
    EXPECT_EQ(soldier->sprinting, 0);
    EXPECT_EQ(soldier->moveOrderState, -1);
    EXPECT_EQ(soldier->target, nullptr);
    EXPECT_EQ(soldier->alertLevel, 0);
    EXPECT_EQ(soldier->removalOrder, -1);
    // The body faces the same way as the object at once, without easing from the old yaw.
    EXPECT_EQ(soldier->bodyYaw, soldier->GetRotation().Y);
    // The highlight: red, green, blue with the intensity as alpha.
    EXPECT_EQ(soldier->m_outlineOn, 1);
    EXPECT_EQ(soldier->m_outlineFlash, 1);
    EXPECT_EQ(soldier->m_outlineColor[0], 10);
    EXPECT_EQ(soldier->m_outlineColor[2], 30);
    EXPECT_EQ(soldier->m_outlineTargetAlpha, 200.0f);
    EXPECT_FLOAT_EQ(soldier->m_outlineFadeTime, 1.5f);

    // No usable weapon at all: the walk stops after one round.
    soldier->weaponAvailable[2] = 0;
    // 0 % 2 = 0 starts at weapon 0. The walk passes 1 and 2, comes back to 0 and ends there;
    // without that limit it would go round for good.
    draws.Set({0});
    soldier->Reset();
    EXPECT_EQ(soldier->currentWeaponIndex, 0);
}

TEST_F(CharacterLifecycleTest, NoHighlightWithoutAPositiveComponent)
{
    CharacterFields fields = Soldier();
    // Zero and negative parts don't switch the highlight on; it takes at least one part above 0.
    fields.outlineColor = {0, -5, 0, 0};
    Character* soldier = Add("Soldier", fields);
    soldier->Reset();
    EXPECT_EQ(soldier->m_outlineOn, 0);
    EXPECT_EQ(soldier->m_outlineFlash, 0);
}

// Reset has early ways out in a match. The crouch flag serves as the probe: still 1 means Reset
// stopped before restoring the character.
TEST_F(CharacterLifecycleTest, ResetInAMatchStopsWhenEndingOrRefusedAndKeepsRespawned)
{
    level.combat.Network(true);
    Character* player = Add("Player", Soldier(), true);
    // The match is ending: nothing past the launched objects.
    level.combat.gameplay.gameOver = true;
    player->crouched = 1;
    player->Reset();
    EXPECT_EQ(player->crouched, 1);
    level.combat.gameplay.gameOver = false;

    // Refused (a client waits for the server's placement): respawned set,
    // and it stays set for the next reset.
    level.combat.Network(false);
    // As a client, Reset notes the respawn and stops, so the character isn't restored yet.
    player->Reset();
    EXPECT_EQ(player->respawned, 1);
    EXPECT_EQ(player->crouched, 1);

    level.combat.Network(true);
    // State 0 is a match that hasn't started.
    level.combat.synchronizer.m_matchState.state = static_cast<std::uint8_t>(0);
    CallLog::Clear();
    // Controls are switched off first, so that finding them on again shows the menus were closed
    // by the reset.
    level.combat.hud.SetControlsEnabled(false);
    player->Reset();
    // The completed reset clears the mark, so the resets below count as plain respawns.
    EXPECT_EQ(player->respawned, 0);
    EXPECT_EQ(player->crouched, 0);
    // The respawn that went on after a refusal ends the HUD's presentation
    // of it; before the match starts it also closes the in-game menus
    // (play resumes under them).
    EXPECT_TRUE(level.combat.hud.AreControlsEnabled());
    // A plain respawn before the start closes only the respawn menu; once
    // the match runs, none.
    for (const std::int32_t matchState : {0, 1}) {
        SCOPED_TRACE(matchState);
        level.combat.synchronizer.m_matchState.state = static_cast<std::uint8_t>(matchState);
        CallLog::Clear();
        // Off again in each round; this time they must stay off, before the start and during the
        // match.
        level.combat.hud.SetControlsEnabled(false);
        player->Reset();
        EXPECT_FALSE(level.combat.hud.AreControlsEnabled()) << "the in-game menus stay";
    }
    level.combat.synchronizer.m_matchState.state = static_cast<std::uint8_t>(1);
    level.combat.Offline();
}

// A match on the server: the turret metatypes' sounds stop, the turret
// is left and the cover zone given back.
TEST_F(CharacterLifecycleTest, DeactivateLetsGoOfSoundsTurretAndCover)
{
    level.combat.Network(true);
    struct Case
    {
        std::int32_t metatype;
        // The stop calls expected in the order they are made, not just as a set.
        std::vector<std::string> stops;
    };
    // 1324 and 1375 share sound 664 and differ in the second one. 900 is no turret and stops
    // nothing.
    const Case cases[] = {
        {1324, {"SoundManager::StopSound 664 100", "SoundManager::StopSound 998 100"}},
        {1375, {"SoundManager::StopSound 664 100", "SoundManager::StopSound 56 100"}},
        {900, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metatype);
        CallLog::Clear();
        Character* gunner = Add("Gunner", Soldier(), false, true, c.metatype);
        gunner->Deactivate(0);
        EXPECT_EQ(CallsStarting("SoundManager::StopSound"), c.stops);
    }
    level.combat.Offline();

    // The zone is built from a real record, which it takes over through release.
    auto record = gametest::ReadObjectRecord(gametest::BuildCoverZoneRecord({}, BasicFields{}));
    ASSERT_NE(record, nullptr);
    CoverZone zone(GameObject::kTypeCoverZone, record.release(), nullptr, &level.world);
    zone.Load(nullptr);
    zone.Init();
    Character* soldier = Add("Soldier", Soldier());
    GameObject* turret = level.Load(gametest::LifecycleLevel::Fields("Turret"));
    // The zone has to know its occupant, or giving the place back would prove nothing.
    ASSERT_TRUE(zone.TryOccupy(soldier));
    soldier->coverZone = &zone;
    soldier->lineFollowing = 1;
    soldier->mountedOnTurret = 1;
    soldier->homeTurret = turret;
    // The seat is linked from both sides, the soldier's mounted turret and the turret's user.
    soldier->mountedTurret = turret;
    turret->SetUser(soldier);
    // The awareness and the zone are locals that die before the level does, so the soldier must
    // not keep pointers to them.
    AIAwareness awareness;
    awareness.SetOwner(soldier);
    soldier->awarenessManager = &awareness;
    CallLog::Clear();
    soldier->Deactivate(1);
    EXPECT_EQ(soldier->awarenessManager, nullptr);
    EXPECT_EQ(awareness.GetOwner(), nullptr);
    EXPECT_EQ(soldier->coverZone, nullptr);
    EXPECT_EQ(soldier->lineFollowing, 0);
    // The place in the zone is free again for another character, not just forgotten by this one.
    EXPECT_FALSE(zone.IsFirstSlot(soldier));
    // It leaves the turret, no action left pending, the seat still its
    // user: the exit keeps the user.
    EXPECT_EQ(soldier->pendingAction, 0);
    EXPECT_EQ(turret->m_user, soldier);
}

// The player's reset in a match: the HUD's weapon control shown, the arms'
// view pitch and place, and the in-hand weapon out again.
TEST_F(CharacterLifecycleTest, ThePlayersResetInAMatch)
{
    level.combat.Network(true);
    CharacterFields fields = Soldier({kMetatypeRifle});
    fields.words[CharacterRecord::kFPArmsMetatype] = kMetatypeArms;
    Character* player = Add("Player", fields, true);
    ASSERT_NE(player->fpArms, nullptr);
    // Any pitch but the default would do; the reset must replace it.
    player->fpArms->viewPitch = 0.7f;
    level.combat.hud.HideControl(2);
    // A value the HUD believes is on screen. Reset turns it to -1, which fits no real value and so
    // forces a redraw.
    level.combat.hud.m_shownWeaponValues[2] = 5;
    level.combat.hud.m_pauseSoundCountdown = 0;
    player->weapons[0]->m_flags |= GameObject::kFlagEnabled;
    player->SetVisible(false);
    // The perks come from the profile's current loadout, not the ones held
    // (perk 37 would show HUD control 14).
    constexpr std::int32_t kPerkHudControl = 37;
    player->perks = PerkSet(40);
    // Held but not in the loadout, so it must be gone after the reset.
    player->perks.AddPerk(kPerkHudControl);
    MultiplayerGameSettings* loadouts = level.combat.settings.GetLocalProfile()->GetMultiplayerGameSettings();
    level.combat.tables.SetLoadouts(*loadouts, 2);
    // The loadout's own perk, put in the preset that is then made the current one.
    loadouts->GetPreset(1)->AddPerk(Character::kPerkTimedHealth);
    loadouts->SetCurrentPreset(1);
    level.combat.gameplay.m_spectatedIndex = 3;
    // The world owns its AI manager.
    level.world.m_aiManager = new AIManager(&level.world);
    // Makes sure the player really holds the first awareness, whose release is checked after the
    // reset.
    ASSERT_EQ(level.world.m_aiManager->AssignAwareness(player), level.world.m_aiManager->GetAwareness(0));
    // A menu open on the HUD's menu movie.
    MenuManager* menus = MenuManager::GetInstance();
    gametest::HostedMenuStates openMenu(*menus, level.combat.hud.m_inGameMenuMovieIndex, {{"menu_open"}, {}, {}});
    MenuBase* open = openMenu.State("menu_open");
    menus->PushState(open, level.combat.hud.m_inGameMenuMovieIndex, false);
    // The menu must be on top beforehand, or finding no menu afterwards would show nothing.
    ASSERT_EQ(open, menus->GetTopState(level.combat.hud.m_inGameMenuMovieIndex));
    CallLog::Clear();
    player->Reset();
    // Released on both sides: the awareness has no owner and the player no awareness.
    EXPECT_EQ(level.world.m_aiManager->GetAwareness(0)->GetOwner(), nullptr);
    EXPECT_EQ(player->awarenessManager, nullptr);
    EXPECT_EQ(level.combat.hud.GetButtonState(2), Hud::kButtonShown);
    EXPECT_TRUE(player->m_flags & GameObject::kFlagVisible);
    // -1 means nobody is being spectated; the player is back in its own view.
    EXPECT_EQ(level.combat.gameplay.m_spectatedIndex, -1);
    EXPECT_TRUE(player->perks.HasPerk(Character::kPerkTimedHealth));
    EXPECT_FALSE(player->perks.HasPerk(kPerkHudControl));
    EXPECT_EQ(level.combat.hud.GetButtonState(14), Hud::kButtonHidden);
    EXPECT_EQ(player->fpArms->viewPitch, FPArms::kDefaultViewPitch);
    // The arms are back at the owner's eye.
    const vector3df eye = gametest::ArmsAtEye(*player, FPArms::kDefaultViewPitch);
    // The eye is calculated in floats, so a small tolerance is allowed.
    EXPECT_NEAR(player->fpArms->m_position.X, eye.X, 1e-3f);
    EXPECT_NEAR(player->fpArms->m_position.Z, eye.Z, 1e-3f);
    EXPECT_FALSE(player->weapons[0]->m_flags & GameObject::kFlagEnabled) << "a match's weapons start put away";
    EXPECT_EQ(AchievementsManager::singleton()->GetTimer(), 0) << "the respawn stops the achievements' timer";
    EXPECT_EQ(nullptr, menus->GetTopState(level.combat.hud.m_inGameMenuMovieIndex)) << "the respawn closes it";
    // The HUD shows the respawned player afresh: the weapon display redrawn,
    // no pause sound pending, the held perk's indicator.
    EXPECT_EQ(level.combat.hud.m_shownWeaponValues[2], -1);
    EXPECT_EQ(level.combat.hud.m_pauseSoundCountdown, -1);
    EXPECT_EQ(level.combat.hud.m_perkShown, 33);
    level.combat.Offline();
}

// Entering a state clears the marks left by the one before, and leaving it drops the target lock.
TEST_F(CharacterLifecycleTest, StateEntryAndExitClearTheirMarks)
{
    // A state of the automaton's own (no object-state record).
    Structs::SA_State record;
    record.type = 1;
    StateAutomat::State state(&record);
    // 0 is an ordinary character, 1324 and 1375 are the turret kinds that keep their aim.
    for (const std::int32_t metatype : {0, 1324, 1375}) {
        SCOPED_TRACE(metatype);
        Character* character = Add("Someone", Soldier(), false, true, metatype);
        // Each mark is set first, so a 0 afterwards comes from the state change.
        character->fireWithoutTarget = 1;
        character->lineFollowingAlt = 1;
        character->scriptAimFlag = 1;
        character->aimEnabled = 1;
        character->characterFlags |= Character::kCharacterTargetLock;
        character->OnEnterState(&state);
        EXPECT_EQ(character->fireWithoutTarget, 0);
        EXPECT_EQ(character->lineFollowingAlt, 0);
        // A turret keeps its aim flags across states; the other two marks are cleared for it as
        // well.
        const bool turret = metatype != 0;
        EXPECT_EQ(character->scriptAimFlag, turret ? 1 : 0);
        EXPECT_EQ(character->aimEnabled, turret ? 1 : 0);
        character->OnExitState(&state);
        EXPECT_FALSE(character->characterFlags & Character::kCharacterTargetLock);
    }
}

// ---- Health and match queries.

TEST_F(CharacterLifecycleTest, MaxHealthForTheVIPAndPerksOnTheServer)
{
    PerkSet perks(40);
    perks.AddPerk(Character::kPerkHealthBoost);
    perks.AddPerk(Character::kPerkTimedHealth);
    struct Case
    {
        const char* name;
        bool server;
        std::int32_t mode;
        bool vip;
        bool ignorePerks;
        // Time left for the timed health perk; at 0 that perk no longer counts.
        std::int32_t perkTime;
        float expected;
    };
    // The VIP gets 5 % more in mode 7: 100 becomes 105. On a client the perks add nothing. With
    // the timed perk run out, the boost alone gives 100 + 20 = 120.
    const Case cases[] = {
        {"VIP in mode 7, client", false, 7, true, false, 10, 105.0f},
        {"not the VIP", false, 7, false, false, 10, 100.0f},
        {"VIP outside mode 7", false, 3, true, false, 10, 100.0f},
        // 105 + 105 x 20 % = 126, then + 126 x 10 % = 12.
        {"VIP with perks on the server", true, 7, true, false, 10, 138.0f},
        {"perks ignored", true, 7, true, true, 10, 105.0f},
        {"timed perk run out", true, 3, false, false, 0, 120.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        level.combat.Network(c.server);
        level.combat.settings.matchSettings.gameMode = c.mode;
        Character* soldier = Add("Soldier", Soldier());
        soldier->SetMaxHealthBase(100);
        // Must be the team whose VIP is set below, or the soldier wouldn't be recognised.
        soldier->m_team = 0;
        soldier->perks = perks;
        // The first value of each pair is the percentage used here.
        level.combat.tables.SetPerkValues(
            {{Character::kPerkHealthBoost, {20, 0}}, {Character::kPerkTimedHealth, {10, 0}}});
        soldier->perkHealthTime = c.perkTime;
        level.combat.synchronizer.SetVIP(0, c.vip ? soldier : nullptr);
        if (!c.server) {
            // The network state has to exist before its weapon byte can be written. The bit there
            // agrees with the synchroniser's VIP, whichever of them the client reads.
            soldier->CreateNetworkState();
            soldier->GetNetworkState()[Character::kStateByteWeapon] = c.vip ? Character::kStateVIPBit : 0;
        }
        EXPECT_EQ(soldier->GetMaxHealth(c.ignorePerks), c.expected);
    }
    level.combat.settings.matchSettings.gameMode = 0;
    level.combat.Offline();
}

TEST_F(CharacterLifecycleTest, CarriedFlagIsTheOpponentsInModeTwoElseTheNeutralOne)
{
    level.combat.Network(true);
    Character* soldier = Add("Soldier", Soldier());
    GameObject* neutral = level.Load(gametest::LifecycleLevel::Fields("Hill"));
    // Entry 2 holds the neutral flag.
    level.combat.synchronizer.m_modeFlags[2] = neutral;
    level.combat.settings.matchSettings.gameMode = 3;
    // The flag exists but nobody holds it, so there is nothing to return.
    EXPECT_EQ(soldier->GetCarriedFlag(), nullptr);
    // -1 names the neutral flag rather than a team's.
    level.combat.synchronizer.SetFlagHolder(-1, soldier);
    EXPECT_EQ(soldier->GetCarriedFlag(), neutral);
    level.combat.settings.matchSettings.gameMode = 0;
    level.combat.Offline();
    // Without a match the query gives null, although the holder was set before.
    EXPECT_EQ(soldier->GetCarriedFlag(), nullptr);
}

TEST_F(CharacterLifecycleTest, MaxAmmoMultiNeedsTheSynchroniserAndQuartersInModeNine)
{
    Character* soldier = Add("Soldier", Soldier());
    soldier->maxReserveAmmo[2] = 123;
    // The soldier's own team, which a team argument of -1 stands for.
    soldier->m_team = 1;
    {
        // Category 9, level 3 exactly: with the category off, or a minimum
        // level above 3, nothing shows.
        gametest::LogFilterScope only(false, 3);
        AKLogger::SetCategoryEnabled(AKLP_MULTIPLAYER, true);
        gametest::ConsoleCapture console;
        // Without a synchroniser the answer is 0 and not the stored 123, and an error is logged.
        EXPECT_EQ(soldier->GetMaxAmmoMulti(2, -1), 0);
        EXPECT_EQ(gametest::WithoutLineEnds(console.Take()),
                  "Character::GetMaxAmmoMulti - World synchronizer should exist");
    }
    {
        gametest::LogFilterScope above(true, 4);
        gametest::ConsoleCapture console;
        // The same error with the minimum at 4 stays silent, which pins its level at 3.
        soldier->GetMaxAmmoMulti(2, -1);
        EXPECT_EQ(console.Take(), "");
    }
    level.combat.Network(true);
    level.combat.settings.matchSettings.gameMode = 9;
    // In mode 9 a team that doesn't own the zone gets a quarter: 123 / 4 = 30.75, cut to 30.
    EXPECT_EQ(soldier->GetMaxAmmoMulti(2, -1), 30);
    // With the zone owned by team 1 the soldier's team gets the full 123, while asking for team 0
    // still gives 30.
    level.combat.synchronizer.SetZoneOwnerTeam(2, 1);
    EXPECT_EQ(soldier->GetMaxAmmoMulti(2, -1), 123);
    EXPECT_EQ(soldier->GetMaxAmmoMulti(2, 0), 30);
    level.combat.settings.matchSettings.gameMode = 2;
    // Outside mode 9 the zone's owner plays no part, so team 0 gets the full amount too.
    EXPECT_EQ(soldier->GetMaxAmmoMulti(2, 0), 123);
    level.combat.settings.matchSettings.gameMode = 0;
    level.combat.Offline();
}

// The base rate of 20 shrinks with the player's movement and grows with the boost perk; a soldier
// outside a match doesn't regenerate.
TEST_F(CharacterLifecycleTest, HealthRegenRateByDifficultyMovementAndBoost)
{
    struct Case
    {
        const char* name;
        bool player;
        bool match;
        std::int32_t difficulty;
        float move;
        bool boost;
        float expected;
    };
    // The rate is 20 x (1 - 0.65 x move), with the move's sign dropped and its size held to 1:
    // full move gives 7, -0.5 gives 13.5, and 3.0 counts as 1. The boost of 50 % makes 20 into 30.
    const Case cases[] = {
        {"player standing", true, false, 2, 0.0f, false, 20.0f},
        {"player at full move", true, false, 2, 1.0f, false, 20.0f * (1.0f - 0.65f)},
        {"move beyond 1", true, false, 0, 3.0f, false, 20.0f * (1.0f - 0.65f)},
        {"half move", true, false, 3, -0.5f, false, 20.0f * (1.0f - 0.65f * 0.5f)},
        // A difficulty outside the table never drains health.
        {"unknown difficulty", true, false, 7, 0.0f, false, 0.0f},
        {"soldier in single player", false, false, 2, 0.0f, false, 0.0f},
        {"humanoid in a match", false, true, 2, 0.0f, false, 20.0f},
        {"boosted", true, true, 2, 0.0f, true, 20.0f * (100 + 50) * 0.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        level.combat.settings.currentDifficulty = c.difficulty;
        level.world.m_isMultiplayer = c.match;
        // Movement is read from the HUD's input, so it is set there and not on the character.
        level.combat.hud.moveInput = c.move;
        Character* character = Add("Someone", Soldier(), c.player);
        character->regenBoost = c.boost ? 1 : 0;
        // The boost uses the second value of the pair, unlike the health perks above, which use
        // the first.
        level.combat.tables.SetPerkValues({{Character::kPerkRegenBoost, {0, 50}}});
        EXPECT_FLOAT_EQ(character->GetHealthRegenRate(), c.expected);
    }
    level.world.m_isMultiplayer = false;
}

} // namespace
