// The character's aim: the pivot bone (upper spine, or a drone's gun
// mount) turned toward what the character aims at, on top of the animated
// pose, eased a little every frame; the bones it turns, found by name; and
// the head turned toward an object of interest at a limited rate.

#include <cmath>
#include <cstring>

#include "characters/Character.h"
#include "level/SceneObject.h"
#include "shell/Application.h"
#include "zanith/core/CMatrix4.h"
#include "zanith/scene/ISceneNode.h"

namespace {

constexpr float kCharacterAimPi = 3.14159265f;
constexpr float kCharacterAimTwoPi = 6.28318531f;
constexpr float kCharacterAimHalfPi = 1.57079633f;
constexpr float kCharacterAimRadiansPerDegree = 0.017453292f;
// Network pitch limits: -80 and 70 degrees.
constexpr float kNetworkPitchMin = -1.3962634f;
constexpr float kNetworkPitchMax = 1.2217305f;
// The yaw limit of humanoids and the hover drone: 60 degrees.
constexpr float kAimYawLimit = 1.0471976f;
// The least angle the pivot is turned by.
constexpr float kAimApplyThreshold = 0.01f;
// A clip played directly on the model that the aim leaves alone.
constexpr std::int32_t kAimFreeClip = 2;
constexpr std::int32_t kStateBytePitch = 7;
constexpr std::int32_t kStateByteYaw = 8;

constexpr float kCharacterAimDegreesPerRadian = 57.29578f;
// The record's head turn rate, in hundredths of a degree per millisecond.
constexpr std::int32_t kRecordLookAtTurnRate = 51;
// Only the third-person models' skeletons carry the head animator.
constexpr const char* kLookAtPrefix = "TP_";

bool IsThrownTurret(std::int32_t metatype)
{
    return metatype == 470 || metatype == 471 || metatype == 474;
}

float CharacterAimClamp(float value, float low, float high)
{
    return value < low ? low : (value > high ? high : value);
}

float CharacterAimWrapAngle(float angle)
{
    if (angle > kCharacterAimPi)
        angle -= kCharacterAimTwoPi;
    else if (angle < -kCharacterAimPi)
        angle += kCharacterAimTwoPi;
    return angle;
}

} // namespace

void Character::UpdateAim(std::int32_t dt)
{
    if (!upperSpineBone)
        return;
    if (m_sceneObject && m_sceneObject->GetCurrentAnimation() == kAimFreeClip)
        return;
    const bool humanoid = IsHumanoid();
    const bool hover = m_metatype == kMetatypeHoverDrone;
    const bool networkDriven = m_networkState && IsNetworkDriven(this);
    const float step = static_cast<float>(dt);
    float pitch = 0.0f;
    float yaw = 0.0f;

    if (networkDriven) {
        const std::int32_t layer = GetCollisionLayer();
        if (layer == kLayerHumanoid) {
            if (m_stance == 0) {
                const auto degrees = static_cast<float>((m_networkState[kStateBytePitch] & 0xF) * 10 - 80);
                pitch = CharacterAimClamp(degrees * kCharacterAimRadiansPerDegree, kNetworkPitchMin, kNetworkPitchMax);
            }
        } else if (layer == kLayerVehicle) {
            yaw = CharacterAimClamp(static_cast<float>(m_networkState[kStateByteYaw]) * kCharacterAimTwoPi / 255.0f -
                                        kCharacterAimPi,
                                    -kCharacterAimPi, kCharacterAimPi);
        } else {
            return;
        }
    } else if (target) {
        const vector3df d = target->m_position - m_position;
        pitch = std::atan2(d.Y, std::sqrt(d.X * d.X + d.Z * d.Z));
        if (aimEnabled) {
            yaw = Application::GetAngleDelta(m_rotation.Y, std::atan2(d.Z, d.X) - kCharacterAimHalfPi);
            const float limit = humanoid || hover ? kAimYawLimit : kCharacterAimPi;
            yaw = CharacterAimClamp(yaw, -limit, limit);
        }
    } else if (!humanoid && aimEnabled && !IsThrownTurret(m_metatype)) {
        // The idle sweep of a drone or sentry.
        yaw = sweepReverse ? aimYaw + kAimSweepRate * step : aimYaw - kAimSweepRate * step;
        if (hover) {
            if (yaw < -kCharacterAimHalfPi || yaw > kCharacterAimHalfPi)
                sweepReverse = sweepReverse ? 0 : 1;
        } else {
            yaw = CharacterAimWrapAngle(yaw);
        }
    }

    const float rate = std::fmin(step * kAimEaseRate, 1.0f);
    if (humanoid)
        aimPitch += rate * Application::GetAngleDelta(aimPitch, pitch);
    aimYaw = CharacterAimWrapAngle(aimYaw + rate * Application::GetAngleDelta(aimYaw, yaw));

    spineRotation = upperSpineBone->getRotation();
    if (networkDriven && humanoid) {
        ApplyNetworkSpinePitch();
        return;
    }
    zanith::core::quaternion rotation = spineRotation;
    if (std::fabs(aimPitch) > kAimApplyThreshold) {
        const zanith::core::quaternion turn = humanoid ? zanith::core::quaternion(0.0f, -aimPitch / 2, -aimPitch / 2)
                                                       : zanith::core::quaternion(aimPitch, 0.0f, 0.0f);
        rotation = turn * rotation;
        upperSpineBone->setRotation(rotation);
    }
    if (std::fabs(aimYaw) > kAimApplyThreshold) {
        const zanith::core::quaternion turn = humanoid ? zanith::core::quaternion(-aimYaw, 0.0f, 0.0f)
                                                       : zanith::core::quaternion(0.0f, -aimYaw, 0.0f);
        rotation = turn * rotation;
        upperSpineBone->setRotation(rotation);
    }
}

void Character::ApplyNetworkSpinePitch()
{
    // The pose of a remote humanoid comes whole from its animation; its
    // pitch bends the spine about the body's lateral axis in world space.
    SceneObject::RefreshAbsolutePositions(upperSpineBone);
    const zanith::core::CMatrix4& absolute = upperSpineBone->getAbsoluteTransformation();
    const vector3df scale = absolute.getScale();
    const auto scaleColumns = [](zanith::core::CMatrix4& m, const vector3df& by) {
        for (std::int32_t row = 0; row < 3; ++row) {
            m.M[row] *= by.X;
            m.M[4 + row] *= by.Y;
            m.M[8 + row] *= by.Z;
        }
    };
    // The Euler decomposition reads an unscaled rotation.
    zanith::core::CMatrix4 rotation = absolute;
    const auto inverse = [](float s) { return s > 0.0f ? 1.0f / s : 1.0f; };
    scaleColumns(rotation, vector3df(inverse(scale.X), inverse(scale.Y), inverse(scale.Z)));
    const zanith::core::quaternion animated(rotation.getRotationDegrees() / kCharacterAimDegreesPerRadian);
    zanith::core::quaternion bend;
    bend.fromAngleAxis(-aimPitch / 2, vector3df(std::cos(m_rotation.Y), 0.0f, std::sin(m_rotation.Y)));
    zanith::core::CMatrix4 turned = (bend * animated).getMatrix();
    scaleColumns(turned, scale);
    turned.setTranslation(absolute.getTranslation());
    upperSpineBone->setAbsoluteTransformation(turned);
}

void Character::FindBodyBones()
{
    headBone = FindSceneNode("Bip01_Head");
    neckBone = FindSceneNode("Bip01_Neck");
    rightUpperArmBone = FindSceneNode("Bip01_R_UpperArm");
    leftUpperArmBone = FindSceneNode("Bip01_L_UpperArm");
    rightCalfBone = FindSceneNode("Bip01_R_Calf");
    leftCalfBone = FindSceneNode("Bip01_L_Calf");
    rightFootBone = FindSceneNode("Bip01_R_Foot");
    leftFootBone = FindSceneNode("Bip01_L_Foot");
    spineBone = FindSceneNode("Bip01_Spine");
}

const char* Character::GetAimPivotName()
{
    if (IsHumanoid())
        return "Bip01_Spine1";
    if (m_metatype == kMetatypeGroundDrone)
        return "Turret";
    if (m_metatype == kMetatypeHoverDrone)
        return "Gun_Rotation";
    return nullptr;
}

void Character::FindBones()
{
    GameObject::FindBones();
    FindBodyBones();
    // Other machines keep the pivot their load found.
    if (const char* pivot = GetAimPivotName())
        upperSpineBone = FindSceneNode(pivot);
    if (limbTable)
        for (std::int32_t i = 0; i < kLimbCount; ++i)
            limbTable[i].node = FindSceneNode(kLimbRecords[i].endBone);
}

void Character::UpdateLookAt(std::int32_t dt)
{
    SceneObject* model = m_sceneObject;
    if (!lookAtTarget) {
        if (model)
            model->DisableLookAt();
        return;
    }
    const char* prefix = model ? GetAnimationPrefix() : nullptr;
    if (!prefix || std::strcmp(prefix, kLookAtPrefix) != 0)
        return;

    // The wanted direction in the model's frame: the offset is a direction,
    // so only the rotation (and scale) of the inverse applies.
    vector3df desired = lookAtTarget->m_position - GetEyePosition();
    if (zanith::scene::ISceneNode* node = model->GetRootNode()) {
        zanith::core::CMatrix4 inverse;
        if (node->getAbsoluteTransformation().getInverse(inverse))
            desired = inverse.rotateVect(desired);
    }
    if (desired.getLengthSQ() > 0.0f) {
        desired.normalize();
        const float cosine = std::fmax(-1.0f, std::fmin(1.0f, lookDirection.dotProduct(desired)));
        const float angle = std::acos(cosine) * kCharacterAimDegreesPerRadian;
        const Structs::Character* record = GetCharacterRecord();
        const float allowed =
            static_cast<float>(record ? record->Word(kRecordLookAtTurnRate) : 0) * 0.01f * static_cast<float>(dt);
        const float t = angle > 0.0f ? std::fmax(0.0f, std::fmin(1.0f, std::fmin(angle, allowed) / angle)) : 0.0f;
        if (t > 0.0f) {
            const zanith::core::quaternion full = zanith::core::quaternion::makeShortestArc(lookDirection, desired);
            lookDirection = zanith::core::slerp(zanith::core::quaternion(), full, t) * lookDirection;
        }
    }
    model->EnableLookAt();
    model->SetAnimatorParameter(g_slotLookAt, &lookDirection);
}
