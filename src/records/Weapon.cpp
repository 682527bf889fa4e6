/*
 * Loads a weapon record from a stream, duplicates it and frees what it owns. Read takes the basic
 * fields and then 89 weapon fields one after another; nothing in the calls names a field, so their
 * order is the format. CopyFrom walks the same fields in the same order, and FreeOwn releases the
 * two strings and four arrays among them. A new field therefore needs a line in Read and in
 * CopyFrom, and one in FreeOwn if it holds memory.
 */
#include "records/Weapon.h"

#include "Memory/CustomAlloc.h"
#include "records/AssignOwnedString.h"
#include "records/RecordReader.h"

namespace Structs {

Weapon::~Weapon()
{
    FreeOwn();
}

// Resets each pointer, and its count where it has one, so the owned fields end up as in a new
// record and FixedAt gives 0 for the damage factors.
void Weapon::FreeOwn()
{
    CustomFree(attachTargetName);
    attachTargetName = nullptr;
    CustomFree(defaultAttachments.data);
    defaultAttachments = {nullptr, 0};
    CustomFree(hitZoneDamageFactors);
    hitZoneDamageFactors = nullptr;
    hitZoneDamageFactorCount = 0;
    CustomFree(spreadTable.data);
    spreadTable = {nullptr, 0};
    CustomFree(permittedAttachments.data);
    permittedAttachments = {nullptr, 0};
    CustomFree(nameSuffix);
    nameSuffix = nullptr;
}

// Names such as field13 carry the field's place among the weapon's own fields, counting a string
// or an array as one: twelve reads come before field13, and field77 is the 77th. Use this as a
// check when adding or moving a read.
bool Weapon::Read(RecordReader& in)
{
    GameObjectBasic::Read(in);
    cameraKickScaleA = in.ReadInt();
    // In both camera kick groups the value ending in 2 comes before the one ending in 1. All are
    // plain integers, so a swapped pair would give wrong values without a failed read.
    cameraKickA2 = in.ReadInt();
    cameraKickA1 = in.ReadInt();
    cameraKickMode = in.ReadInt();
    cameraKickDuration = in.ReadInt();
    cameraKickScaleB = in.ReadInt();
    cameraKickB2 = in.ReadInt();
    cameraKickB1 = in.ReadInt();
    ammoType = in.ReadInt();
    pooledMetatypeB = in.ReadInt();
    pooledMetatypeA = in.ReadInt();
    // Overwrites the pointer without freeing it, as the nameSuffix read does at the end, so Read
    // expects a record whose strings are still null.
    attachTargetName = in.ReadString();
    field13 = in.ReadInt();
    rearHitPercent = in.ReadInt();
    tracerLength = in.ReadInt();
    penetrationThreshold = in.ReadInt();
    tracerValue = in.ReadInt();
    field18 = in.ReadInt();
    percent19 = in.ReadInt();
    spreadSettleRate = in.ReadInt();
    spreadPerShot = in.ReadInt();
    spreadRecovery = in.ReadInt();
    crouchSpreadPercent = in.ReadInt();
    aimSpreadPercent = in.ReadInt();
    crouchConePercent = in.ReadInt();
    // Variable in length: the fields behind it are reached only by reading the whole list first.
    in.ReadWordArray(defaultAttachments.data, defaultAttachments.count);
    dismemberChanceScale = in.ReadInt();
    field28 = in.ReadInt();
    field29 = in.ReadInt();
    field30 = in.ReadInt();
    flashHidden = in.ReadInt();
    hasGrip = in.ReadInt();
    infraredSight = in.ReadInt();
    featureC = in.ReadInt();
    field35 = in.ReadInt();
    featureA = in.ReadInt();
    field37 = in.ReadInt();
    field38 = in.ReadInt();
    field39 = in.ReadInt();
    // Kept as floats with the count in a separate member, unlike the WordArray lists, which carry
    // their own.
    in.ReadFixedArray(hitZoneDamageFactors, hitZoneDamageFactorCount);
    field41 = in.ReadInt();
    effectInterval = in.ReadInt();
    aimDamageBonus = in.ReadInt();
    field44 = in.ReadInt();
    aimFov = in.ReadInt();
    field46 = in.ReadInt();
    aimConePercent = in.ReadInt();
    field48 = in.ReadInt();
    field49 = in.ReadInt();
    aimTime = in.ReadInt();
    switchTime = in.ReadInt();
    featureB = in.ReadInt();
    oneHanded = in.ReadInt();
    temporaryWeapon = in.ReadInt();
    lodZoomAim = in.ReadInt();
    lodZoomHip = in.ReadInt();
    in.ReadWordArray(spreadTable.data, spreadTable.count);
    damage = in.ReadInt();
    falloffStart = in.ReadInt();
    falloffEnd = in.ReadInt();
    farDamage = in.ReadInt();
    pelletCount = in.ReadInt();
    clipCapacity = in.ReadInt();
    coneYaw = in.ReadInt();
    // coneKickMax comes before coneKickMin, with field66 between them.
    coneKickMax = in.ReadInt();
    field66 = in.ReadInt();
    coneKickMin = in.ReadInt();
    field68 = in.ReadInt();
    field69 = in.ReadInt();
    field70 = in.ReadInt();
    in.ReadWordArray(permittedAttachments.data, permittedAttachments.count);
    rackIconFrame = in.ReadInt();
    valueA = in.ReadInt();
    recoilRecoveryRate = in.ReadInt();
    roundsPerReloadStep = in.ReadInt();
    reloadMode = in.ReadInt();
    field77 = in.ReadInt();
    reloadStepTime = in.ReadInt();
    stillTimeLimit = in.ReadInt();
    projectileMetatype = in.ReadInt();
    silenced = in.ReadInt();
    field82 = in.ReadInt();
    valueB = in.ReadInt();
    tracerInterval = in.ReadInt();
    headshotKills = in.ReadInt();
    weaponClass = in.ReadInt();
    weaponId = in.ReadInt();
    lodByZoom = in.ReadInt();
    nameSuffix = in.ReadString();
    // Earlier results, that of GameObjectBasic::Read included, are not tested one by one; the
    // reader's state after the last field decides for the whole record.
    return !in.IsBad();
}

// Copies the basic part first, then the 89 own fields. Plain numbers are assigned, while strings
// and arrays go through helpers, because assigning their pointers would make two records free the
// same memory.
void Weapon::CopyFrom(const Weapon& source)
{
    // Copying a record onto itself stops here, before a helper replaces a string or array with one
    // taken from the same member.
    if (&source == this)
        return;
    CopyBasicFrom(source);
    cameraKickScaleA = source.cameraKickScaleA;
    cameraKickA2 = source.cameraKickA2;
    cameraKickA1 = source.cameraKickA1;
    cameraKickMode = source.cameraKickMode;
    cameraKickDuration = source.cameraKickDuration;
    cameraKickScaleB = source.cameraKickScaleB;
    cameraKickB2 = source.cameraKickB2;
    cameraKickB1 = source.cameraKickB1;
    ammoType = source.ammoType;
    pooledMetatypeB = source.pooledMetatypeB;
    pooledMetatypeA = source.pooledMetatypeA;
    AssignOwnedString(attachTargetName, source.attachTargetName);
    field13 = source.field13;
    rearHitPercent = source.rearHitPercent;
    tracerLength = source.tracerLength;
    penetrationThreshold = source.penetrationThreshold;
    tracerValue = source.tracerValue;
    field18 = source.field18;
    percent19 = source.percent19;
    spreadSettleRate = source.spreadSettleRate;
    spreadPerShot = source.spreadPerShot;
    spreadRecovery = source.spreadRecovery;
    crouchSpreadPercent = source.crouchSpreadPercent;
    aimSpreadPercent = source.aimSpreadPercent;
    crouchConePercent = source.crouchConePercent;
    CopyArray(defaultAttachments, source.defaultAttachments);
    dismemberChanceScale = source.dismemberChanceScale;
    field28 = source.field28;
    field29 = source.field29;
    field30 = source.field30;
    flashHidden = source.flashHidden;
    hasGrip = source.hasGrip;
    infraredSight = source.infraredSight;
    featureC = source.featureC;
    field35 = source.field35;
    featureA = source.featureA;
    field37 = source.field37;
    field38 = source.field38;
    field39 = source.field39;
    // Pointer and count go together, since FixedAt checks an index against the count before it
    // reads the array.
    CopyFixedArray(hitZoneDamageFactors, hitZoneDamageFactorCount, source.hitZoneDamageFactors, source.hitZoneDamageFactorCount);
    field41 = source.field41;
    effectInterval = source.effectInterval;
    aimDamageBonus = source.aimDamageBonus;
    field44 = source.field44;
    aimFov = source.aimFov;
    field46 = source.field46;
    aimConePercent = source.aimConePercent;
    field48 = source.field48;
    field49 = source.field49;
    aimTime = source.aimTime;
    switchTime = source.switchTime;
    featureB = source.featureB;
    oneHanded = source.oneHanded;
    temporaryWeapon = source.temporaryWeapon;
    lodZoomAim = source.lodZoomAim;
    lodZoomHip = source.lodZoomHip;
    CopyArray(spreadTable, source.spreadTable);
    // This is the weapon's own damage; the base class word it hides is left to CopyBasicFrom.
    damage = source.damage;
    falloffStart = source.falloffStart;
    falloffEnd = source.falloffEnd;
    farDamage = source.farDamage;
    pelletCount = source.pelletCount;
    clipCapacity = source.clipCapacity;
    coneYaw = source.coneYaw;
    coneKickMax = source.coneKickMax;
    field66 = source.field66;
    coneKickMin = source.coneKickMin;
    field68 = source.field68;
    field69 = source.field69;
    field70 = source.field70;
    CopyArray(permittedAttachments, source.permittedAttachments);
    rackIconFrame = source.rackIconFrame;
    valueA = source.valueA;
    recoilRecoveryRate = source.recoilRecoveryRate;
    roundsPerReloadStep = source.roundsPerReloadStep;
    reloadMode = source.reloadMode;
    field77 = source.field77;
    reloadStepTime = source.reloadStepTime;
    stillTimeLimit = source.stillTimeLimit;
    projectileMetatype = source.projectileMetatype;
    silenced = source.silenced;
    field82 = source.field82;
    valueB = source.valueB;
    tracerInterval = source.tracerInterval;
    headshotKills = source.headshotKills;
    weaponClass = source.weaponClass;
    weaponId = source.weaponId;
    lodByZoom = source.lodByZoom;
    AssignOwnedString(nameSuffix, source.nameSuffix);
}

} // namespace Structs
