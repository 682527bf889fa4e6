#pragma once

#include <cstdint>

#include "records/GameObjectBasic.h"

namespace Structs {

// The weapon-attachment record (type 21): the basic fields, then what the
// attachment does to a weapon, in file order. "Add" fields are added to the
// weapon's field of the same meaning; "Set" fields replace it unless they
// hold their "leave alone" value. The slot is 0 to 5, -1 for none.
class WeaponAttachment : public GameObjectBasic
{
public:
    WeaponAttachment() = default;
    ~WeaponAttachment() override;
    bool Read(RecordReader& in) override;

    std::int32_t kickScaleA = 0;
    std::int32_t kickA2 = 0;
    std::int32_t kickA1 = 0;
    std::int32_t kickDuration = 0;
    std::int32_t kickScaleB = 0;
    std::int32_t kickB2 = 0;
    std::int32_t kickB1 = 0;
    std::int32_t ammoTypeSet = 8;
    std::int32_t slot = -1;
    std::int32_t field13Set = -1;
    std::int32_t rearHitAdd = 0;
    std::int32_t tracerLengthAdd = 0;
    // Also the radius that the area-damage script actions take from the record.
    std::int32_t penetrationThresholdAdd = 0;
    std::int32_t tracerValueAdd = 0;
    std::int32_t field18Add = 0;
    std::int32_t percent19Add = 0;
    std::int32_t spreadSettleAdd = 0;
    std::int32_t spreadPerShotAdd = 0;
    std::int32_t spreadRecoveryAdd = 0;
    std::int32_t crouchSpreadAdd = 0;
    std::int32_t aimSpreadAdd = 0;
    std::int32_t crouchConeAdd = 0;
    std::int32_t dismemberChanceScaleAdd = 0;
    std::int32_t field28Set = 3;
    std::int32_t flashHiddenAdd = 0;
    std::int32_t hasGripSet = -1;
    std::int32_t infraredSightAdd = 0;
    std::int32_t featureCSet = -1;
    std::int32_t featureAAdd = 0;
    std::int32_t field38Add = 0;
    std::int32_t field39Add = 0;
    // 16.16 values, already divided.
    float* hitZoneDamageFactorsAdd = nullptr;
    std::int32_t hitZoneDamageFactorsAddCount = 0;
    std::int32_t aimDamageBonusAdd = 0;
    std::int32_t field44Add = 0;
    std::int32_t aimFovSet = -1;
    std::int32_t aimConeAdd = 0;
    std::int32_t field49Add = 0;
    std::int32_t aimTimeAdd = 0;
    std::int32_t switchTimeAdd = 0;
    std::int32_t featureBSet = -1;
    WordArray spreadTableAdd = {nullptr, 0};
    std::int32_t damageAdd = 0;
    std::int32_t falloffStartAdd = 0;
    std::int32_t reservedA = 0;
    std::int32_t farDamageAdd = 0;
    std::int32_t pelletCountAdd = 0;
    std::int32_t clipCapacityAdd = 0;
    std::int32_t coneYawAdd = 0;
    std::int32_t coneKickMaxAdd = 0;
    std::int32_t field66Add = 0;
    std::int32_t coneKickMinAdd = 0;
    // Not used by the weapon; the armory viewer shows this model (a resource
    // id) in place of the basic record's when it is not negative.
    std::int32_t reservedB = 0;
    std::int32_t valueAAdd = 0;
    std::int32_t recoilRecoveryRateAdd = 0;
    std::int32_t reloadModeSet = 4;
    std::int32_t reloadStepTimeAdd = 0;
    std::int32_t stillTimeLimitAdd = 0;
    std::int32_t projectileSet = -1;
    std::int32_t silencedAdd = 0;
    std::int32_t field82Add = 0;
    std::int32_t valueBAdd = 0;
    std::int32_t lodByZoomSet = -1;
};

} // namespace Structs
