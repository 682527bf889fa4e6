#pragma once

// Weapons and weapon attachments of the level kit, over records written by
// the content kit's writers; part of the level kit (LevelKit.h).

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "support/LevelKitObjects.h"
#include "records/Turret.h"
#include "weapons/Turret.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponAttachment.h"

namespace gametest {

// A weapon named name over a record with the weapon fields given, held by
// owner (null: none); not loaded.
inline std::unique_ptr<Weapon> MakeWeapon(const std::string& name, const WeaponRecordFields& fields = {},
                                          GameObject* owner = nullptr, World* world = nullptr)
{
    BasicFields basic;
    basic.type = GameObject::kTypeWeapon;
    basic.name = name;
    std::unique_ptr<Structs::GameObjectBasic> record =
        ReadObjectRecord(RecordBytes().Raw(BuildBasicRecord(basic)).Raw(BuildWeaponFields(fields)).Get());
    return record ? std::make_unique<Weapon>(GameObject::kTypeWeapon, record.release(), owner, world) : nullptr;
}

// A turret (kind 12) named name over a whole turret record with its seven
// words as given (limits in degrees, sway percentages) and a clip of the
// capacity, held by owner; not loaded.
inline std::unique_ptr<Turret> MakeTurret(const std::string& name,
                                          const std::array<std::int32_t, Structs::Turret::kValueCount>& words,
                                          std::int32_t capacity, GameObject* owner, World* world)
{
    BasicFields basic;
    basic.name = name;
    std::unique_ptr<Structs::GameObjectBasic> record = ReadObjectRecord(BuildKindRecord(GameObject::kTypeTurret, basic));
    if (!record)
        return nullptr;
    auto turret = std::make_unique<Turret>(GameObject::kTypeTurret, record.release(), owner, world);
    auto* turretRecord = static_cast<Structs::Turret*>(turret->m_record);
    std::copy(words.begin(), words.end(), turretRecord->values);
    turret->GetWeaponDescriptor().clipCapacity = capacity;
    turret->SetClipAmmo(capacity);
    return turret;
}

// The record bytes of an attachment of the metatype, hung at the weapon's
// node parentNode, without a model.
inline Bytes WeaponAttachmentRecord(const std::string& name, std::int32_t metatype,
                                    const WeaponAttachmentFields& fields, const std::string& parentNode = "")
{
    BasicFields basic;
    basic.type = GameObject::kTypeWeaponAttachment;
    basic.metatype = metatype;
    basic.name = name;
    basic.seatNodeName = parentNode;
    basic.modelResourceId = -1;
    return RecordBytes().Raw(BuildBasicRecord(basic)).Raw(BuildWeaponAttachmentFields(fields)).Get();
}

// An attachment over such a record (not loaded), of that metatype.
inline std::unique_ptr<WeaponAttachment> MakeWeaponAttachment(const std::string& name, std::int32_t metatype,
                                                              const WeaponAttachmentFields& fields = {},
                                                              const std::string& parentNode = "",
                                                              World* world = nullptr)
{
    std::unique_ptr<Structs::GameObjectBasic> record =
        ReadObjectRecord(WeaponAttachmentRecord(name, metatype, fields, parentNode));
    if (!record)
        return nullptr;
    auto attachment =
        std::make_unique<WeaponAttachment>(GameObject::kTypeWeaponAttachment, record.release(), nullptr, world);
    attachment->m_metatype = metatype;
    return attachment;
}

} // namespace gametest
