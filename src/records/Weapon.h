#pragma once

#include <cstdint>

#include "records/GameObjectBasic.h"

namespace Structs {

// The weapon's record (type 11): the basic fields, then the weapon's own
// fields in file order. Arrays keep their stored counts; readers index them
// through WordArray::At or FixedAt, so that a short array reads 0 past its end.
class Weapon : public GameObjectBasic
{
public:
    Weapon() = default;
    ~Weapon() override;
    bool Read(RecordReader& in) override;
    // Replaces every field of this record with a deep copy of source's
    // (strings and arrays duplicated, so this record owns its own).
    void CopyFrom(const Weapon& source);
    // Fixed array entry, 0 for an index outside what was read.
    static float FixedAt(const float* data, std::int32_t count, std::int32_t index)
    {
        return data && index >= 0 && index < count ? data[index] : 0.0f;
    }

    std::int32_t cameraKickScaleA = 0;
    std::int32_t cameraKickA2 = 0;
    std::int32_t cameraKickA1 = 0;
    std::int32_t cameraKickMode = 0;
    std::int32_t cameraKickDuration = 0;
    std::int32_t cameraKickScaleB = 0;
    std::int32_t cameraKickB2 = 0;
    std::int32_t cameraKickB1 = 0;
    std::int32_t ammoType = 0;
    std::int32_t pooledMetatypeB = -1;
    std::int32_t pooledMetatypeA = -1;
    char* attachTargetName = nullptr;
    // Also the radius that the area-damage script actions take from the record.
    std::int32_t field13 = 0;
    std::int32_t rearHitPercent = 0;
    std::int32_t tracerLength = 0;
    std::int32_t penetrationThreshold = 0;
    std::int32_t tracerValue = 0;
    std::int32_t field18 = 0;
    std::int32_t percent19 = 0;
    std::int32_t spreadSettleRate = 0;
    std::int32_t spreadPerShot = 0;
    std::int32_t spreadRecovery = 0;
    std::int32_t crouchSpreadPercent = 0;
    std::int32_t aimSpreadPercent = 0;
    std::int32_t crouchConePercent = 0;
    WordArray defaultAttachments = {nullptr, 0};
    std::int32_t dismemberChanceScale = 0;
    std::int32_t field28 = 0;
    std::int32_t field29 = 0;
    std::int32_t field30 = 0;
    std::int32_t flashHidden = 0;
    std::int32_t hasGrip = 0;
    std::int32_t infraredSight = 0;
    std::int32_t featureC = 0;
    std::int32_t field35 = 0;
    std::int32_t featureA = 0;
    std::int32_t field37 = 0;
    std::int32_t field38 = 0;
    std::int32_t field39 = 0;
    float* hitZoneDamageFactors = nullptr;
    std::int32_t hitZoneDamageFactorCount = 0;
    std::int32_t field41 = 0;
    std::int32_t effectInterval = 0;
    std::int32_t aimDamageBonus = 0;
    std::int32_t field44 = 0;
    std::int32_t aimFov = 0;
    std::int32_t field46 = 0;
    std::int32_t aimConePercent = 0;
    std::int32_t field48 = 0;
    std::int32_t field49 = 0;
    std::int32_t aimTime = 0;
    std::int32_t switchTime = 0;
    std::int32_t featureB = 0;
    std::int32_t oneHanded = 0;
    std::int32_t temporaryWeapon = 0;
    std::int32_t lodZoomAim = 0;
    std::int32_t lodZoomHip = 0;
    WordArray spreadTable = {nullptr, 0};
    // Hides the basic record's damage word for weapon readers.
    std::int32_t damage = 0;
    std::int32_t falloffStart = 0;
    std::int32_t falloffEnd = 0;
    std::int32_t farDamage = 0;
    std::int32_t pelletCount = 0;
    std::int32_t clipCapacity = 0;
    std::int32_t coneYaw = 0;
    std::int32_t coneKickMax = 0;
    std::int32_t field66 = 0;
    std::int32_t coneKickMin = 0;
    std::int32_t field68 = 0;
    std::int32_t field69 = 0;
    std::int32_t field70 = 0;
    WordArray permittedAttachments = {nullptr, 0};
    std::int32_t rackIconFrame = 0;
    std::int32_t valueA = 0;
    std::int32_t recoilRecoveryRate = 0;
    std::int32_t roundsPerReloadStep = 0;
    std::int32_t reloadMode = 0;
    // A percent that scales the firing animations' speed.
    std::int32_t field77 = 0;
    std::int32_t reloadStepTime = 0;
    std::int32_t stillTimeLimit = 0;
    std::int32_t projectileMetatype = -1;
    std::int32_t silenced = 0;
    std::int32_t field82 = 0;
    std::int32_t valueB = 0;
    std::int32_t tracerInterval = 0;
    std::int32_t headshotKills = 0;
    std::int32_t weaponClass = 0;
    std::int32_t weaponId = 0;
    std::int32_t lodByZoom = 0;
    char* nameSuffix = nullptr;

private:
    void FreeOwn();
};

} // namespace Structs
