/*
 * Loads the changes an attachment makes to a weapon and frees its two arrays. Read takes the
 * values in a fixed order after the basic fields and just stores them; nothing is applied to a
 * weapon here.
 */
#include "records/WeaponAttachment.h"

#include "Memory/CustomAlloc.h"
#include "records/RecordReader.h"

namespace Structs {

WeaponAttachment::~WeaponAttachment()
{
    CustomFree(hitZoneDamageFactorsAdd);
    CustomFree(spreadTableAdd.data);
}

// The order resembles Weapon::Read but is not the same: there is no kick mode between kickA1 and
// kickDuration, and slot follows ammoTypeSet. Numbers in names match the weapon's fields, not
// places in this record: field13Set is the tenth value after the basic fields.
bool WeaponAttachment::Read(RecordReader& in)
{
    GameObjectBasic::Read(in);
    kickScaleA = in.ReadInt();
    kickA2 = in.ReadInt();
    kickA1 = in.ReadInt();
    kickDuration = in.ReadInt();
    kickScaleB = in.ReadInt();
    kickB2 = in.ReadInt();
    kickB1 = in.ReadInt();
    // Replaces the initial 8; the starting values of the Set fields last only until the stream's
    // own are read.
    ammoTypeSet = in.ReadInt();
    slot = in.ReadInt();
    field13Set = in.ReadInt();
    rearHitAdd = in.ReadInt();
    tracerLengthAdd = in.ReadInt();
    penetrationThresholdAdd = in.ReadInt();
    tracerValueAdd = in.ReadInt();
    field18Add = in.ReadInt();
    percent19Add = in.ReadInt();
    spreadSettleAdd = in.ReadInt();
    spreadPerShotAdd = in.ReadInt();
    spreadRecoveryAdd = in.ReadInt();
    crouchSpreadAdd = in.ReadInt();
    aimSpreadAdd = in.ReadInt();
    crouchConeAdd = in.ReadInt();
    dismemberChanceScaleAdd = in.ReadInt();
    field28Set = in.ReadInt();
    flashHiddenAdd = in.ReadInt();
    hasGripSet = in.ReadInt();
    infraredSightAdd = in.ReadInt();
    featureCSet = in.ReadInt();
    featureAAdd = in.ReadInt();
    field38Add = in.ReadInt();
    field39Add = in.ReadInt();
    in.ReadFixedArray(hitZoneDamageFactorsAdd, hitZoneDamageFactorsAddCount);
    aimDamageBonusAdd = in.ReadInt();
    field44Add = in.ReadInt();
    aimFovSet = in.ReadInt();
    aimConeAdd = in.ReadInt();
    field49Add = in.ReadInt();
    aimTimeAdd = in.ReadInt();
    switchTimeAdd = in.ReadInt();
    featureBSet = in.ReadInt();
    in.ReadWordArray(spreadTableAdd.data, spreadTableAdd.count);
    damageAdd = in.ReadInt();
    falloffStartAdd = in.ReadInt();
    // Must be read even where its value is not needed, or farDamageAdd and the fields after it
    // would take the wrong words.
    reservedA = in.ReadInt();
    farDamageAdd = in.ReadInt();
    pelletCountAdd = in.ReadInt();
    clipCapacityAdd = in.ReadInt();
    coneYawAdd = in.ReadInt();
    coneKickMaxAdd = in.ReadInt();
    field66Add = in.ReadInt();
    coneKickMinAdd = in.ReadInt();
    reservedB = in.ReadInt();
    valueAAdd = in.ReadInt();
    recoilRecoveryRateAdd = in.ReadInt();
    reloadModeSet = in.ReadInt();
    reloadStepTimeAdd = in.ReadInt();
    stillTimeLimitAdd = in.ReadInt();
    projectileSet = in.ReadInt();
    silencedAdd = in.ReadInt();
    field82Add = in.ReadInt();
    valueBAdd = in.ReadInt();
    lodByZoomSet = in.ReadInt();
    return !in.IsBad();
}

} // namespace Structs
