#pragma once

// The level kit's objects: record builders for every object kind (the basic
// fields and each kind's own, in file order; the basic, character,
// trigger-zone, spawn-point and weapon fields are the content kit's writers,
// src/contentkit), a whole record of every kind, a factory helper that makes
// objects from record bytes without a manager, and a scene-node kind with
// materials for the scene walks of the object code. Part of the level kit
// (LevelKit.h); later issues add rooms, navigation and characters beside it.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "contentkit/ObjectRecordWriter.h"
#include "objects/GameObject.h"
#include "objects/ObjectRecords.h"
#include "records/GameObjectBasic.h"
#include "records/RecordReader.h"
#include "support/LevelKit.h"

namespace gametest {

// The basic object record and the own fields of characters, trigger zones,
// spawn points and weapons: the content kit's writers.
using contentkit::BasicFields;
using contentkit::BuildBasicRecord;
using contentkit::BuildCharacterFields;
using contentkit::BuildSpawnPointFields;
using contentkit::BuildTriggerZoneFields;
using contentkit::BuildWeaponFields;
using contentkit::BuildWeaponAttachmentFields;
using contentkit::WeaponAttachmentFields;
using contentkit::CharacterFields;
using contentkit::SpawnPointFields;
using contentkit::TriggerZoneFields;
using contentkit::WeaponRecordFields;

// count words first, first + 1, ...
inline Bytes BuildWordRun(std::int32_t count, std::int32_t first = 1)
{
    RecordBytes out;
    for (std::int32_t i = 0; i < count; ++i)
        out.Word(first + i);
    return out.Get();
}

// A whole record of every kind the factory knows, with the kind's own fields
// filled with distinct values: the basic fields of basic (its type replaced),
// then the kind's.
inline Bytes BuildKindRecord(std::int32_t type, BasicFields basic = {})
{
    basic.type = type;
    RecordBytes out;
    out.Raw(BuildBasicRecord(basic));
    switch (type) {
    case 1: out.Raw(BuildTriggerZoneFields({{1}, {2, 3}, {"door", "gate"}, {}, {"key"}})); break;
    case 2:
    case 4: out.Word(7).Words({1, 2}).Words({3}).Words({}); break;
    case 3: out.Raw(BuildWordRun(4)); break;
    case 5: out.Raw(BuildWordRun(5)); break;
    case 6: out.Raw(BuildSpawnPointFields({})); break;
    case 7: out.Raw(BuildWordRun(1)); break;
    case 8: out.Raw(BuildCharacterFields({})); break;
    case 9: out.Raw(BuildCharacterFields({})).Raw(BuildWordRun(27)); break;
    case 10: out.Raw(BuildWordRun(8)); break;
    case 11: out.Raw(BuildWeaponFields({{}, "", "rifle", {}, {65536}, {2, 6, 20}, {}}));
        break;
    case 12: out.Raw(BuildWeaponFields({})).Raw(BuildWordRun(7)); break;
    case 13: out.Raw(BuildWordRun(3)); break;
    case 14: out.Raw(BuildWordRun(9)); break;
    case 15: out.Raw(BuildWordRun(3)); break;
    case 16: out.Raw(BuildTriggerZoneFields({})).Words({4}).Words({5, 6}).Word(7); break;
    case 20: out.Raw(BuildWordRun(7)); break;
    case 21: out.Raw(BuildWeaponAttachmentFields({{{9, 2}}, {65536}, {1, 2, 3}})); break;
    default: break; // 0
    }
    return out.Get();
}

// The record class of the bytes' type id, read from them; null for an
// unknown type or bytes that do not hold a whole record.
inline std::unique_ptr<Structs::GameObjectBasic> ReadObjectRecord(const Bytes& bytes)
{
    RecordReader in(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    const std::int32_t type = in.PeekInt();
    std::unique_ptr<Structs::GameObjectBasic> record(ObjectRecords::Create(type));
    if (!record || !record->Read(in))
        return nullptr;
    return record;
}

// An object built from record bytes as the factory builds it, without a
// manager: the record class of the type, the object over it. The fields that
// loading takes from the record (metatype, flags) are set from it too, so
// that searches see them.
inline std::unique_ptr<GameObject> MakeObject(const Bytes& bytes, GameObject* owner = nullptr, World* world = nullptr)
{
    std::unique_ptr<Structs::GameObjectBasic> record = ReadObjectRecord(bytes);
    if (!record)
        return nullptr;
    const std::int32_t type = record->typeId;
    auto object = std::make_unique<GameObject>(type, record.release(), owner, world);
    object->m_metatype = object->m_record->metatype;
    object->m_initialFlags = object->m_flags = object->m_record->flags;
    return object;
}

inline std::unique_ptr<GameObject> MakeObject(std::int32_t type, std::int32_t metatype, const std::string& name,
                                              GameObject* owner = nullptr)
{
    BasicFields basic;
    basic.metatype = metatype;
    basic.name = name;
    return MakeObject(BuildKindRecord(type, basic), owner);
}

} // namespace gametest
