/*
 * Reads object records of the supported kinds from built bytes and compares their fields with what
 * was written. A record starts with the basic fields and continues with those of its kind;
 * ObjectRecords::Create picks the class for a type number, and Read then fills it in file order.
 * The tests give neighbouring fields different values where they can, so a shifted read shows.
 * They also check that a record uses exactly its bytes, that indexed getters stay within their
 * lists, and that cut records and oversized counts are refused.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <typeinfo>

#include "objects/ObjectRecords.h"
#include "records/AmbientSound.h"
#include "records/Character.h"
#include "records/CoverZone.h"
#include "records/FPArms.h"
#include "records/GrenadeRackZone.h"
#include "records/PickableObject.h"
#include "records/Rocket.h"
#include "records/SpawnGroup.h"
#include "records/SpawnPoint.h"
#include "records/SpawnPointMP.h"
#include "records/TriggerZone.h"
#include "records/Turret.h"
#include "records/Vehicle.h"
#include "records/WeaponRackZone.h"
#include "records/Grenade.h"
#include "records/Weapon.h"
#include "records/WeaponAttachment.h"
#include "support/CountingAllocator.h"
#include "support/LevelKitObjects.h"

namespace {

using gametest::Bytes;
using gametest::RecordBytes;

using gametest::Over;

TEST(ObjectRecords, BasicFieldsInFileOrder)
{
    gametest::BasicFields f;
    f.type = 0;
    f.metatype = 41;
    f.name = "Crate_01";
    f.automatonName = "crate_sa";
    f.seatNodeName = "seat";
    f.automatonIds = {300, 301};
    f.scriptValue = 7;
    f.automatonProfileName = "idle";
    f.damageKind = 3;
    f.color[0] = 10;
    f.color[1] = 20;
    f.color[2] = 30;
    f.damage = 25;
    f.value12 = 12;
    f.value13 = 13;
    f.noShadow = 1;
    // The top bit is set, so the flags have to be kept unsigned to compare equal.
    f.flags = 0x80000001u;
    // The distances are 16.16 numbers: 65536 * 10 becomes 10.0 and 32768 becomes 0.5.
    f.lodDistances = {65536 * 10, 32768};
    f.targetListLoops = 1;
    f.modelResourceId = 900;
    f.value19 = 19;
    f.nodeName = "node";
    // Only the first and last of the four values are set; finding 24 at index 3 shows that the
    // whole group was read.
    f.values21To24[0] = 21;
    f.values21To24[3] = 24;
    f.physicsResourceId = 77;
    f.position[0] = -100;
    f.rotation[1] = 90;
    f.scale[2] = 150;
    f.slaveAutomatonIds = {5};
    f.initialTargetName = "user";
    f.value31 = 31;
    f.value32 = -32;
    // The fields can be assigned in any order above, because the builder writes them in the
    // record's order.
    const Bytes bytes = gametest::BuildBasicRecord(f);
    RecordReader in = gametest::Over(bytes);
    Structs::GameObjectBasic r;
    ASSERT_TRUE(r.Read(in));
    EXPECT_EQ(in.Remaining(), 0);
    EXPECT_EQ(r.metatype, 41);
    EXPECT_STREQ(r.name, "Crate_01");
    EXPECT_STREQ(r.automatonName, "crate_sa");
    EXPECT_STREQ(r.seatNodeName, "seat");
    EXPECT_EQ(r.automatonIds.count, 2);
    EXPECT_EQ(r.automatonIds.At(1), 301);
    EXPECT_EQ(r.scriptValue, 7);
    EXPECT_STREQ(r.automatonProfileName, "idle");
    EXPECT_EQ(r.damageKind, 3);
    EXPECT_EQ(r.color.b, 30);
    EXPECT_EQ(r.damage, 25);
    EXPECT_EQ(r.value12, 12);
    EXPECT_EQ(r.value13, 13);
    EXPECT_EQ(r.noShadow, 1);
    EXPECT_EQ(r.flags, 0x80000001u);
    ASSERT_EQ(r.lodDistanceCount, 2);
    EXPECT_EQ(r.lodDistances[0], 10.0f);
    EXPECT_EQ(r.lodDistances[1], 0.5f);
    EXPECT_EQ(r.targetListLoops, 1);
    EXPECT_EQ(r.modelResourceId, 900);
    EXPECT_EQ(r.value19, 19);
    EXPECT_STREQ(r.nodeName, "node");
    EXPECT_EQ(r.values21To24[0], 21);
    EXPECT_EQ(r.values21To24[3], 24);
    EXPECT_EQ(r.physicsResourceId, 77);
    EXPECT_EQ(r.position.x, -100);
    EXPECT_EQ(r.rotation.y, 90);
    EXPECT_EQ(r.scale.z, 150);
    EXPECT_EQ(r.slaveAutomatonIds.At(0), 5);
    EXPECT_STREQ(r.initialTargetName, "user");
    EXPECT_EQ(r.value31, 31);
    EXPECT_EQ(r.value32, -32);
}

// The summary order of the character fields, with a value at every place
// that shows a field read one place off.
TEST(ObjectRecords, CharacterRoundTripAndBoundedAccessors)
{
    gametest::CharacterFields c;
    // Word n holds 1000 + n. Some of these numbers belong to strings and lists instead, so the
    // loop further down names the positions to check as words.
    for (int i = 1; i <= 77; ++i)
        c.words[i] = 1000 + i;
    c.hitChances = {90, 50};
    c.hitChanceDistances = {100, 1000};
    c.initialAmmo = {30, 0, 12};
    // The weapon in the middle has no attachments, which tests that an empty inner list does not
    // disturb the one after it.
    c.weaponAttachments = {{400}, {}, {401, 402}};
    c.list13 = {65536 * 2};
    c.initialGrenades = {0, 3};
    c.objectName = "Cover_A";
    c.healthPerDifficulty = {50, 100};
    c.referenceNodeName = "spine";
    c.maxAmmo = {90};
    c.maxGrenades = {1, 5};
    c.outlineColor = {255, 10, 20, 30};
    c.preferredTargetName = "player";
    c.weaponMetatypes = {200, 201};
    gametest::BasicFields basic;
    basic.type = 8;
    basic.name = "Soldier";
    // The character's fields follow the basic record directly, with nothing in between.
    const Bytes bytes = RecordBytes().Raw(gametest::BuildBasicRecord(basic)).Raw(gametest::BuildCharacterFields(c)).Get();
    RecordReader in = gametest::Over(bytes);
    Structs::Character r;
    ASSERT_TRUE(r.Read(in));
    EXPECT_EQ(in.Remaining(), 0);

    for (int field : {3, 4, 6, 8, 12, 14, 27, 35, 37, 39, 41, 49, 51, 53, 55, 57, 65, 67, 75})
        EXPECT_EQ(r.Word(field), 1000 + field) << field;
    EXPECT_EQ(r.GetFaction(), 1027);
    EXPECT_EQ(r.GetCharacterFlags(), 1014u);
    // Fields are numbered 1 to 77, so 0 and 78 are the nearest numbers outside and answer 0.
    EXPECT_EQ(r.Word(0), 0);
    EXPECT_EQ(r.Word(78), 0);
    EXPECT_EQ(r.hitChances.At(1), 50);
    EXPECT_EQ(r.hitChanceDistances.At(1), 1000);
    // This list is 16.16 as well: 65536 * 2 reads as 2.0.
    EXPECT_EQ(r.list13[0], 2.0f);
    EXPECT_STREQ(r.objectName, "Cover_A");
    EXPECT_STREQ(r.referenceNodeName, "spine");
    EXPECT_STREQ(r.preferredTargetName, "player");
    EXPECT_EQ(r.outlineColor.At(3), 30);
    EXPECT_EQ(r.weaponMetatypes.At(1), 201);

    // Bounded per-type, per-difficulty and per-weapon reads.
    EXPECT_EQ(r.GetInitialAmmo(2), 12);
    // Three values were stored. Type 3 is valid but not listed and gets the default of 100, while
    // 8 and -1 are no ammo types and get 0.
    EXPECT_EQ(r.GetInitialAmmo(3), 100);
    EXPECT_EQ(r.GetInitialAmmo(8), 0);
    EXPECT_EQ(r.GetInitialAmmo(-1), 0);
    EXPECT_EQ(r.GetMaxAmmo(0), 90);
    // Maximum ammo has no such default: a type missing from the list gives 0.
    EXPECT_EQ(r.GetMaxAmmo(1), 0);
    EXPECT_EQ(r.GetInitialGrenades(1), 3);
    // Index 9 is beyond the two stored values, and so is 10; both answer 0 without touching the
    // array.
    EXPECT_EQ(r.GetInitialGrenades(9), 0);
    EXPECT_EQ(r.GetInitialGrenades(10), 0);
    EXPECT_EQ(r.GetMaxGrenades(1), 5);
    EXPECT_EQ(r.GetHealthForDifficulty(1), 100);
    // Health is listed for difficulties 0 and 1. Any other number tested here falls back to word
    // 39, which holds 1039.
    EXPECT_EQ(r.GetHealthForDifficulty(2), 1039);
    EXPECT_EQ(r.GetHealthForDifficulty(-1), 1039);
    EXPECT_EQ(r.GetWeaponAttachments(2).At(1), 402);
    EXPECT_EQ(r.GetWeaponAttachments(1).count, 0);
    // Index 3 is past the three stored lists and returns an empty list with null data, so a caller
    // can check it like any other.
    EXPECT_EQ(r.GetWeaponAttachments(3).data, nullptr);

    char buffer[Structs::Character::kNameTextSize];
    std::string longName(300, 'n');
    Structs::Character::CopyNameText(longName.c_str(), buffer);
    // The 300 characters are cut to 127, which leaves room for the terminating zero.
    EXPECT_EQ(std::strlen(buffer), 127u);
    Structs::Character::CopyNameText(nullptr, buffer);
    // Null has to overwrite the long text left in the buffer by the previous call.
    EXPECT_STREQ(buffer, "");
    Structs::Character::CopyNameText("Sgt. Hale", buffer);
    EXPECT_STREQ(buffer, "Sgt. Hale");
}

// Every kind's record reads exactly its bytes into its own class; one byte
// less marks it bad, and nothing of it stays behind (the sanitizer's leak
// check covers the arrays of strings and of arrays).
TEST(ObjectRecords, EveryKindReadsItsWholeRecord)
{
    struct Kind
    {
        std::int32_t type;
        // A reference suffices because type_info objects cannot be copied and live as long as the
        // program.
        const std::type_info& record;
    };
    // Types 2 and 4 share WeaponRackZone. The numbers 17 to 19 have no class, which the loop at
    // the end confirms.
    const Kind kinds[] = {
        {0, typeid(Structs::GameObjectBasic)}, {1, typeid(Structs::TriggerZone)},
        {2, typeid(Structs::WeaponRackZone)},  {3, typeid(Structs::GrenadeRackZone)},
        {4, typeid(Structs::WeaponRackZone)},  {5, typeid(Structs::CoverZone)},
        {6, typeid(Structs::SpawnPoint)},      {7, typeid(Structs::SpawnGroup)},
        {8, typeid(Structs::Character)},       {9, typeid(Structs::Vehicle)},
        {10, typeid(Structs::FPArms)},         {11, typeid(Structs::Weapon)},
        {12, typeid(Structs::Turret)},         {13, typeid(Structs::Grenade)},
        {14, typeid(Structs::Rocket)},         {15, typeid(Structs::SpawnPointMP)},
        {16, typeid(Structs::PickableObject)}, {20, typeid(Structs::AmbientSound)},
        {21, typeid(Structs::WeaponAttachment)},
    };
    for (const Kind& kind : kinds) {
        const Bytes bytes = gametest::BuildKindRecord(kind.type);
        std::unique_ptr<Structs::GameObjectBasic> record(ObjectRecords::Create(kind.type));
        ASSERT_NE(record, nullptr) << kind.type;
        // Applied to a reference to a polymorphic class, typeid gives the class of the object
        // itself, so this reveals what Create really made.
        const Structs::GameObjectBasic& made = *record;
        EXPECT_EQ(typeid(made), kind.record) << kind.type;
        RecordReader in = gametest::Over(bytes);
        EXPECT_TRUE(record->Read(in)) << kind.type;
        EXPECT_EQ(in.Remaining(), 0) << kind.type;
        // The type number comes from the record's bytes, so it is compared only after Read.
        EXPECT_EQ(record->typeId, kind.type);

        std::unique_ptr<Structs::GameObjectBasic> cut(ObjectRecords::Create(kind.type));
        // The same buffer is offered with its length reduced by one, so the last field is the one
        // that runs short.
        RecordReader cutIn(bytes.data(), static_cast<std::int32_t>(bytes.size()) - 1);
        // Here the record is destroyed half filled, so its destructor has to cope with arrays that
        // were only partly read.
        EXPECT_FALSE(cut->Read(cutIn)) << kind.type;
    }
    for (std::int32_t unknown : {-1, 17, 18, 19, 22})
        EXPECT_EQ(ObjectRecords::Create(unknown), nullptr) << unknown;
}

TEST(ObjectRecords, KindFieldsLandInPlace)
{
    // A vehicle is a character and exactly 27 words.
    auto vehicle = gametest::ReadObjectRecord(gametest::BuildKindRecord(9));
    ASSERT_NE(vehicle, nullptr);
    const auto& v = dynamic_cast<const Structs::Vehicle&>(*vehicle);
    EXPECT_EQ(v.values[0], 1);
    // The builder numbers the vehicle's words from 1, so index 26 holds 27, the last of them.
    EXPECT_EQ(v.values[26], 27);
    const Bytes longer = RecordBytes().Raw(gametest::BuildKindRecord(9)).Word(28).Get();
    RecordReader in = gametest::Over(longer);
    Structs::Vehicle again;
    EXPECT_TRUE(again.Read(in));
    // The extra word stays unread: Read stops after 27 words and does not run on to the end of the
    // data.
    EXPECT_EQ(in.Remaining(), 4);

    // A turret is the weapon record and exactly 7 words.
    auto turret = gametest::ReadObjectRecord(gametest::BuildKindRecord(12));
    ASSERT_NE(turret, nullptr);
    // Casting to a reference throws if the record has another class, so a wrong class fails the
    // test as well as a wrong value.
    EXPECT_EQ(dynamic_cast<const Structs::Turret&>(*turret).values[6], 7);

    // A trigger zone with an empty first prefix list goes on with the next word.
    gametest::TriggerZoneFields z;
    z.hudItems = {8, 9};
    z.values[6] = 1;
    z.values[10] = 350;
    // Six prefixes are stored, one more than the zone uses, to separate the stored count from the
    // usable one.
    z.secondPrefixes = {"a", "b", "c", "d", "e", "f"};
    const Bytes zone = RecordBytes().Raw(gametest::BuildBasicRecord({.type = 1}))
                           .Raw(gametest::BuildTriggerZoneFields(z)).Get();
    RecordReader zoneIn = gametest::Over(zone);
    Structs::TriggerZone t;
    ASSERT_TRUE(t.Read(zoneIn));
    // The sixth prefix is read even though it is not used; skipping it would leave bytes behind.
    EXPECT_EQ(zoneIn.Remaining(), 0);
    EXPECT_EQ(t.firstPrefixCount, 0);
    EXPECT_EQ(t.firstPrefixes, nullptr);
    EXPECT_EQ(t.GetFirstPrefix(0), nullptr);
    EXPECT_EQ(t.Word(Structs::TriggerZone::kBoxTest), 1);
    EXPECT_EQ(t.Word(Structs::TriggerZone::kValue10), 350);
    EXPECT_EQ(t.Word(12), 0);
    // Only the first five prefixes take part in the zone's tests.
    EXPECT_EQ(t.secondPrefixCount, 6);
    EXPECT_EQ(t.GetSecondPrefixCount(), 5);
    EXPECT_STREQ(t.GetSecondPrefix(4), "e");
    // Index 5 exists in the array but lies beyond the usable five, so the getter answers null.
    EXPECT_EQ(t.GetSecondPrefix(5), nullptr);

    // The spawn point's words, strings and lists in their places.
    gametest::SpawnPointFields s;
    // Word n holds 500 + n. Positions such as 4, 20 and 23 carry a list or a string instead and
    // are left out of the loop that checks the words.
    for (int i = 1; i <= 24; ++i)
        s.words[i] = 500 + i;
    s.list4 = {4};
    s.linkedObjectName = "Gate";
    s.automatonProfileOverride = "patrol";
    s.list20 = {20, 21};
    s.name23 = "n23";
    const Bytes spawn = RecordBytes().Raw(gametest::BuildBasicRecord({.type = 6}))
                            .Raw(gametest::BuildSpawnPointFields(s)).Get();
    RecordReader spawnIn = gametest::Over(spawn);
    Structs::SpawnPoint p;
    ASSERT_TRUE(p.Read(spawnIn));
    EXPECT_EQ(spawnIn.Remaining(), 0);
    for (int field : {1, 3, 5, 7, 17, 19, 21, 22, 24})
        EXPECT_EQ(p.Word(field), 500 + field) << field;
    EXPECT_STREQ(p.linkedObjectName, "Gate");
    EXPECT_STREQ(p.automatonProfileOverride, "patrol");
    EXPECT_EQ(p.list20.At(1), 21);
    EXPECT_STREQ(p.name23, "n23");

    // Named small records.
    auto sound = gametest::ReadObjectRecord(gametest::BuildKindRecord(20));
    // The first and last values are checked, 1 and 7, which pins both ends of the record.
    const auto& a = dynamic_cast<const Structs::AmbientSound&>(*sound);
    EXPECT_EQ(a.attenuationDistance, 1);
    EXPECT_EQ(a.soundId, 7);
    auto cover = gametest::ReadObjectRecord(gametest::BuildKindRecord(5));
    EXPECT_EQ(dynamic_cast<const Structs::CoverZone&>(*cover).needsEnabling, 5);
    auto rack = gametest::ReadObjectRecord(gametest::BuildKindRecord(2));
    const auto& w = dynamic_cast<const Structs::WeaponRackZone&>(*rack);
    EXPECT_EQ(w.spawnedMetatype, 7);
    EXPECT_EQ(w.slotIcons.At(0), 3);
    auto pickup = gametest::ReadObjectRecord(gametest::BuildKindRecord(16));
    const auto& k = dynamic_cast<const Structs::PickableObject&>(*pickup);
    EXPECT_EQ(k.pickupList2.At(1), 6);
    EXPECT_EQ(k.pickupValue, 7);
}

// A hostile count allocates no more than the bytes can hold.
TEST(ObjectRecords, HostileCountsAllocateNothingLarge)
{
    gametest::BasicFields basic;
    basic.type = 8;
    // After the basic record come two one-element lists, two words, an empty list and one more
    // word, which brings the reader to the count of the weapon attachment lists. That count claims
    // 1073741823 lists with no bytes behind it.
    const Bytes bytes = RecordBytes().Raw(gametest::BuildBasicRecord(basic)).Words({1}).Words({1}).Word(0).Word(0)
                            .Words({}).Word(0).Word(0x3FFFFFFF).Get();
    // Counting starts after the record has been built, so the builder's own allocations do not
    // enter the result.
    gametest::CountingAllocator counting;
    RecordReader in = gametest::Over(bytes);
    Structs::Character r;
    EXPECT_FALSE(r.Read(in));
    EXPECT_EQ(r.weaponAttachments, nullptr);
    EXPECT_EQ(r.weaponAttachmentCount, 0);
    // The limit is tied to the size of the input, so an array sized from the stored count would
    // exceed it by far.
    EXPECT_LE(counting.Largest(), 2 * bytes.size());
}

} // namespace
