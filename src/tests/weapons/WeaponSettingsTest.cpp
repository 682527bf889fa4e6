/*
 * Checks two things about weapons in a match: the settings block a host sends, and the remapping
 * of model and name variants to variant 01. A block is encoded from one weapon's descriptor,
 * starting with the weapon id, and is decoded into another weapon's descriptor from the byte after
 * that id. ReceiveSettings takes the whole message, uses the id to pick a weapon from the player's
 * inventory and lets it decode the rest. The last tests go through a simulated network link and
 * through the object factory. Several fixtures replace global instances, which they put back or
 * clear at the end.
 */
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "characters/Character.h"
#include "multiplayer/WorldSynchronizer.h"
#include "objects/GameObjectManager.h"
#include "records/RecordReader.h"
#include "resources/BufferStream.h"
#include "resources/DataStream.h"
#include "resources/FileManager.h"
#include "shell/Gameplay.h"
#include "support/ConsoleCapture.h"
#include "support/LevelKitCharacters.h"
#include "support/LevelKitObjects.h"
#include "support/LevelKitWeapons.h"
#include "support/ResourceFixtures.h"
#include "support/LogFilterScope.h"
#include "support/SyncPeers.h"
#include "support/SyncRole.h"
#include "support/TestStreams.h"
#include "weapons/Weapon.h"
#include "world/World.h"

namespace {

std::unique_ptr<Weapon> MakeWeapon(World& world, GameObject* owner)
{
    // The name "Rifle" is part of the log line expected when values are saturated. The owner may
    // be null for a weapon that nobody holds.
    return gametest::MakeWeapon("Rifle", {}, owner, &world);
}

std::vector<std::uint8_t> Encode(Weapon& weapon)
{
    gametest::ShortStream sink({}, 0);
    DataStream out(&sink, 0);
    weapon.EncodeSettings(out);
    // The bytes are collected while the DataStream still exists, so they include whatever it has
    // passed on by then. The first of them is the weapon id.
    return sink.written;
}

// A weapon whose settings differ from the record's defaults in every field.
void FillSettings(Structs::Weapon& d)
{
    d.weaponId = 12;
    // Above 127 on purpose, as is the damage of 150: reading the byte as signed would turn 200
    // into -56.
    d.clipCapacity = 200;
    d.ammoType = 3;
    d.aimConePercent = 40;
    d.crouchConePercent = 60;
    d.recoilRecoveryRate = 1000;
    d.penetrationThreshold = 7;
    d.coneYaw = 300;
    d.coneKickMax = 400;
    d.coneKickMin = 500;
    d.field28 = 2;
    d.reloadMode = 1;
    // Neither 0 nor 1, to show that this field travels as a flag. It is written as 1, and the
    // receiver ends up with 1, not 9.
    d.field13 = 9;
    d.silenced = 1;
    d.oneHanded = 0;
    // Too large for 16 bits and negative, so it needs the full four bytes with its sign. It is
    // 0xFFFEEE90, sent lowest byte first as 90 EE FE FF.
    d.field66 = -70000;
    d.field38 = 38;
    d.field39 = 39;
    d.damage = 150;
    d.farDamage = 90;
    d.falloffStart = 1500;
    d.falloffEnd = 4000;
    d.aimDamageBonus = 5;
    d.aimFov = 45;
    d.pelletCount = 8;
}

// Provides a world with the local player and one other character, and swaps in its own Gameplay so
// that tests can switch the network on and off. Weapons of both characters can then be compared
// under the same conditions.
class WeaponSettings : public ::testing::Test
{
protected:
    WeaponSettings()
        : player(gametest::MakeCharacter("Player", 1, 0, GameObject::kTypeCharacter, nullptr, &world)),
          other(gametest::MakeCharacter("Other", 1, 0, GameObject::kTypeCharacter, nullptr, &world))
    {
        player->characterFlags |= Character::kCharacterPlayer;
        world.m_mainCharacter = player.get();
        // The instance found here is kept and restored by the destructor, which also runs when a
        // failed assertion ends a test early.
        previous = Gameplay::s_instance;
        Gameplay::s_instance = &gameplay;
    }
    ~WeaponSettings() override { Gameplay::s_instance = previous; }

    void Network(bool on, bool server)
    {
        gametest::SetSyncRole(server);
        // A null synchronizer is what makes the game count as off-line. The role is set in both
        // cases.
        gameplay.m_synchronizer = on ? &synchronizer : nullptr;
    }

    gametest::LogFilterScope filters{false, 0};
    // Both characters are built with the address of this world, so it is declared ahead of them
    // and destroyed after them.
    World world;
    std::unique_ptr<Character> player;
    std::unique_ptr<Character> other;
    WorldSynchronizer synchronizer;
    Gameplay gameplay;
    Gameplay* previous = nullptr;
};

TEST_F(WeaponSettings, FeaturesAnswerFromTheSynchronisedValuesOnlyForOtherPlayersWeapons)
{
    auto own = MakeWeapon(world, player.get());
    auto remote = MakeWeapon(world, other.get());
    auto loose = MakeWeapon(world, nullptr);
    struct Row
    {
        const char* name;
        bool network, server, dedicated, fromDescriptor;
        Weapon* weapon;
        bool synced;
    };
    // The synchronised values answer when three things hold: the network is on, the question is
    // not put to the descriptor, and the weapon's holder is not the local main character. A weapon
    // without a holder therefore uses them, and so does the player's own weapon on a dedicated
    // host, where there is no main character.
    const Row rows[] = {
        {"off-line", false, false, false, false, remote.get(), false},
        {"the local player's weapon", true, false, false, false, own.get(), false},
        {"another player's weapon", true, false, false, false, remote.get(), true},
        {"a weapon without a holder", true, true, false, false, loose.get(), true},
        {"the player's weapon on a dedicated host", true, true, true, false, own.get(), true},
        {"from the descriptor", true, false, false, true, remote.get(), false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Network(r.network, r.server);
        world.m_mainCharacter = r.dedicated ? nullptr : player.get();
        Weapon& w = *r.weapon;
        Structs::Weapon& d = w.GetWeaponDescriptor();
        // Descriptor and synchronised values differ in each feature, off against on, 11 against 33
        // and 22 against 44, so an answer tells which side it came from.
        d.silenced = d.flashHidden = d.featureA = d.featureB = d.hasGrip = 0;
        d.valueA = 11;
        d.valueB = 22;
        // Comes before the synchronised values are set, so that clearing cannot undo them.
        w.ClearSyncedFeatures();
        w.m_mpSilenced = w.m_mpFlashHidden = w.m_mpFeatureA = w.m_mpFeatureB = w.m_mpHasGrip = true;
        w.m_mpValueA = 33;
        w.m_mpValueB = 44;
        const bool f = r.fromDescriptor;
        EXPECT_EQ(w.IsSilenced(f), r.synced);
        EXPECT_EQ(w.IsFlashHidden(f), r.synced);
        EXPECT_EQ(w.HasFeatureA(f), r.synced);
        EXPECT_EQ(w.HasFeatureB(f), r.synced);
        EXPECT_EQ(w.HasGrip(f), r.synced);
        EXPECT_EQ(w.GetValueA(f), r.synced ? 33 : 11);
        EXPECT_EQ(w.GetValueB(f), r.synced ? 44 : 22);
        // A received value A of 0 or less falls back to the record's.
        w.m_mpValueA = 0;
        // Rows that read the descriptor give 11 here anyway. In the synchronised rows the same
        // number shows the fallback, since the value was 33 before.
        EXPECT_EQ(w.GetValueA(f), 11);
        w.m_mpValueA = -4;
        EXPECT_EQ(w.GetValueA(f), 11);
    }
}

TEST_F(WeaponSettings, EncodesTheFieldsInOrderWithTheirWidths)
{
    auto weapon = MakeWeapon(world, player.get());
    FillSettings(weapon->GetWeaponDescriptor());
    // The category has to be enabled before the weapon is encoded for the line to reach the
    // capture.
    AKLogger::SetCategoryEnabled(AKLP_WEAPON, true);
    gametest::ConsoleCapture console;
    const std::vector<std::uint8_t> bytes = Encode(*weapon);
    EXPECT_EQ(gametest::WithoutLineEnds(console.Take()), "Encode Weapon Settings");
    // Values wider than a byte go out lowest byte first: 1000 is 0x03E8 and becomes E8 03, and 300
    // is 0x012C and becomes 2C 01. Sender and receiver agree on nothing but this order and these
    // widths, so inserting or widening a field shifts what follows it.
    const std::vector<std::uint8_t> expected = {
        12, 200, 3, 40, 60,               // id, capacity, ammo, aim and crouch cones
        0xE8, 0x03,                       // recoil recovery 1000
        7,                                // penetration
        0x2C, 0x01, 0x90, 0x01, 0xF4, 0x01, // cone yaw, kick max, kick min
        2, 1,                             // field28, reload mode
        1, 1, 0,                          // field13, silenced, one-handed as flags
        0x90, 0xEE, 0xFE, 0xFF,           // field66 -70000
        38, 0, 0, 0, 39, 0, 0, 0,         // field38, field39
        150, 90,                          // damage, far damage
        0xDC, 0x05, 0, 0, 0xA0, 0x0F, 0, 0, // falloff start and end
        5, 45, 8};                        // aim bonus, aim fov, pellets
    EXPECT_EQ(bytes, expected);
    // Ties the constant to what is written. The groups above add up to 5 + 2 + 1 + 6 + 2 + 3 + 4 +
    // 8 + 2 + 8 + 3 = 44 bytes, including the id.
    EXPECT_EQ(static_cast<std::int32_t>(bytes.size()), Weapon::kSettingsBlockBytes);
}

TEST_F(WeaponSettings, EncodingSaturatesValuesOutsideTheirFieldsWithOneLine)
{
    auto weapon = MakeWeapon(world, player.get());
    Structs::Weapon& d = weapon->GetWeaponDescriptor();
    FillSettings(d);
    // One byte holds at most 255 and two bytes at most 65535, so 300 and 70000 are too large for
    // their fields, and -5 lies below an unsigned one.
    d.clipCapacity = 300;
    d.damage = -5;
    d.coneYaw = 70000;
    AKLogger::SetCategoryEnabled(AKLP_WEAPON, true);
    AKLogger::s_akLogLevel = 2;
    gametest::ConsoleCapture console;
    const std::vector<std::uint8_t> bytes = Encode(*weapon);
    // The whole capture is compared, so three values out of range give one line between them, and
    // the usual "Encode Weapon Settings" line is absent at this log level.
    EXPECT_EQ(gametest::WithoutLineEnds(console.Take()),
              "Encode Weapon Settings: Rifle has values outside their fields, sent saturated");
    ASSERT_EQ(static_cast<std::int32_t>(bytes.size()), Weapon::kSettingsBlockBytes);
    // Offset 1 is the capacity, right after the id. Cutting 300 down to its low byte would have
    // sent 44.
    EXPECT_EQ(bytes[1], 255);
    // Offsets 8 and 9 hold the cone yaw. 70000 becomes 65535, where dropping the high bits would
    // have left 4464.
    EXPECT_EQ(bytes[8], 0xFF);
    EXPECT_EQ(bytes[9], 0xFF);
    EXPECT_EQ(bytes[36], 0);
}

TEST_F(WeaponSettings, DecodingCopiesTheHostsValuesUnsignedAndRefillsTheClip)
{
    auto host = MakeWeapon(world, other.get());
    FillSettings(host->GetWeaponDescriptor());
    std::vector<std::uint8_t> bytes = Encode(*host);
    auto mine = MakeWeapon(world, player.get());
    // A clip of 3 rounds differs from the capacity that arrives, so the 200 read back below proves
    // the refill.
    mine->SetClipAmmo(3);
    // Skips the id, because DecodeSettings expects the stream to stand behind it. Starting at byte
    // 0 would read the id as the capacity and shift the rest.
    BufferStream buffer(BufferStream::kRead, static_cast<std::int32_t>(bytes.size()) - 1, bytes.data() + 1);
    DataStream in(&buffer, 0);
    ASSERT_TRUE(mine->DecodeSettings(in));
    const Structs::Weapon& got = mine->GetWeaponDescriptor();
    const Structs::Weapon& sent = host->GetWeaponDescriptor();
    // Byte 0xC8 is a capacity of 200 and 150 stays 150: the fields are unsigned.
    EXPECT_EQ(got.clipCapacity, 200);
    EXPECT_EQ(got.damage, 150);
    EXPECT_EQ(mine->GetClipAmmo(), 200);
    EXPECT_EQ(got.weaponId, 0) << "the weapon id is the receiver's, not the block's";
    // The list can be deduced because these members share one type. field13 is left out because it
    // changes on the way from 9 to 1; capacity and damage are compared with literal numbers above.
    for (auto field : {&Structs::Weapon::ammoType, &Structs::Weapon::aimConePercent,
                       &Structs::Weapon::crouchConePercent, &Structs::Weapon::recoilRecoveryRate,
                       &Structs::Weapon::penetrationThreshold, &Structs::Weapon::coneYaw,
                       &Structs::Weapon::coneKickMax, &Structs::Weapon::coneKickMin, &Structs::Weapon::field28,
                       &Structs::Weapon::reloadMode, &Structs::Weapon::silenced, &Structs::Weapon::oneHanded,
                       &Structs::Weapon::field66, &Structs::Weapon::field38, &Structs::Weapon::field39,
                       &Structs::Weapon::farDamage, &Structs::Weapon::falloffStart, &Structs::Weapon::falloffEnd,
                       &Structs::Weapon::aimDamageBonus, &Structs::Weapon::aimFov, &Structs::Weapon::pelletCount})
        EXPECT_EQ(got.*field, sent.*field);
    EXPECT_EQ(got.field13, 1) << "flags arrive as 0 or 1";
}

TEST_F(WeaponSettings, DecodingBoundsWhatAPeerSendsAndRefusesAShortBlock)
{
    auto host = MakeWeapon(world, other.get());
    FillSettings(host->GetWeaponDescriptor());
    std::vector<std::uint8_t> bytes = Encode(*host);
    bytes[8] = bytes[9] = 0;   // cone yaw 0
    bytes[12] = bytes[13] = 0; // cone kick min 0
    bytes.back() = 200;        // pellets
    auto mine = MakeWeapon(world, player.get());
    {
        // This reader lives in its own block, since the names buffer and in are used again for the
        // short block further down.
        BufferStream buffer(BufferStream::kRead, static_cast<std::int32_t>(bytes.size()) - 1, bytes.data() + 1);
        DataStream in(&buffer, 0);
        ASSERT_TRUE(mine->DecodeSettings(in));
    }
    // A cone yaw or minimum kick of 0 is raised to 1 on arrival, so neither is stored as zero.
    EXPECT_EQ(mine->GetWeaponDescriptor().coneYaw, 1);
    EXPECT_EQ(mine->GetWeaponDescriptor().coneKickMin, 1);
    // Values within their bounds pass unchanged, even though the neighbouring field was corrected.
    EXPECT_EQ(mine->GetWeaponDescriptor().coneKickMax, 400);
    // 200 pellets are cut to 16, which bounds the work a single shot can be made to do by a
    // received block.
    EXPECT_EQ(mine->GetWeaponDescriptor().pelletCount, 16);

    // One byte short: nothing changes.
    auto fresh = MakeWeapon(world, player.get());
    fresh->SetClipAmmo(3);
    AKLogger::SetCategoryEnabled(AKLP_MULTIPLAYER, true);
    AKLogger::s_akLogLevel = 2;
    gametest::ConsoleCapture console;
    // Leaves out the id and one byte more, so 42 bytes remain of the 43 that follow the id.
    BufferStream buffer(BufferStream::kRead, static_cast<std::int32_t>(bytes.size()) - 2, bytes.data() + 1);
    DataStream in(&buffer, 0);
    EXPECT_FALSE(fresh->DecodeSettings(in));
    EXPECT_EQ(gametest::WithoutLineEnds(console.Take()),
              "DecodeSettings: short weapon settings dropped (42 bytes of 43)");
    // The capacity is the first byte of the shortened block and was there to be read. It is still
    // 0, so the length is checked before any field is stored.
    EXPECT_EQ(fresh->GetWeaponDescriptor().clipCapacity, 0);
    EXPECT_EQ(fresh->GetClipAmmo(), 3);
}

TEST_F(WeaponSettings, TheMessageGoesToThePlayersFirstWeaponWithItsId)
{
    auto host = MakeWeapon(world, other.get());
    FillSettings(host->GetWeaponDescriptor());
    // A message is one type byte followed by the block, so the weapon id stands at index 1 of the
    // message.
    std::vector<std::uint8_t> message = {WorldSynchronizer::kSyncWeaponSettings};
    const std::vector<std::uint8_t> block = Encode(*host);
    message.insert(message.end(), block.begin(), block.end());

    auto pistol = MakeWeapon(world, player.get());
    auto first = MakeWeapon(world, player.get());
    auto second = MakeWeapon(world, player.get());
    pistol->GetWeaponDescriptor().weaponId = 4;
    first->GetWeaponDescriptor().weaponId = 12;
    second->GetWeaponDescriptor().weaponId = 12;
    // The empty slot has to be passed over to reach the weapons behind it. Two weapons share id
    // 12, which makes the order of the slots decide.
    Weapon* inventory[] = {pistol.get(), nullptr, first.get(), second.get()};
    // The array is a local while the player belongs to the fixture, so the player's inventory is
    // cleared at the end of the test.
    player->weapons = inventory;
    player->weaponCount = 4;
    // The bytes are taken by value, so each call reads from its own copy and the message can be
    // changed between calls.
    auto receive = [&](Character* who, std::vector<std::uint8_t> bytes) {
        BufferStream buffer(BufferStream::kRead, static_cast<std::int32_t>(bytes.size()), bytes.data());
        DataStream in(&buffer, 0);
        return Weapon::ReceiveSettings(who, in);
    };
    EXPECT_TRUE(receive(player.get(), message));
    EXPECT_EQ(first->GetWeaponDescriptor().damage, 150);
    // The search stops at the first match, so the second weapon with id 12 keeps its damage of 0.
    EXPECT_EQ(second->GetWeaponDescriptor().damage, 0);
    EXPECT_EQ(pistol->GetWeaponDescriptor().damage, 0);

    // An id the player does not carry, and no player, change nothing.
    message[1] = 99;
    EXPECT_FALSE(receive(player.get(), message));
    EXPECT_FALSE(receive(nullptr, message));
    // With the type byte and nothing after it, there is not even an id to read, and the call must
    // return false.
    EXPECT_FALSE(receive(player.get(), {WorldSynchronizer::kSyncWeaponSettings}));
    EXPECT_EQ(second->GetWeaponDescriptor().damage, 0);
    player->weapons = nullptr;
    player->weaponCount = 0;
}

// Over the link: the host's settings reach the guest's weapon of the same
// id; a server takes settings from nobody.
TEST(WeaponSettingsLink, TheHostsSettingsReachTheGuestsWeaponAndNothingElseIsTaken)
{
    gametest::SyncMatch match(1);
    gametest::SyncPeer& host = *match.server;
    gametest::SyncPeer& guest = *match.clients[0];
    match.MakeAll();
    match.Exchange();
    auto hostRifle = gametest::MakeWeapon("Rifle", {}, host.main, &host.world);
    FillSettings(hostRifle->GetWeaponDescriptor());
    auto guestRifle = gametest::MakeWeapon("Rifle", {}, guest.main, &guest.world);
    // Has to equal the id that FillSettings gives the host's rifle, because the receiver finds its
    // weapon by it.
    guestRifle->GetWeaponDescriptor().weaponId = 12;
    gametest::GiveWeapons(host.main, {hostRifle.get()});
    gametest::GiveWeapons(guest.main, {guestRifle.get()});

    // Both peers live in one process, so the host is made the current one before it sends.
    SyncContext::SetCurrent(&host);
    host.sync->SendWeaponSettings(Comms::kAllDevices);
    // Delivery and handling are separate steps: the network passes the message on, and the guest
    // acts on it when it is pumped.
    match.network.Settle();
    guest.Pump();
    EXPECT_EQ(guestRifle->GetWeaponDescriptor().damage, 150);
    EXPECT_EQ(guestRifle->GetWeaponDescriptor().clipCapacity, 200);

    // The same message at the server, as from a client, changes nothing.
    std::vector<std::uint8_t> message = {WorldSynchronizer::kSyncWeaponSettings};
    // The guest's rifle now carries id 12 and damage 150, so this block would fit the host's
    // rifle. What keeps the host from taking it is the check of the sender.
    const std::vector<std::uint8_t> block = Encode(*guestRifle);
    message.insert(message.end(), block.begin(), block.end());
    // A damage of 1 differs from the 150 in the message, so a change would show.
    hostRifle->GetWeaponDescriptor().damage = 1;
    gametest::Queue(*host.comms, message, 0);
    EXPECT_TRUE(gametest::Contains(gametest::SyncLog([&] { host.Pump(); }),
                                   "kSyncWeaponSettings: client id 0 is not the host"));
    EXPECT_EQ(hostRifle->GetWeaponDescriptor().damage, 1);
    // The rifles are destroyed before the match, being declared after it, so the characters must
    // let go of them first.
    host.main->weapons[0] = nullptr;
    guest.main->weapons[0] = nullptr;
}

TEST(WeaponVariants, NamesShareVariantOne)
{
    struct Case
    {
        const char* in;
        bool found;
        const char* out;
    };
    // A name that already has "01" counts as found and stays as it is. In the others the digits
    // are replaced in place, as with "m09" to "m01". "rifle_10" holds no variant from 01 to 09, so
    // it is reported as not found.
    const Case cases[] = {
        {"rifle_03", true, "rifle_01"},
        {"rifle_01_b", true, "rifle_01_b"},
        // "01" is tried before "02", wherever it stands in the name.
        {"m02_x01", true, "m02_x01"},
        {"m09", true, "m01"},
        {"rifle_10", false, "rifle_10"},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // The name is edited where it stands, so the literal is copied into a writable buffer. Two
        // digits replace two digits, and the length does not grow.
        char name[32];
        std::strcpy(name, c.in);
        EXPECT_EQ(Weapon::RemapVariantName(name), c.found);
        EXPECT_STREQ(name, c.out);
    }
    EXPECT_FALSE(Weapon::RemapVariantName(nullptr));
}

// The resource index of four models: rifle_01 (0), rifle_03 (1), knife (2)
// and pistol_04 (3).
class WeaponVariantFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A resource's id is its place in this list, so the order gives the numbers the tests use.
        const gametest::Bytes index = gametest::BuildResArray({{"data/models/a.bdae", "rifle_01_bdae"},
                                                               {"data/models/b.bdae", "rifle_03_bdae"},
                                                               {"data/models/c.bdae", "knife_bdae"},
                                                               {"data/models/d.bdae", "pistol_04_bdae"}});
        ASSERT_TRUE(files.Load(index.data(), static_cast<std::int32_t>(index.size())));
        FileManager::s_mgr = &files;
    }
    // The manager is a member of the fixture, so the global pointer to it is dropped before the
    // fixture is destroyed.
    void TearDown() override { FileManager::s_mgr = nullptr; }

    gametest::LogFilterScope filters{false, 0};
    FileManager files;
};

TEST_F(WeaponVariantFiles, ResourcesMapToTheVariantOneFile)
{
    AKLogger::SetCategoryEnabled(AKLP_WEAPON, true);
    gametest::ConsoleCapture console;
    // Id 1 is turned into its name, "rifle_03_bdae" becomes "rifle_01_bdae", and that name is
    // looked up again, which gives 0.
    EXPECT_EQ(Weapon::RemapVariantResource(1), 0);
    EXPECT_EQ(Weapon::RemapVariantResource(2), -1);
    EXPECT_EQ(Weapon::RemapVariantResource(-1), -1);
    EXPECT_EQ(Weapon::RemapVariantResource(40), -1);
    // The remapped name need not exist.
    EXPECT_EQ(Weapon::RemapVariantResource(3), -1);
    // Two lines in total: the knife, which has no digits, and the ids outside the index log
    // nothing. The pistol's line appears although the lookup after it finds no file.
    EXPECT_EQ(gametest::WithoutLineEnds(console.Take()), "Remapping rifle_03_bdae to rifle_01_bdae"
                              "Remapping pistol_04_bdae to pistol_01_bdae");
}

// In a match the loader gives rifles, SMGs and weapon racks variant 01 of
// their models (and the weapons of their name suffix); other kinds and
// classes, and models without variant digits, keep theirs.
TEST_F(WeaponVariantFiles, TheLoaderRemapsRiflesSmgsAndRacksInAMatch)
{
    struct Case
    {
        std::int32_t type, weaponClass, model;
        const char* suffix;
        std::int32_t expectedModel;
        const char* expectedSuffix;
    };
    // Model and suffix are remapped independently. The SMG case uses the knife model, for which
    // RemapVariantResource gives -1; the record must then keep its model 2, while "smg_02" still
    // becomes "smg_01". The sniper case has a variant model and a variant suffix and keeps both.
    const Case cases[] = {
        {GameObject::kTypeWeapon, Weapon::kClassAssaultRifle, 1, "rifle_03", 0, "rifle_01"},
        {GameObject::kTypeWeapon, Weapon::kClassSmg, 2, "smg_02", 2, "smg_01"},
        {GameObject::kTypeWeapon, Weapon::kClassSniper, 1, "sniper_03", 1, "sniper_03"},
        {GameObject::kTypeWeaponRack, 0, 1, "", 0, ""},
        {GameObject::kTypeWeaponRackAlt, 0, 1, "", 0, ""},
        {GameObject::kTypePlain, 0, 1, "", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " class " << c.weaponClass);
        gametest::BasicFields basic;
        basic.type = c.type;
        basic.modelResourceId = c.model;
        gametest::WeaponRecordFields fields;
        // Word 86 of the weapon fields is read into weaponClass, on which the remapping depends.
        fields.words[86] = c.weaponClass;
        fields.nameSuffix = c.suffix;
        // A weapon's record is the basic part followed by the weapon fields, so it is put together
        // here. The other kinds come from their own builder.
        std::unique_ptr<Structs::GameObjectBasic> record = gametest::ReadObjectRecord(
            c.type == GameObject::kTypeWeapon
                ? gametest::RecordBytes().Raw(gametest::BuildBasicRecord(basic)).Raw(gametest::BuildWeaponFields(fields)).Get()
                : gametest::BuildKindRecord(c.type, basic));
        ASSERT_TRUE(record);
        Weapon::RemapRecordVariants(c.type, record.get());
        EXPECT_EQ(record->modelResourceId, c.expectedModel);
        // The cast gives null for racks and plain objects, which have no suffix to compare.
        if (auto* weapon = dynamic_cast<Structs::Weapon*>(record.get())) {
            EXPECT_STREQ(weapon->nameSuffix, c.expectedSuffix);
        }
    }
}

TEST(WeaponVariants, TheObjectFactoryAppliesTheRemappingOnlyInAMatch)
{
    gametest::LogFilterScope filters(false, 0);
    // Registration is global, so the last line of the test registers null for the kind again and
    // leaves nothing for later tests.
    Weapon::RegisterKind();
    // The same record bytes are read both ways, so the match flag alone decides whether the suffix
    // changes.
    for (bool match : {false, true}) {
        SCOPED_TRACE(match);
        World world;
        world.m_isMultiplayer = match;
        GameObjectManager manager(&world);
        gametest::BasicFields basic;
        basic.type = GameObject::kTypeWeapon;
        gametest::WeaponRecordFields fields;
        fields.words[86] = Weapon::kClassAssaultRifle;
        fields.nameSuffix = "rifle_03";
        const gametest::Bytes bytes =
            gametest::RecordBytes().Raw(gametest::BuildBasicRecord(basic)).Raw(gametest::BuildWeaponFields(fields)).Get();
        RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        // The caller owns the object made, and the unique_ptr frees it before the manager and the
        // world are destroyed.
        std::unique_ptr<GameObject> made(manager.CreateFromStream(in, nullptr));
        auto* weapon = dynamic_cast<Weapon*>(made.get());
        ASSERT_NE(weapon, nullptr);
        EXPECT_STREQ(weapon->GetWeaponDescriptor().nameSuffix, match ? "rifle_01" : "rifle_03");
    }
    GameObjectManager::RegisterKind(GameObject::kTypeWeapon, nullptr);
}

} // namespace
