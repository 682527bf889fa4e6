/*
 * Builds two kinds of test data: object records, and rows for the content tables. Each record
 * joins a basic part, which carries type and metatype, to the fields of its kind, and
 * ArmouryMetatypes frames all of them into one byte block. The row helpers are independent of it,
 * so a test must pass ids and metatypes that agree with the records.
 */
#pragma once

// A small armoury for the weapon family's tables and the loadouts: the
// metatypes file of three weapons, five attachments in three categories and
// three grenades, and rows of the attachment, grenade and weapon tables.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "contentkit/FramedRecords.h"
#include "contentkit/GameTableWriter.h"
#include "contentkit/ObjectRecordWriter.h"

namespace gametest {

// Metatypes of the armoury: weapons 0 to 2, attachments 3 to 7 (categories
// 0, 0, 1, 2, 2), grenades 8 to 10, and 11, a weapon record cut short.
inline constexpr std::int32_t kArmouryShortWeapon = 11;
// Indexed by metatype minus 3: attachment 5 is at index 2, so its category is 1. The attachment
// loop in ArmouryMetatypes counts to 5 and must change with this list.
inline constexpr std::int32_t kArmouryCategories[] = {0, 0, 1, 2, 2};

inline contentkit::Bytes ArmouryRecord(std::int32_t type, std::int32_t metatype, const contentkit::Bytes& fields)
{
    contentkit::BasicFields basic;
    basic.type = type;
    basic.metatype = metatype;
    basic.name = "Item" + std::to_string(metatype);
    return contentkit::RecordWriter().Raw(contentkit::BuildBasicRecord(basic)).Raw(fields).Get();
}

inline contentkit::Bytes ArmouryWeapon(std::int32_t metatype, std::vector<std::int32_t> allowed,
                                       std::vector<std::int32_t> defaults)
{
    contentkit::WeaponRecordFields fields;
    fields.words = {{87, metatype}};
    fields.permittedAttachments = std::move(allowed);
    fields.defaultAttachments = std::move(defaults);
    return ArmouryRecord(11, metatype, contentkit::BuildWeaponFields(fields));
}

inline contentkit::Bytes ArmouryMetatypes()
{
    // Records are appended in metatype order, so a record's position equals its metatype. Weapon 0
    // permits one attachment of each category, weapon 1 skips category 1, and weapon 2 covers the
    // empty lists.
    std::vector<contentkit::Bytes> records = {ArmouryWeapon(0, {3, 5, 6}, {3}), ArmouryWeapon(1, {4, 7}, {}),
                                              ArmouryWeapon(2, {}, {})};
    for (std::int32_t i = 0; i < 5; ++i) {
        contentkit::WeaponAttachmentFields fields;
        fields.words = {{9, kArmouryCategories[i]}};
        records.push_back(ArmouryRecord(21, 3 + i, contentkit::BuildWeaponAttachmentFields(fields)));
    }
    // Grenade ids start at 0 while metatypes start at 8, so metatype 9 has id 1.
    for (std::int32_t i = 0; i < 3; ++i)
        records.push_back(ArmouryRecord(13, 8 + i, contentkit::BuildGrenadeFields({0, 3000, i})));
    contentkit::Bytes cut = ArmouryWeapon(kArmouryShortWeapon, {3}, {3});
    // Cut before framing and appended last, so the eleven records ahead of it stay whole.
    cut.resize(cut.size() - 6);
    records.push_back(cut);
    return contentkit::BuildFramedRecords(records);
}

inline contentkit::AttachmentSource AttachmentRow(std::int32_t metatype, const std::string& title)
{
    contentkit::AttachmentSource a;
    a.metatype = metatype;
    a.profileTitle = title;
    return a;
}

inline contentkit::GrenadeSource GrenadeRow(std::int32_t id, std::int32_t rank, const std::string& title)
{
    contentkit::GrenadeSource g;
    g.grenadeId = id;
    g.unlockRank = rank;
    g.profileTitle = title;
    return g;
}

inline contentkit::WeaponSource WeaponRow(std::int32_t id, std::int32_t metatype, bool primary, std::int32_t item)
{
    contentkit::WeaponSource w;
    w.weaponId = id;
    w.metatype = metatype;
    w.isPrimary = primary ? 1 : 0;
    w.storeItemId = item;
    // The title follows the weapon id, not the metatype: id 7 gives "weapon7".
    w.profileTitle = "weapon" + std::to_string(id);
    return w;
}

} // namespace gametest
