/*
 * Maps an object type id to a newly allocated record of the matching class, handed back through
 * the common base pointer. The switch is the whole mapping, so a new type id needs a case here
 * before a record can be made for it.
 */
#include "objects/ObjectRecords.h"

#include "records/AmbientSound.h"
#include "records/Character.h"
#include "records/CoverZone.h"
#include "records/FPArms.h"
#include "records/GameObjectBasic.h"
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

// The record comes from plain new, so the caller takes over its ownership and has to test for null
// before using it.
Structs::GameObjectBasic* ObjectRecords::Create(std::int32_t typeId)
{
    switch (typeId) {
    case 0: return new Structs::GameObjectBasic;
    case 1: return new Structs::TriggerZone;
    // Falls through on purpose, giving ids 2 and 4 the same class.
    case 2:
    case 4: return new Structs::WeaponRackZone;
    case 3: return new Structs::GrenadeRackZone;
    case 5: return new Structs::CoverZone;
    case 6: return new Structs::SpawnPoint;
    case 7: return new Structs::SpawnGroup;
    case 8: return new Structs::Character;
    case 9: return new Structs::Vehicle;
    case 10: return new Structs::FPArms;
    case 11: return new Structs::Weapon;
    case 12: return new Structs::Turret;
    case 13: return new Structs::Grenade;
    case 14: return new Structs::Rocket;
    case 15: return new Structs::SpawnPointMP;
    case 16: return new Structs::PickableObject;
    case 20: return new Structs::AmbientSound;
    case 21: return new Structs::WeaponAttachment;
    default: return nullptr;
    }
}
