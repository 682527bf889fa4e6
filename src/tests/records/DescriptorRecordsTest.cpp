// The weapon family's descriptor records as the multiplayer tables and the
// armory read them: every field in its place, the record read to its exact
// end, and the field kinds' edge cases (16.16 lists, empty and negative
// counts, empty strings, a record cut short).

#include <gtest/gtest.h>

#include <cstdint>
#include <map>

#include "contentkit/ObjectRecordWriter.h"
#include "contentkit/RecordWriter.h"
#include "records/Armory.h"
#include "records/Grenade.h"
#include "records/RecordReader.h"
#include "records/Weapon.h"
#include "records/WeaponAttachment.h"

namespace {

using contentkit::Bytes;

// Builds the common head that a descriptor record starts with. Only type, metatype and name are
// set; the rest keeps the kit's defaults, since these tests look at the fields that follow the
// head.
Bytes DescriptorBasic(std::int32_t type, std::int32_t metatype)
{
    contentkit::BasicFields basic;
    basic.type = type;
    basic.metatype = metatype;
    basic.name = "Item";
    return contentkit::BuildBasicRecord(basic);
}

// Appends the kind's own fields directly to the common head, with no length or padding between
// them, because a descriptor's Read takes both parts in one pass.
Bytes DescriptorJoined(const Bytes& head, const Bytes& tail)
{
    return contentkit::RecordWriter().Raw(head).Raw(tail).Get();
}

// Every word field n holds 1000 + n, so a field read one place off shows.
std::map<std::int32_t, std::int32_t> DescriptorWords(std::int32_t last)
{
    std::map<std::int32_t, std::int32_t> words;
    // Numbering starts at 1 and includes last, matching the field numbers the records use: field
    // 58 holds 1058.
    for (std::int32_t n = 1; n <= last; ++n)
        words[n] = 1000 + n;
    return words;
}

TEST(DescriptorRecords, WeaponFieldsInPlaceAndReadToTheEnd)
{
    contentkit::WeaponRecordFields fields;
    fields.words = DescriptorWords(89);
    fields.attachTargetName = "";
    fields.nameSuffix = "handguns";
    fields.defaultAttachments = {31, 32};
    // These are 16.16 numbers: 98304 / 65536 is 1.5 and -65536 / 65536 is -1.0, so the list also
    // covers a negative factor.
    fields.hitZoneFactors = {98304, -65536};
    fields.spreadTable = {4, 5, 6};
    fields.permittedAttachments = {31, 32, 33};
    const Bytes bytes = DescriptorJoined(DescriptorBasic(11, 2), contentkit::BuildWeaponFields(fields));
    RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    Structs::Weapon weapon;
    ASSERT_TRUE(weapon.Read(in));
    // Zero bytes left proves that the fields read add up to the record's exact size, which the
    // value checks alone would not show.
    EXPECT_EQ(in.Remaining(), 0);

    EXPECT_EQ(weapon.metatype, 2);
    EXPECT_EQ(weapon.cameraKickScaleA, 1001);
    EXPECT_EQ(weapon.ammoType, 1009) << "the subclass";
    EXPECT_EQ(weapon.attachTargetName, nullptr) << "length 0 keeps no string";
    EXPECT_EQ(weapon.field13, 1013) << "the field after the empty string follows its length";
    EXPECT_EQ(weapon.crouchConePercent, 1025);
    // The list sits between fields 25 and 27. Reading its count and both elements correctly is
    // what brings 1027 into the field after it.
    ASSERT_EQ(weapon.defaultAttachments.count, 2);
    EXPECT_EQ(weapon.defaultAttachments.data[1], 32);
    EXPECT_EQ(weapon.dismemberChanceScale, 1027);
    ASSERT_EQ(weapon.hitZoneDamageFactorCount, 2);
    EXPECT_EQ(weapon.hitZoneDamageFactors[0], 1.5f);
    EXPECT_EQ(weapon.hitZoneDamageFactors[1], -1.0f);
    EXPECT_EQ(weapon.field41, 1041);
    EXPECT_EQ(weapon.oneHanded, 1053);
    EXPECT_EQ(weapon.spreadTable.count, 3);
    EXPECT_EQ(weapon.damage, 1058);
    EXPECT_EQ(weapon.clipCapacity, 1063);
    ASSERT_EQ(weapon.permittedAttachments.count, 3);
    EXPECT_EQ(weapon.permittedAttachments.data[2], 33);
    EXPECT_EQ(weapon.rackIconFrame, 1072);
    EXPECT_EQ(weapon.weaponClass, 1086);
    EXPECT_EQ(weapon.weaponId, 1087) << "the multiplayer weapon id";
    EXPECT_EQ(weapon.lodByZoom, 1088);
    EXPECT_STREQ(weapon.nameSuffix, "handguns") << "the animation set";

    // One byte short: the reader goes bad rather than reading zeros.
    const Bytes cut(bytes.begin(), bytes.end() - 1);
    RecordReader short_(cut.data(), static_cast<std::int32_t>(cut.size()));
    Structs::Weapon refused;
    // The missing byte belongs to the end of the record, so the fields before it are complete;
    // Read must still report failure for the record as a whole.
    EXPECT_FALSE(refused.Read(short_));
}

TEST(DescriptorRecords, AttachmentAndGrenadeFieldsInPlace)
{
    contentkit::WeaponAttachmentFields fields;
    fields.words = DescriptorWords(62);
    // Positions 32 and 41 hold the factor list and the spread table rather than words, so their
    // numbers are taken out of the word map. The neighbours 1031, 1040 and 1042 below show that
    // both lists are read in the right places.
    fields.words.erase(32);
    fields.words.erase(41);
    // A single factor below one: 32768 / 65536 is 0.5.
    fields.hitZoneFactors = {32768};
    fields.spreadTable = {};
    const Bytes bytes = DescriptorJoined(DescriptorBasic(21, 5), contentkit::BuildWeaponAttachmentFields(fields));
    RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    Structs::WeaponAttachment attachment;
    ASSERT_TRUE(attachment.Read(in));
    EXPECT_EQ(in.Remaining(), 0);
    EXPECT_EQ(attachment.slot, 1009) << "the category";
    EXPECT_EQ(attachment.field39Add, 1031);
    ASSERT_EQ(attachment.hitZoneDamageFactorsAddCount, 1);
    EXPECT_EQ(attachment.hitZoneDamageFactorsAdd[0], 0.5f);
    EXPECT_EQ(attachment.featureBSet, 1040);
    EXPECT_EQ(attachment.spreadTableAdd.count, 0);
    EXPECT_EQ(attachment.spreadTableAdd.data, nullptr);
    EXPECT_EQ(attachment.damageAdd, 1042) << "an empty list is followed by the next field";
    EXPECT_EQ(attachment.reservedB, 1052) << "the armory's alternative model";
    // The last word, 62, arriving as 1062 with nothing left over confirms that neither list
    // shifted what follows it.
    EXPECT_EQ(attachment.lodByZoomSet, 1062);

    // A grenade adds three words to the common head. The -1 checks that a negative value comes
    // back signed.
    const Bytes grenadeBytes = DescriptorJoined(DescriptorBasic(13, 8), contentkit::BuildGrenadeFields({1, -1, 7}));
    RecordReader grenadeIn(grenadeBytes.data(), static_cast<std::int32_t>(grenadeBytes.size()));
    Structs::Grenade grenade;
    ASSERT_TRUE(grenade.Read(grenadeIn));
    EXPECT_EQ(grenadeIn.Remaining(), 0);
    EXPECT_EQ(grenade.settleOnCharacterHit, 1);
    EXPECT_EQ(grenade.fuseTime, -1);
    EXPECT_EQ(grenade.multiplayerGrenadeId, 7);
}

TEST(DescriptorRecords, ArmoryListsKeepTheirCounts)
{
    // The grenade list is stored first and the weapon list second. Their lengths differ, 2 and 3,
    // so swapping them would fail the count checks.
    const Bytes bytes = contentkit::BuildArmoryRecord({8, 9}, {0, 1, 2});
    RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    Structs::Armory armory;
    ASSERT_TRUE(armory.Read(in));
    EXPECT_EQ(in.Remaining(), 0);
    EXPECT_EQ(armory.grenadeMetatypes.count, 2);
    EXPECT_EQ(armory.grenadeMetatypes.At(1), 9);
    EXPECT_EQ(armory.weaponMetatypes.count, 3);
    EXPECT_EQ(armory.weaponMetatypes.At(2), 2);

    // A negative count is kept as stored, reads no element and the next list
    // follows; a count the bytes cannot hold refuses the record.
    const Bytes negative = contentkit::RecordWriter().Word(-3).Word(1).Word(4).Get();
    RecordReader negativeIn(negative.data(), static_cast<std::int32_t>(negative.size()));
    Structs::Armory kept;
    ASSERT_TRUE(kept.Read(negativeIn));
    EXPECT_EQ(kept.grenadeMetatypes.count, -3);
    EXPECT_EQ(kept.grenadeMetatypes.data, nullptr);
    EXPECT_EQ(kept.weaponMetatypes.At(0), 4);

    // The grenade list is empty, then the weapon list claims 2^28 elements, a gigabyte of words,
    // with only four bytes left. The count must be refused before memory is requested, so data
    // stays null.
    const Bytes hostile = contentkit::RecordWriter().Word(0).Word(1 << 28).Word(4).Get();
    RecordReader hostileIn(hostile.data(), static_cast<std::int32_t>(hostile.size()));
    Structs::Armory refused;
    EXPECT_FALSE(refused.Read(hostileIn));
    EXPECT_EQ(refused.weaponMetatypes.data, nullptr);
}

} // namespace
