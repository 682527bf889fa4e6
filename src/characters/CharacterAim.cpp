// The character's aim: the pivot bone (upper spine, or a drone's gun
// mount) turned toward what the character aims at, on top of the animated
// pose, eased a little every frame.

#include <cmath>

#include "characters/Character.h"
#include "level/SceneObject.h"
#include "shell/Application.h"
#include "zanith/scene/ISceneNode.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;
constexpr float kHalfPi = 1.57079633f;
constexpr float kRadiansPerDegree = 0.017453292f;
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

constexpr std::int32_t kMetatypeHoverDrone = 1375;

bool IsThrownTurret(std::int32_t metatype)
{
    return metatype == 470 || metatype == 471 || metatype == 474;
}

float Clamp(float value, float low, float high)
{
    return value < low ? low : (value > high ? high : value);
}

float WrapAngle(float angle)
{
    if (angle > kPi)
        angle -= kTwoPi;
    else if (angle < -kPi)
        angle += kTwoPi;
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
                pitch = Clamp(degrees * kRadiansPerDegree, kNetworkPitchMin, kNetworkPitchMax);
            }
        } else if (layer == kLayerVehicle) {
            yaw = Clamp(static_cast<float>(m_networkState[kStateByteYaw]) * kTwoPi / 255.0f - kPi, -kPi, kPi);
        } else {
            return;
        }
    } else if (target) {
        const vector3df d = target->m_position - m_position;
        pitch = std::atan2(d.Y, std::sqrt(d.X * d.X + d.Z * d.Z));
        if (aimEnabled) {
            yaw = Application::GetAngleDelta(m_rotation.Y, std::atan2(d.Z, d.X) - kHalfPi);
            const float limit = humanoid || hover ? kAimYawLimit : kPi;
            yaw = Clamp(yaw, -limit, limit);
        }
    } else if (!humanoid && aimEnabled && !IsThrownTurret(m_metatype)) {
        // The idle sweep of a drone or sentry.
        yaw = sweepReverse ? aimYaw + kAimSweepRate * step : aimYaw - kAimSweepRate * step;
        if (hover) {
            if (yaw < -kHalfPi || yaw > kHalfPi)
                sweepReverse = sweepReverse ? 0 : 1;
        } else {
            yaw = WrapAngle(yaw);
        }
    }

    const float rate = std::fmin(step * kAimEaseRate, 1.0f);
    if (humanoid)
        aimPitch += rate * Application::GetAngleDelta(aimPitch, pitch);
    aimYaw = WrapAngle(aimYaw + rate * Application::GetAngleDelta(aimYaw, yaw));

    spineRotation = upperSpineBone->getRotation();
    if (networkDriven && humanoid)
        return;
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
