#pragma once

// The level kit's characters and pooled objects: characters (and vehicles)
// of a faction over whole character records, made ready as loading would
// (alive, humanoid, at full speed, with ammunition and grenade stocks), and
// plain pooled objects, of the program's kit kinds (KitKinds.h). Part of the
// level kit (LevelKit.h).

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "characters/Character.h"
#include "objects/GameObject.h"
#include "objects/GameObjectManager.h"
#include "records/Character.h"
#include "characters/FPArms.h"
#include "weapons/Weapon.h"
#include "support/KitKinds.h"
#include "support/LevelKitObjects.h"
#include "world/World.h"
#include "zanith/scene/CEmptySceneNode.h"

namespace gametest {

// The head bone the kit's characters share: a character with a head bone is
// humanoid.
inline zanith::scene::ISceneNode* KitHeadBone()
{
    static zanith::scene::ISceneNode::Ptr node(new zanith::scene::CEmptySceneNode(-1));
    return node.get();
}

// What loading gives a character until its own loading is built: health
// 100 of 100, the head bone, speed factor 1 and empty stocks of every
// ammunition and grenade type.
inline void PrepareCharacter(Character* character)
{
    character->health = 100.0f;
    character->SetMaxHealthBase(100);
    character->headBone = KitHeadBone();
    character->SetSpeedFactor(1.0f);
    character->reserveAmmo = new std::int32_t[Character::kAmmoTypes]();
    character->maxReserveAmmo = new std::int32_t[Character::kAmmoTypes]();
    character->grenadeCounts = new std::int32_t[Character::kGrenadeTypes]();
    character->grenadeMaxCounts = new std::int32_t[Character::kGrenadeTypes]();
}

// The character's inventory becomes the weapons, in order, all usable,
// none in hand.
inline void GiveWeapons(Character* character, std::initializer_list<Weapon*> weapons)
{
    delete[] character->weapons;
    delete[] character->weaponAvailable;
    const auto count = static_cast<std::int32_t>(weapons.size());
    character->weapons = new Weapon*[weapons.size()];
    character->weaponAvailable = new std::int32_t[weapons.size()];
    std::int32_t i = 0;
    for (Weapon* weapon : weapons) {
        character->weapons[i] = weapon;
        character->weaponAvailable[i++] = 1;
    }
    character->weaponCount = count;
    character->availableWeaponCount = count;
    character->currentWeaponIndex = -1;
}
template <typename T>
void GiveWeapons(const std::unique_ptr<T>& character, std::initializer_list<Weapon*> weapons)
{
    GiveWeapons(character.get(), weapons);
}

// The character holds weapon as its only, usable and current weapon; null
// leaves it empty-handed.
inline void HandWeapon(Character* character, Weapon* weapon)
{
    GiveWeapons(character, {weapon});
    character->currentWeaponIndex = weapon ? 0 : -1;
}
template <typename T>
void HandWeapon(const std::unique_ptr<T>& character, Weapon* weapon)
{
    HandWeapon(character.get(), weapon);
}

// The object as the factory leaves it: of the metatype, with its record's
// flags as its own.
template <typename T>
std::unique_ptr<T> Constructed(std::unique_ptr<T> object, std::int32_t metatype)
{
    object->m_metatype = metatype;
    object->m_initialFlags = object->m_flags = object->m_record->flags;
    return object;
}

// A character (type 8) or vehicle (9) of the faction and metatype, seated at
// the mount's node whose name begins with seat.
// The character record (with a vehicle's words for type 9) of the name,
// metatype, seat and automaton name (its animation prefix) over the
// character fields given.
inline std::unique_ptr<Structs::GameObjectBasic> ReadCharacterRecord(const std::string& name,
                                                                     const CharacterFields& fields,
                                                                     std::int32_t metatype, std::int32_t type,
                                                                     const std::string& seat = "",
                                                                     const std::string& automaton = "")
{
    BasicFields basic;
    basic.seatNodeName = seat;
    basic.automatonName = automaton;
    basic.type = type;
    basic.metatype = metatype;
    basic.name = name;
    RecordBytes bytes;
    bytes.Raw(BuildBasicRecord(basic)).Raw(BuildCharacterFields(fields));
    if (type == GameObject::kTypeVehicle)
        bytes.Raw(BuildWordRun(27));
    return ReadObjectRecord(bytes.Get());
}

// A character made by maker over the record, as the factory constructs it
// (nothing loaded), with the record's flags as its own.
template <typename Base>
std::unique_ptr<Base> ConstructCharacterWith(KitKinds::Maker<Base> maker, const std::string& name,
                                             const CharacterFields& fields, std::int32_t metatype, std::int32_t type,
                                             GameObject* owner, World* world, const std::string& seat,
                                             const std::string& automaton)
{
    std::unique_ptr<Structs::GameObjectBasic> record =
        ReadCharacterRecord(name, fields, metatype, type, seat, automaton);
    if (!record)
        return nullptr;
    return Constructed(maker(type, record.release(), owner, world), metatype);
}

// A character of class T over the record, as the factory constructs it
// (nothing loaded), with the record's flags as its own.
template <typename T = Character>
std::unique_ptr<T> ConstructCharacter(const std::string& name, const CharacterFields& fields,
                                      std::int32_t metatype = 0, std::int32_t type = GameObject::kTypeCharacter,
                                      GameObject* owner = nullptr, World* world = nullptr,
                                      const std::string& seat = "", const std::string& automaton = "")
{
    return ConstructCharacterWith<T>(&KitKinds::Make<T>, name, fields, metatype, type, owner, world, seat,
                                     automaton);
}

inline std::unique_ptr<Character> MakeCharacter(const std::string& name, std::int32_t faction,
                                                std::int32_t metatype = 0, std::int32_t type = GameObject::kTypeCharacter,
                                                GameObject* owner = nullptr, World* world = nullptr,
                                                const std::string& seat = "")
{
    CharacterFields fields;
    fields.words[Structs::Character::kFaction] = faction;
    std::unique_ptr<Character> character = ConstructCharacterWith(KitKinds::Current().character, name, fields,
                                                                  metatype, type, owner, world, seat, "");
    if (character)
        PrepareCharacter(character.get());
    return character;
}

// A character that is no humanoid (no head bone: a turret, sentry or drone)
// of the metatype, with the record's character flags given, prepared as
// loading would otherwise.
inline std::unique_ptr<Character> MakeMachine(const std::string& name, std::uint32_t recordFlags,
                                              std::int32_t metatype = 0, World* world = nullptr)
{
    CharacterFields fields;
    fields.words[Structs::Character::kCharacterFlags] = static_cast<std::int32_t>(recordFlags);
    std::unique_ptr<Character> machine =
        ConstructCharacter(name, fields, metatype, GameObject::kTypeCharacter, nullptr, world);
    if (machine) {
        PrepareCharacter(machine.get());
        machine->headBone = nullptr;
    }
    return machine;
}

// An object made by maker over a plain record of the name and metatype, of
// kind type.
template <typename Base>
std::unique_ptr<Base> MakePlainWith(KitKinds::Maker<Base> maker, const std::string& name, std::int32_t metatype,
                                    GameObject* owner, World* world, std::int32_t type)
{
    BasicFields basic;
    basic.metatype = metatype;
    basic.name = name;
    std::unique_ptr<Structs::GameObjectBasic> record = ReadObjectRecord(BuildKindRecord(0, basic));
    if (!record)
        return nullptr;
    return Constructed(maker(type, record.release(), owner, world), metatype);
}

// An object of class T (constructed as the base GameObject is) over a plain
// record of the name and metatype, of kind type.
template <typename T>
std::unique_ptr<T> MakePlainKind(const std::string& name, std::int32_t metatype, GameObject* owner, World* world,
                                 std::int32_t type)
{
    return MakePlainWith<T>(&KitKinds::Make<T>, name, metatype, owner, world, type);
}

// An object of class T over a whole record of its kind (type), with the
// kind's own fields as BuildKindRecord fills them.
template <typename T>
std::unique_ptr<T> MakeRecordKind(const std::string& name, std::int32_t type, GameObject* owner, World* world)
{
    BasicFields basic;
    basic.name = name;
    std::unique_ptr<Structs::GameObjectBasic> record = ReadObjectRecord(BuildKindRecord(type, basic));
    if (!record)
        return nullptr;
    auto object = std::make_unique<T>(type, record.release(), owner, world);
    object->m_initialFlags = object->m_flags = object->m_record->flags;
    return object;
}

// A plain pooled object of the metatype (and of another kind with type), of
// the program's kit kind.
inline std::unique_ptr<GameObject> MakePooledObject(const std::string& name, std::int32_t metatype,
                                                    GameObject* owner = nullptr, World* world = nullptr,
                                                    std::int32_t type = 0)
{
    return MakePlainWith(KitKinds::Current().object, name, metatype, owner, world, type);
}

// Moves the object into the world's object manager, which owns it from then on.
template <typename T>
T* AddToLevel(World& world, std::unique_ptr<T> object)
{
    T* raw = object.release();
    world.m_objectManager->Add(raw);
    return raw;
}

// First-person arms of the owner over their own record (kind 10; its eight
// words 1 to 8 unless words are given).
inline std::unique_ptr<FPArms> MakeArms(GameObject* owner, World* world = nullptr,
                                        std::initializer_list<std::int32_t> words = {})
{
    BasicFields basic;
    basic.name = "Arms";
    basic.type = GameObject::kTypeFPArms;
    RecordBytes bytes;
    bytes.Raw(BuildBasicRecord(basic));
    if (words.size() == 8)
        for (std::int32_t word : words)
            bytes.Word(word);
    else
        bytes.Raw(BuildWordRun(8));
    std::unique_ptr<Structs::GameObjectBasic> record = ReadObjectRecord(bytes.Get());
    return record ? std::make_unique<FPArms>(record.release(), owner, world) : nullptr;
}

// Where the arms stand when they follow the owner's eye: 5 units aside and
// the pitch's forward offset ahead, at the owner's height.
inline zanith::core::vector3df ArmsAtEye(const GameObject& owner, float viewPitch)
{
    const float f = 61.8f * std::sin(viewPitch) - 23.9f * std::cos(viewPitch);
    const float y = owner.m_rotation.Y;
    const zanith::core::vector3df p = owner.GetPosition();
    return {p.X - 5.0f * std::cos(y) - f * std::sin(y), p.Y, p.Z - 5.0f * std::sin(y) + f * std::cos(y)};
}

} // namespace gametest
